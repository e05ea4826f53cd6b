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
const wxEventType watchedTypes[] = {wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEFT_DCLICK, wxEVT_LEFT_DOWN,
                                    wxEVT_LEFT_UP};

// The line that shows where the border will go: a thin child window of the top-level window, two
// pixels across, orange and a darker orange.
class PreviewLine : public wxWindow {
public:
    PreviewLine(wxWindow* top, bool vertical)
        : wxWindow(top, wxID_ANY, wxDefaultPosition, wxSize(2, 2), wxBORDER_NONE), vertical(vertical)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &PreviewLine::onPaint, this);
    }
    bool AcceptsFocus() const override { return false; }

private:
    void onPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        const wxSize s = GetClientSize();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ORANGE_COLOUR));
        dc.DrawRectangle(0, 0, s.x, s.y);
        dc.SetBrush(wxBrush(GuiUtil::darker(ORANGE_COLOUR, 40)));
        if (vertical)
            dc.DrawRectangle(1, 0, 1, s.y);
        else
            dc.DrawRectangle(0, 1, s.x, 1);
    }
    bool vertical;
};
}  // namespace

LvInvisibleSplitter::LvInvisibleSplitter(int orient, bool live) : orientation(orient), liveResize(live)
{
    connectGlobalEvents();
}

LvInvisibleSplitter::~LvInvisibleSplitter()
{
    if (enabled) {
        enabled = false;
        disconnectGlobalEvents();
        setDragging(false);
    }
    removePreview();
    if (cursorShown)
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
    if (on == enabled)
        return;
    enabled = on;
    if (on)
        connectGlobalEvents();
    else {
        disconnectGlobalEvents();
        setDragging(false);
    }
}

void LvInvisibleSplitter::addPane(wxWindow* window, bool firstSide, bool resizable)
{
    if (!window)
        return;
    (firstSide ? firstPanes : secondPanes).push_back(window);
    if (resizable)
        (firstSide ? firstResizable : secondResizable).push_back(window);
    if (wxWindow* parent = window->GetParent())
        parent->Connect(parent->GetId(), wxEVT_SIZE, wxSizeEventHandler(LvInvisibleSplitter::onParentSize),
                        nullptr, this);
}

void LvInvisibleSplitter::setFirstMinimum(int size, bool collapsible)
{
    firstMinimum = size;
    firstCollapsible = collapsible;
}

void LvInvisibleSplitter::setSecondMinimum(int size, bool collapsible)
{
    secondMinimum = size;
    secondCollapsible = collapsible;
}

std::vector<wxWindow*> LvInvisibleSplitter::allPanes() const
{
    std::vector<wxWindow*> all;
    for (const auto* list : {&firstPanes, &secondPanes})
        for (wxWindow* w : *list)
            if (std::find(all.begin(), all.end(), w) == all.end())
                all.push_back(w);
    return all;
}

wxWindow* LvInvisibleSplitter::paneAtCross(const std::vector<wxWindow*>& panes, const wxPoint& p) const
{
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
    if (DialogRegistry::findAt(p))
        return false;
    wxWindow* f = paneAtCross(firstPanes, p);
    wxWindow* s = paneAtCross(secondPanes, p);
    if (!f || !s)
        return false;
    const int from = mainOf(f->GetScreenPosition()) + extentOf(f->GetSize()) - 1 - dragLimitBefore;
    const int to = mainOf(s->GetScreenPosition()) + dragLimitAfter;
    return from <= mainOf(p) && mainOf(p) <= to;
}

bool LvInvisibleSplitter::isPointerAtEdge(wxWindow* window, bool leading) const
{
    return isPointerAtEdge(window, leading, wxGetMousePosition());
}

bool LvInvisibleSplitter::isPointerAtEdge(wxWindow* window, bool leading, const wxPoint& p) const
{
    if (!window || (orientation != wxVERTICAL && orientation != wxHORIZONTAL))
        return false;
    const int crossStart = crossOf(window->GetScreenPosition());
    if (crossOf(p) < crossStart || crossOf(p) > crossStart + crossExtentOf(window->GetSize()))
        return false;
    int edge = mainOf(window->GetScreenPosition());
    if (!leading)
        edge += extentOf(window->GetSize());
    return edge - mainOf(p) <= dragLimitBefore && mainOf(p) - edge <= dragLimitAfter;
}

bool LvInvisibleSplitter::isPointerAtPaneEdge(bool firstSide) const
{
    const auto& panes = firstSide ? firstResizable : secondResizable;
    for (wxWindow* w : panes) {
        if (GuiUtil::isShownOnScreen(w) && isPointerAtEdge(w, !firstSide))
            return true;
    }
    return false;
}

bool LvInvisibleSplitter::isDirectionAllowed(int x, int y) const
{
    if (dragDirections == wxALL)
        return true;
    const int d = mainOf(dragStart) - mainOf(wxPoint(x, y));
    const bool vertical = orientation == wxVERTICAL;
    if (d > 0)
        return (dragDirections & (vertical ? wxLEFT : wxUP)) != 0;
    if (d < 0)
        return (dragDirections & (vertical ? wxRIGHT : wxDOWN)) != 0;
    return false;
}

bool LvInvisibleSplitter::isEvenStep(int x, int y) const
{
    if (orientation != wxVERTICAL && orientation != wxHORIZONTAL)
        return true;
    return (mainOf(dragStart) - mainOf(wxPoint(x, y))) % 2 == 0;
}

bool LvInvisibleSplitter::isPastThreshold(int x, int y) const
{
    if (thresholdDirection == wxALL)
        return false;
    const int d = mainOf(dragStart) - mainOf(wxPoint(x, y));
    if (thresholdDirection == wxLEFT || thresholdDirection == wxUP)
        return d > threshold;
    if (thresholdDirection == wxRIGHT || thresholdDirection == wxDOWN)
        return d < -threshold;
    return false;
}

void LvInvisibleSplitter::updateCursor()
{
    CursorManager* cursors = &CursorManager::instance();
    // The sizing cursor shows while the pointer rests over the gap (button up) and during a drag;
    // never over a cursor someone else holds.
    const bool mine = cursorShown || !cursors->isLocked();
    const bool show = mine && (dragging || (overGap && !wxGetMouseState().LeftIsDown()));
    if (show && !cursorShown) {
        if (orientation == wxVERTICAL)
            cursors->setSizeWECursor(nullptr, this);
        else
            cursors->setSizeNSCursor(nullptr, this);
        cursorShown = true;
    }
    else if (!show && cursorShown) {
        cursorShown = false;
        cursors->restore();
    }
}

void LvInvisibleSplitter::setDragging(bool start)
{
    if (start) {
        dragStart = wxGetMousePosition();
        startSizes.clear();
        startMinSizes.clear();
        for (wxWindow* w : allPanes()) {
            startSizes[w] = w->GetSize();
            startMinSizes[w] = w->GetMinSize();
        }
        dragging = true;
        updateCursor();
        return;
    }
    dragStart = wxPoint(-1, -1);
    if (restoreOnRelease && !startSizes.empty())
        applySizes(startSizes, startMinSizes);
    startSizes.clear();
    startMinSizes.clear();
    removePreview();
    dragging = false;
    updateCursor();
}

bool LvInvisibleSplitter::onGlobalEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_ENTER_WINDOW)
        return !dragging;
    if (type == wxEVT_MOTION) {
        overGap = isPointerOnGap();
        if (!dragging) {
            updateCursor();
            return true;
        }
        if (!wxGetMouseState().LeftIsDown()) {
            setDragging(false);
            return true;
        }
        updateCursor();
        const wxPoint p = wxGetMousePosition();
        if (!isEvenStep(p.x, p.y))
            return false;
        if (dragDirections != wxALL && !isDirectionAllowed(p.x, p.y))
            return false;
        moveGap(p.x, p.y, liveResize);
        return false;
    }
    if (type == wxEVT_LEFT_DOWN) {
        if (overGap && isPointerOnGap()) {
            setDragging(true);
            return false;
        }
        return true;
    }
    if (type == wxEVT_LEFT_UP) {
        if (!dragging)
            return true;
        if (!liveResize) {
            const wxPoint p = wxGetMousePosition();
            moveGap(p.x, p.y, true);
        }
        setDragging(false);
        return false;
    }
    return true;
}

void LvInvisibleSplitter::moveGap(int x, int y, bool apply)
{
    if (firstPanes.empty() || secondPanes.empty() || startSizes.empty())
        return;
    wxWindow* top = wxGetTopLevelParent(firstPanes.front());
    if (apply)
        removePreview();
    const int p = mainOf(wxPoint(x, y));
    const int d = mainOf(dragStart) - p;
    const bool towardFirst = d > 0;
    int delta = d;
    const int total = extentOf(firstPanes.front()->GetSize()) + extentOf(secondPanes.front()->GetSize());
    const int maxFirst = total - secondMinimum;
    const int maxSecond = total - firstMinimum;
    SizeMap sizes, minSizes;
    int edge = 0, origin = 0, cross = 0;

    for (wxWindow* pane : firstPanes) {
        const int s = extentOf(startSizes[pane]);
        const int n = s - delta;
        int extent;
        if (n < firstMinimum) {
            if (firstCollapsible && towardFirst) {
                extent = 0;
                delta = s;
            }
            else {
                extent = firstMinimum;
                if (apply)
                    delta = s - firstMinimum;
            }
        }
        else if (secondCollapsible) {
            if (n > total)
                extent = total;
            else if (n > maxFirst && towardFirst)
                extent = maxFirst;
            else
                extent = n;
        }
        else if (n > maxFirst) {
            extent = maxFirst;
            if (apply)
                delta = s - maxFirst;
        }
        else
            extent = n;
        const wxPoint pos = pane->GetScreenPosition();
        edge = mainOf(pos) + extent;
        origin = mainOf(pos) + s;
        cross = crossOf(pos);
        sizes[pane] = alongMain(extent);
        minSizes[pane] = alongMain(extent);
    }
    for (wxWindow* pane : secondPanes) {
        const int s = extentOf(startSizes[pane]);
        const int n = s + delta;
        int extent;
        const wxPoint pos = pane->GetScreenPosition();
        if (n < secondMinimum) {
            if (secondCollapsible && !towardFirst) {
                extent = 0;
                delta = -s;
                edge = mainOf(pos) + extentOf(pane->GetSize()) - 1;
            }
            else {
                extent = secondMinimum;
                if (apply)
                    delta = secondMinimum - s;
                edge = mainOf(pos) + extentOf(pane->GetSize()) - 1 - secondMinimum;
            }
            cross = crossOf(pos);
        }
        else if (firstCollapsible)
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
    const int line = edge - (origin - mainOf(dragStart));
    const bool vertical = orientation == wxVERTICAL;
    if (!previewLine)
        previewLine = new PreviewLine(top, vertical);
    const wxPoint screen = vertical ? wxPoint(line, cross) : wxPoint(cross, line);
    const wxPoint local = top->ScreenToClient(screen);
    const wxSize client = top->GetClientSize();
    if (vertical)
        previewLine->SetSize(local.x, local.y, 2, std::max(0, client.y - local.y));
    else
        previewLine->SetSize(local.x, local.y, std::max(0, client.x - local.x), 2);
    previewLine->Show();
    previewLine->Raise();
    previewLine->Refresh();
}

void LvInvisibleSplitter::removePreview()
{
    if (previewLine) {
        previewLine->Destroy();
        previewLine = nullptr;
    }
}

void LvInvisibleSplitter::applySizes(const SizeMap& sizes, const SizeMap& minSizes)
{
    for (const auto& entry : sizes) {
        entry.first->SetSize(-1, -1, entry.second.x, entry.second.y, wxSIZE_USE_EXISTING);
        entry.first->Update();
    }
    for (const auto& entry : minSizes)
        entry.first->SetMinSize(entry.second);
    for (wxSizer* sizer : sizers)
        sizer->Layout();
    for (wxWindow* pane : allPanes())
        pane->Refresh(true);
}

void LvInvisibleSplitter::onParentSize(wxSizeEvent& event)
{
    event.Skip();
    auto* w = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!w || !w->GetSizer())
        return;
    const wxSize minimum = w->GetSizer()->GetMinSize();
    const int m = extentOf(minimum);
    const int s = extentOf(event.GetSize());
    if (m <= s)
        return;
    int shortage = m - s;
    for (const auto* list : {&secondPanes, &firstPanes}) {
        const int sideMin = list == &secondPanes ? secondMinimum : firstMinimum;
        for (wxWindow* pane : *list) {
            if (shortage <= 0)
                break;
            const wxSize current = pane->GetSize();
            const int e = extentOf(current);
            if (e <= sideMin)
                continue;
            const int r = std::min(e - sideMin, shortage);
            shortage -= r;
            wxSize reduced = current;
            if (orientation == wxVERTICAL)
                reduced.x -= r;
            else
                reduced.y -= r;
            pane->SetMinSize(reduced);
        }
    }
    if (wxSizer* containing = w->GetContainingSizer())
        containing->Layout();
}

// -------------------------------------------------------------------------------------------------

Sash::Sash(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL, "panel")
{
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
    const wxColour bg = GetBackgroundColour();
    dc.SetPen(wxPen(bg, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(bg, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(0, 0, s.x, s.y);
    dc.DrawBitmap(wxBitmap(ControlImages::sashGrip()), s.x / 2 - 3, s.y / 2 - 3, true);
}
