/*
 * Resizes two lists of panes along one axis by watching mouse events program-wide through
 * GlobalEventCatcher, with onGlobalEvent driving the state. A left press inside the gap calls
 * setDragging(true), which snapshots every pane's size and minimum size. Motion then calls
 * moveGap, which either applies sizes at once or places a PreviewLine; the release applies the
 * sizes when not live and ends the drag. moveGap clamps each side to its minimum or collapses it,
 * and applySizes sets both size and minimum size, then lays out the registered sizers. Separately,
 * onParentSize, hooked to each pane's parent, lowers minimum sizes while that parent is too small
 * and records the old values in taken_. The sizing cursor is claimed from and returned to
 * CursorManager, tracked by cursorShown_.
 */
#include "widgets/LvInvisibleSplitter.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "core/CursorManager.h"
#include "core/GuiUtil.h"
#include "core/SharedConstants.h"
#include "widgets/ControlImages.h"
#include "widgets/DialogRegistry.h"

namespace {
// The same list is used to connect and disconnect, which keeps the two calls balanced.
const wxEventType watchedTypes[] = {wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEFT_DCLICK, wxEVT_LEFT_DOWN,
                                    wxEVT_LEFT_UP};

// The line that shows where the border will go: a thin child window of the top-level window, two
// pixels across, orange and a darker orange.
class PreviewLine : public wxWindow {
public:
    // The 2x2 size is only a start; showPreview gives the line its real position and length.
    PreviewLine(wxWindow* top, bool vertical)
        : wxWindow(top, wxID_ANY, wxDefaultPosition, wxSize(2, 2), wxBORDER_NONE), vertical_(vertical)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &PreviewLine::onPaint, this);
    }
    // The line refuses focus, so showing it never takes keyboard focus from the program's windows.
    bool AcceptsFocus() const override { return false; }

private:
    void onPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        const wxSize s = GetClientSize();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ORANGE_COLOUR));
        dc.DrawRectangle(0, 0, s.x, s.y);
        // Over the orange fill, column 1 is darkened for a vertical line and row 1 for a
        // horizontal one.
        dc.SetBrush(wxBrush(GuiUtil::darker(ORANGE_COLOUR, 40)));
        if (vertical_)
            dc.DrawRectangle(1, 0, 1, s.y);
        else
            dc.DrawRectangle(0, 1, s.x, 1);
    }
    bool vertical_;
};
}  // namespace

LvInvisibleSplitter::LvInvisibleSplitter(int orient, bool live) : orientation_(orient), liveResize_(live)
{
    // Connecting at construction matches enabled_ starting true.
    connectGlobalEvents();
}

LvInvisibleSplitter::~LvInvisibleSplitter()
{
    // Events are disconnected only while connected, which keeps this in step with
    // setEnabled(false). Ending the drag also puts back start sizes when restoreOnRelease_ is set.
    if (enabled_) {
        enabled_ = false;
        disconnectGlobalEvents();
        setDragging(false);
    }
    removePreview();
    // A cursor the splitter still holds is handed back to CursorManager.
    if (cursorShown_)
        CursorManager::instance().restore();
}

void LvInvisibleSplitter::connectGlobalEvents()
{
    for (wxEventType type : watchedTypes)
        GlobalEventCatcher::connectGlobal(this, type, true);
}

void LvInvisibleSplitter::disconnectGlobalEvents()
{
    for (wxEventType type : watchedTypes)
        GlobalEventCatcher::disconnectGlobal(this, type);
}

void LvInvisibleSplitter::setEnabled(bool on)
{
    // This guard keeps global connects and disconnects paired.
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on)
        connectGlobalEvents();
    else {
        disconnectGlobalEvents();
        // Disabling in the middle of a drag ends it, removing the preview and the cursor.
        setDragging(false);
    }
}

void LvInvisibleSplitter::addPane(wxWindow* window, bool firstSide, bool resizable)
{
    if (!window)
        return;
    (firstSide ? firstPanes_ : secondPanes_).push_back(window);
    if (resizable)
        (firstSide ? firstResizable_ : secondResizable_).push_back(window);
    // Size events of the pane's parent come to onParentSize, where minimum sizes are lowered while
    // the parent is too small.
    if (wxWindow* parent = window->GetParent())
        parent->Connect(parent->GetId(), wxEVT_SIZE, wxSizeEventHandler(LvInvisibleSplitter::onParentSize),
                        nullptr, this);
}

void LvInvisibleSplitter::setFirstMinimum(int size, bool collapsible)
{
    // A constant is wrapped in a lambda, so moveGap and onParentSize always just call the
    // function.
    setFirstMinimum([size] { return size; }, collapsible);
}

void LvInvisibleSplitter::setFirstMinimum(std::function<int()> size, bool collapsible)
{
    firstMinimum_ = std::move(size);
    firstCollapsible_ = collapsible;
}

void LvInvisibleSplitter::setSecondMinimum(int size, bool collapsible)
{
    setSecondMinimum([size] { return size; }, collapsible);
}

void LvInvisibleSplitter::setSecondMinimum(std::function<int()> size, bool collapsible)
{
    secondMinimum_ = std::move(size);
    secondCollapsible_ = collapsible;
}

std::vector<wxWindow*> LvInvisibleSplitter::allPanes() const
{
    std::vector<wxWindow*> all;
    // The result holds first-side panes, then second-side panes, with each window only once.
    for (const auto* list : {&firstPanes_, &secondPanes_})
        for (wxWindow* w : *list)
            if (std::find(all.begin(), all.end(), w) == all.end())
                all.push_back(w);
    return all;
}

wxWindow* LvInvisibleSplitter::paneAtCross(const std::vector<wxWindow*>& panes, const wxPoint& p) const
{
    // Returns the first shown pane whose span across the axis contains the point, inclusive at
    // both ends. For example, a pane at y 100 with height 50 matches y 100 to 150.
    for (wxWindow* w : panes) {
        // A pane that is not on screen has no border to drag.
        if (!GuiUtil::isShownOnScreen(w))
            continue;
        const int start = crossOf(w->GetScreenPosition());
        const int end = start + crossExtentOf(w->GetSize());
        if (start <= crossOf(p) && crossOf(p) <= end)
            return w;
    }
    return nullptr;
}

bool LvInvisibleSplitter::isPointerOnGap() const
{
    return isPointerOnGap(wxGetMousePosition());
}

bool LvInvisibleSplitter::isPointerOnGap(const wxPoint& p) const
{
    // When DialogRegistry::findAt reports something at the point, the gap is treated as not hit.
    if (DialogRegistry::findAt(p))
        return false;
    wxWindow* f = paneAtCross(firstPanes_, p);
    wxWindow* s = paneAtCross(secondPanes_, p);
    if (!f || !s)
        return false;
    // The hit range runs from dragLimitBefore_ before the first pane's last pixel to
    // dragLimitAfter_ past the second pane's start. For example, a first pane at x 0 with width
    // 200, a second pane at 206 and limits of 10 give 189 to 216.
    const int from = mainOf(f->GetScreenPosition()) + extentOf(f->GetSize()) - 1 - dragLimitBefore_;
    const int to = mainOf(s->GetScreenPosition()) + dragLimitAfter_;
    return from <= mainOf(p) && mainOf(p) <= to;
}

bool LvInvisibleSplitter::isPointerAtEdge(wxWindow* window, bool leading, const wxPoint& p) const
{
    // Any orientation other than the two axes never hits.
    if (!window || (orientation_ != wxVERTICAL && orientation_ != wxHORIZONTAL))
        return false;
    const int crossStart = crossOf(window->GetScreenPosition());
    if (crossOf(p) < crossStart || crossOf(p) > crossStart + crossExtentOf(window->GetSize()))
        return false;
    int edge = mainOf(window->GetScreenPosition());
    if (!leading)
        edge += extentOf(window->GetSize());
    // The edge is the pane's start, or its end when not leading, and the point may lie up to
    // dragLimitBefore_ before it or dragLimitAfter_ after it. For example, an edge at 300 with
    // limits of 10 accepts 290 to 310.
    return edge - mainOf(p) <= dragLimitBefore_ && mainOf(p) - edge <= dragLimitAfter_;
}

bool LvInvisibleSplitter::isDirectionAllowed(int x, int y) const
{
    if (dragDirections_ == wxALL)
        return true;
    // A positive d means the pointer moved toward the first side (left or up); no movement is
    // never allowed.
    const int d = mainOf(dragStart_) - mainOf(wxPoint(x, y));
    const bool vertical = orientation_ == wxVERTICAL;
    if (d > 0)
        return (dragDirections_ & (vertical ? wxLEFT : wxUP)) != 0;
    if (d < 0)
        return (dragDirections_ & (vertical ? wxRIGHT : wxDOWN)) != 0;
    return false;
}

bool LvInvisibleSplitter::isEvenStep(int x, int y) const
{
    if (orientation_ != wxVERTICAL && orientation_ != wxHORIZONTAL)
        return true;
    // Only even distances from the drag start pass. For example, with a start at x 100, x 103 is
    // skipped and x 104 is handled.
    return (mainOf(dragStart_) - mainOf(wxPoint(x, y))) % 2 == 0;
}

void LvInvisibleSplitter::updateCursor()
{
    CursorManager* cursors = &CursorManager::instance();
    // The sizing cursor shows while the pointer rests over the gap (button up) and during a drag;
    // never over a cursor someone else holds.
    const bool mine = cursorShown_ || !cursors->isLocked();
    // The cursor is the splitter's if it already holds it or nobody has locked it. It shows during
    // a drag, or over the gap while the button is up.
    const bool show = mine && (dragging_ || (overGap_ && !wxGetMouseState().LeftIsDown()));
    if (show && !cursorShown_) {
        // Vertical orientation places panes side by side, so the west-east sizing cursor is used.
        if (orientation_ == wxVERTICAL)
            cursors->setSizeWECursor(nullptr, this);
        else
            cursors->setSizeNSCursor(nullptr, this);
        cursorShown_ = true;
    }
    else if (!show && cursorShown_) {
        cursorShown_ = false;
        cursors->restore();
    }
}

void LvInvisibleSplitter::setDragging(bool start)
{
    if (start) {
        // The press handler overwrites this with the press position right after.
        dragStart_ = wxGetMousePosition();
        startSizes_.clear();
        startMinSizes_.clear();
        // moveGap measures every step from this snapshot, and a release with restoreOnRelease_
        // puts it back.
        for (wxWindow* w : allPanes()) {
            startSizes_[w] = w->GetSize();
            startMinSizes_[w] = w->GetMinSize();
        }
        dragging_ = true;
        updateCursor();
        return;
    }
    dragStart_ = wxPoint(-1, -1);
    // With restoreOnRelease_, the drag's sizes hold only while the button is down.
    if (restoreOnRelease_ && !startSizes_.empty())
        applySizes(startSizes_, startMinSizes_);
    startSizes_.clear();
    startMinSizes_.clear();
    removePreview();
    dragging_ = false;
    updateCursor();
}

bool LvInvisibleSplitter::onGlobalEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    // Returns false for events acted on as part of a drag and true otherwise; enter events are
    // only passed on when no drag runs.
    if (type == wxEVT_ENTER_WINDOW)
        return !dragging_;
    if (type == wxEVT_MOTION) {
        overGap_ = isPointerOnGap();
        if (!dragging_) {
            updateCursor();
            return true;
        }
        // Motion with the button already up ends the drag, covering a release the splitter did not
        // see.
        if (!wxGetMouseState().LeftIsDown()) {
            setDragging(false);
            return true;
        }
        updateCursor();
        const wxPoint p = wxGetMousePosition();
        if (!isEvenStep(p.x, p.y))
            return false;
        if (dragDirections_ != wxALL && !isDirectionAllowed(p.x, p.y))
            return false;
        // Live mode applies every step, and otherwise only the preview line moves.
        moveGap(p.x, p.y, liveResize_);
        return false;
    }
    if (type == wxEVT_LEFT_DOWN) {
        // Where the press happened, not where the pointer is now: a busy program sees the press late,
        // after the pointer has moved on.
        const wxPoint at = pressPosition(event);
        if (isPointerOnGap(at)) {
            setDragging(true);
            // Deltas are then measured from the press itself.
            dragStart_ = at;
            return false;
        }
        return true;
    }
    if (type == wxEVT_LEFT_UP) {
        if (!dragging_)
            return true;
        // Without live resizing, the release is the only point where sizes are applied.
        if (!liveResize_) {
            const wxPoint p = wxGetMousePosition();
            moveGap(p.x, p.y, true);
        }
        setDragging(false);
        return false;
    }
    return true;
}

wxPoint LvInvisibleSplitter::pressPosition(const wxEvent& event)
{
    // When the source is not a window or the event is not a mouse event, the current pointer
    // position is used.
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    const auto* mouse = dynamic_cast<const wxMouseEvent*>(&event);
    if (!window || !mouse)
        return wxGetMousePosition();
    return window->ClientToScreen(mouse->GetPosition());
}

void LvInvisibleSplitter::moveGap(int x, int y, bool apply)
{
    // Nothing happens without panes on both sides or without the snapshot taken when the drag
    // started.
    if (firstPanes_.empty() || secondPanes_.empty() || startSizes_.empty())
        return;
    wxWindow* top = wxGetTopLevelParent(firstPanes_.front());
    if (apply)
        removePreview();
    const int p = mainOf(wxPoint(x, y));
    // The first side shrinks by delta and the second grows by it. For example, a vertical drag
    // from x 300 to 280 gives d 20, so a first pane of 200 becomes 180 and a second of 400 becomes
    // 420.
    const int d = mainOf(dragStart_) - p;
    const bool towardFirst = d > 0;
    int delta = d;
    // total is taken from the current sizes of the front pane of each side.
    const int total = extentOf(firstPanes_.front()->GetSize()) + extentOf(secondPanes_.front()->GetSize());
    const int firstMinimum = firstMinimum_();
    const int secondMinimum = secondMinimum_();
    const int maxFirst = total - secondMinimum;
    const int maxSecond = total - firstMinimum;
    SizeMap sizes, minSizes;
    int edge = 0, origin = 0, cross = 0;

    for (wxWindow* pane : firstPanes_) {
        const int s = extentOf(startSizes_[pane]);
        const int n = s - delta;
        int extent;
        // Below the first minimum, the side collapses to 0 when collapsible and moving toward it,
        // and delta becomes s so the second side gains all of it. Otherwise it stops at the
        // minimum, and when applying, delta is cut to match. For example, s 200, minimum 50 and
        // delta 170 give 50 and a delta of 150.
        if (n < firstMinimum) {
            if (firstCollapsible_ && towardFirst) {
                extent = 0;
                delta = s;
            }
            else {
                extent = firstMinimum;
                if (apply)
                    delta = s - firstMinimum;
            }
        }
        else if (secondCollapsible_) {
            if (n > total)
                extent = total;
            else if (n > maxFirst && towardFirst)
                extent = maxFirst;
            else
                extent = n;
        }
        else if (n > maxFirst) {
            // maxFirst is total minus the second minimum; when applying, delta is cut so the
            // second side receives the same amount.
            extent = maxFirst;
            if (apply)
                delta = s - maxFirst;
        }
        else
            extent = n;
        const wxPoint pos = pane->GetScreenPosition();
        // These come from the last first-side pane: edge is the new border and origin the border
        // at the start of the drag.
        edge = mainOf(pos) + extent;
        origin = mainOf(pos) + s;
        cross = crossOf(pos);
        // The other axis is -1, so both the size and the minimum keep their current value there.
        sizes[pane] = alongMain(extent);
        minSizes[pane] = alongMain(extent);
    }
    for (wxWindow* pane : secondPanes_) {
        const int s = extentOf(startSizes_[pane]);
        const int n = s + delta;
        int extent;
        const wxPoint pos = pane->GetScreenPosition();
        if (n < secondMinimum) {
            // The second side collapses only when moving away from the first side; delta then
            // removes the pane's whole extent.
            if (secondCollapsible_ && !towardFirst) {
                extent = 0;
                delta = -s;
                // For the preview, the border goes to the pane's last pixel.
                edge = mainOf(pos) + extentOf(pane->GetSize()) - 1;
            }
            else {
                extent = secondMinimum;
                if (apply)
                    delta = secondMinimum - s;
                // The preview border stops the second minimum short of the pane's far end.
                edge = mainOf(pos) + extentOf(pane->GetSize()) - 1 - secondMinimum;
            }
            cross = crossOf(pos);
        }
        else if (firstCollapsible_)
            extent = n;
        else if (n > maxSecond) {
            extent = maxSecond;
            if (apply)
                delta = maxSecond - s;
        }
        else
            extent = n;
        sizes[pane] = alongMain(extent);
        minSizes[pane] = alongMain(extent);
    }
    // Only an applying call changes windows; otherwise just the line moves.
    if (apply)
        applySizes(sizes, minSizes);
    else
        showPreview(top, edge, origin, cross);
}

void LvInvisibleSplitter::showPreview(wxWindow* top, int edge, int origin, int cross)
{
    if (!top)
        return;
    // The line keeps the offset between the press and the border.
    const int line = edge - (origin - mainOf(dragStart_));
    const bool vertical = orientation_ == wxVERTICAL;
    if (!previewLine_)
        previewLine_ = new PreviewLine(top, vertical);
    const wxPoint screen = vertical ? wxPoint(line, cross) : wxPoint(cross, line);
    const wxPoint local = top->ScreenToClient(screen);
    const wxSize client = top->GetClientSize();
    // The line runs from the border point to the far edge of the top-level client area, at least 0
    // long.
    if (vertical)
        previewLine_->SetSize(local.x, local.y, 2, std::max(0, client.y - local.y));
    else
        previewLine_->SetSize(local.x, local.y, std::max(0, client.x - local.x), 2);
    previewLine_->Show();
    // Raised so that it sits above sibling windows of the top-level window.
    previewLine_->Raise();
    previewLine_->Refresh();
}

void LvInvisibleSplitter::removePreview()
{
    if (previewLine_) {
        // Calling this with no line shown does nothing.
        previewLine_->Destroy();
        previewLine_ = nullptr;
    }
}

void LvInvisibleSplitter::applySizes(const SizeMap& sizes, const SizeMap& minSizes)
{
    for (const auto& entry : sizes) {
        // wxSIZE_USE_EXISTING keeps the -1 component at its current value; Update repaints at
        // once, so live drags show each step.
        entry.first->SetSize(-1, -1, entry.second.x, entry.second.y, wxSIZE_USE_EXISTING);
        entry.first->Update();
    }
    for (const auto& entry : minSizes) {
        entry.first->SetMinSize(entry.second);
        // A drag-set minimum now belongs to the pane, so the next parent size must not restore the
        // older value recorded in taken_.
        taken_.erase(entry.first);
    }
    // Only sizers registered through addSizer are laid out again.
    for (wxSizer* sizer : sizers_)
        sizer->Layout();
    for (wxWindow* pane : allPanes())
        pane->Refresh(true);
}

void LvInvisibleSplitter::onParentSize(wxSizeEvent& event)
{
    // Skipped first, so the parent's own size handling still runs after every return below.
    event.Skip();
    // The layout below sizes the parent again; that nested size event is this one's business.
    if (inParentSize_)
        return;
    auto* w = dynamic_cast<wxWindow*>(event.GetEventObject());
    // Only a parent with a sizer has a minimum to compare against.
    if (!w || !w->GetSizer())
        return;
    inParentSize_ = true;
    SizeMap before;
    // This snapshot is used below to decide whether a layout is needed.
    for (wxWindow* pane : allPanes())
        before[pane] = pane->GetMinSize();
    // What an earlier too small size took from the panes is theirs again; the shortage of this size is
    // then taken anew, from the sides' minimums as they stand now.
    for (const auto& entry : taken_)
        entry.first->SetMinSize(entry.second);
    taken_.clear();
    const int m = extentOf(w->GetSizer()->GetMinSize());
    const int s = std::max(0, extentOf(event.GetSize()));
    // For example, a sizer minimum of 600 and a size of 500 give a shortage of 100; zero or less
    // means nothing is taken.
    int shortage = m - s;
    // The second side gives up space first.
    for (const auto* list : {&secondPanes_, &firstPanes_}) {
        const int sideMin = list == &secondPanes_ ? secondMinimum_() : firstMinimum_();
        for (wxWindow* pane : *list) {
            if (shortage <= 0)
                break;
            // Only panes of this parent count, and a pane already reduced (one listed on both
            // sides) is not reduced twice.
            if (pane->GetParent() != w || taken_.count(pane))
                continue;
            // What the sizer holds for the pane is its effective minimum: that is where space is won.
            const int e = extentOf(pane->GetEffectiveMinSize());
            if (e <= sideMin)
                continue;
            // A pane gives at most what it holds above its side's minimum. For example, an
            // effective minimum of 300, a side minimum of 10 and a shortage of 100 take 100,
            // leaving 200.
            const int r = std::min(e - sideMin, shortage);
            shortage -= r;
            wxSize reduced = pane->GetMinSize();
            if (orientation_ == wxVERTICAL)
                reduced.x = e - r;
            else
                reduced.y = e - r;
            // The old minimum is kept so a later size event or a drag can give it back.
            taken_[pane] = pane->GetMinSize();
            pane->SetMinSize(reduced);
        }
    }
    bool changed = false;
    for (const auto& entry : before)
        changed = changed || entry.first->GetMinSize() != entry.second;
    // The containing sizer is laid out only when a minimum really changed; that layout resizes the
    // parent again, which inParentSize_ turns away.
    if (changed) {
        if (wxSizer* containing = w->GetContainingSizer())
            containing->Layout();
    }
    inParentSize_ = false;
}

// -------------------------------------------------------------------------------------------------

Sash::Sash(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL, "panel")
{
    // The paint handler covers the whole client area, so erasing is suppressed.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (parent)
        SetBackgroundColour(parent->GetBackgroundColour());
    Bind(wxEVT_PAINT, &Sash::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &Sash::onEraseBackground, this);
}

void Sash::onPaint(wxPaintEvent& /*event*/)
{
    wxBufferedPaintDC dc(this);
    const wxSize s = GetClientSize();
    // Filled without an outline, to the last device pixel also at a scale factor of 2 (a dark line
    // under the divider and beside it otherwise).
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(0, 0, s.x, s.y);
    // The grip bitmap is placed with its top-left corner 3 px up and left of the centre and drawn
    // with its mask.
    dc.DrawBitmap(wxBitmap(ControlImages::sashGrip()), s.x / 2 - 3, s.y / 2 - 3, true);
}
