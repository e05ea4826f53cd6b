// The editor's look: the basic style, the static page width, the dark look, scrolling through the
// external scroll bar, and painting.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <wx/dcbuffer.h>

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "widgets/ScrollBar.h"
#include "transcript/CaretPainter.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/TextCtrls.h"

namespace {

// Draws the text of editors in the dark look in their look colours: the paragraphs with the caret or
// the selection in the focus colour, the rest dimmed. One handler serves every editor; it finds the
// editor through the buffer's control.
class LookColourHandler : public wxRichTextDrawingHandler {
public:
    LookColourHandler() : wxRichTextDrawingHandler("LvLookColours") {}

    static void install()
    {
        if (!wxRichTextBuffer::FindDrawingHandler("LvLookColours"))
            wxRichTextBuffer::AddDrawingHandler(new LookColourHandler);
    }

    bool HasVirtualAttributes(wxRichTextObject* obj) const override
    {
        const LvRichTextCtrl* editor = editorOf(obj);
        return editor && editor->lookColours().dimText.IsOk() && wxDynamicCast(obj, wxRichTextPlainText);
    }

    bool GetVirtualAttributes(wxRichTextAttr& attr, wxRichTextObject* obj) const override
    {
        const LvRichTextCtrl* editor = editorOf(obj);
        if (!editor || !wxDynamicCast(obj, wxRichTextPlainText))
            return false;
        const LvRichTextCtrl::LookColours& look = editor->lookColours();
        if (editor->isPaintingSelection()) {
            // The selected stretch is drawn over the selection background, runs of their own
            // background included.
            if (!look.selectionText.IsOk())
                return false;
            attr.SetTextColour(look.selectionText);
            if (look.selectionBackground.IsOk())
                attr.SetBackgroundColour(look.selectionBackground);
            return true;
        }
        wxRichTextObject* paragraph = obj->GetParent();
        if (!paragraph)
            return false;
        const wxColour& colour = editor->isInFocusParagraphs(paragraph->GetRange()) ? look.focusText : look.dimText;
        if (!colour.IsOk())
            return false;
        attr.SetTextColour(colour);
        return true;
    }

    int GetVirtualSubobjectAttributesCount(wxRichTextObject*) const override { return 0; }
    int GetVirtualSubobjectAttributes(wxRichTextObject*, wxArrayInt&, wxRichTextAttrArray&) const override { return 0; }
    bool HasVirtualText(const wxRichTextPlainText*) const override { return false; }
    bool GetVirtualText(const wxRichTextPlainText*, wxString&) const override { return false; }

private:
    static const LvRichTextCtrl* editorOf(wxRichTextObject* obj)
    {
        wxRichTextBuffer* buffer = obj ? obj->GetBuffer() : nullptr;
        return buffer ? dynamic_cast<const LvRichTextCtrl*>(buffer->GetRichTextCtrl()) : nullptr;
    }
};

// Moves what the window shows by dy pixels (down for dy > 0) within the X server; false where that
// cannot be done (another window system, a scaled or hidden window), and then nothing is moved.
bool moveWindowPixels(wxWindow& window, int dy)
{
    GdkWindow* drawing = window.GTKGetDrawingWindow();
    if (!drawing || !GDK_IS_X11_DISPLAY(gdk_window_get_display(drawing)) || !gdk_window_is_viewable(drawing)
        || gdk_window_get_scale_factor(drawing) != 1)
        return false;
    const wxSize client = window.GetClientSize();
    const int height = client.y - std::abs(dy);
    if (height <= 0 || client.x <= 0)
        return false;
    // The pixels live in the nearest window of the X server.
    GdkWindow* native = drawing;
    int x = 0, y = 0;
    while (native && !gdk_window_has_native(native)) {
        int dx = 0, dy2 = 0;
        gdk_window_get_position(native, &dx, &dy2);
        x += dx;
        y += dy2;
        native = gdk_window_get_parent(native);
    }
    if (!native)
        return false;
    Display* display = GDK_WINDOW_XDISPLAY(native);
    const Window target = GDK_WINDOW_XID(native);
    // Where the source is covered by another window (and not kept by a compositor), the server reports
    // the parts it could not copy, and the window system has them repainted.
    GC gc = XCreateGC(display, target, 0, nullptr);
    XCopyArea(display, target, target, gc, x, y + std::max(0, -dy), static_cast<unsigned>(client.x),
              static_cast<unsigned>(height), x, y + std::max(0, dy));
    XFreeGC(display, gc);
    return true;
}

wxRichTextAttr basicStyleFor(int delta)
{
    wxFont font = CommonUtil::fontFromString(prefsStore->getString(TEXTPANEL_BASIC_FONT));
    if (!font.IsOk())
        font = AppFonts::largeFont.IsOk() ? AppFonts::largeFont : *wxNORMAL_FONT;
    if (font.GetWeight() != wxFONTWEIGHT_BOLD)
        font.SetWeight(wxFONTWEIGHT_NORMAL);
    font.SetPointSize(font.GetPointSize() + delta);
    const wxColour colour = CommonUtil::colourFromString(prefsStore->getString(TEXTPANEL_BASIC_COLOUR));
    wxRichTextAttr style;
    style.SetFont(font);
    style.SetFlags(style.GetFlags() | wxTEXT_ATTR_FONT);
    style.SetTextColour(colour);
    return style;
}

}  // namespace

// ---- basic style, static width, dark look -------------------------------------------------------

void LvRichTextCtrl::SetBasicStyle(const wxRichTextAttr& style)
{
    // The buffer keeps its margins among its basic attributes: a new basic style keeps them.
    const wxTextAttrDimensions margins = GetBuffer().GetAttributes().GetTextBoxAttr().GetMargins();
    wxRichTextAttr basic(style);
    basic.GetTextBoxAttr().GetMargins() = margins;
    GetBuffer().SetBasicStyle(basic);
    if (isEmpty()) {
        armPendingStyle(style);
        updateFormatControls();
    }
}

void LvRichTextCtrl::applyBasicStyle(int delta, TextCtrls* bar)
{
    const wxRichTextAttr style = basicStyleFor(delta);
    SetBasicStyle(style);
    armPendingStyle(style);
    if (bar)
        bar->setFont(style.GetFont());
}

void LvRichTextCtrl::clearContent()
{
    layoutPending_ = false;
    firstWaiting_ = nullptr;
    oldWidth_.clear();
    oldWidthFrom_ = nullptr;
    MoveCaret(-1);
    GetBuffer().ResetAndClearCommands();
    GetBuffer().Invalidate(wxRICHTEXT_ALL);
    GetBuffer().Modify(false);
    SelectNone();
    if (formatBar) {
        wxFont font = basicStyleFor(0).GetFont();
        formatBar->setFont(font);
    }
    const wxRichTextAttr style = basicStyleFor(zoomDelta);
    SetBasicStyle(style);
    armPendingStyle(style);
    SetupScrollbars(true);
    Refresh(true);
}

void LvRichTextCtrl::setStaticWidthMode(bool on)
{
    if (on && !staticWidthMode) {
        const wxString face = AppFonts::fixedFont.GetFaceName();
        const int size = AppFonts::fixedFont.GetPointSize() + zoomDelta;
        wxRichTextAttr style;
        style.SetFontFaceName(face);
        style.SetFontPointSize(size);
        forEachTextObject([&](wxRichTextObject* object) {
            wxRichTextAttr& attributes = object->GetAttributes();
            attributes.SetFontFaceName(face);
            attributes.SetFontPointSize(size);
        });
        if (!isEmpty())
            SetStyle(wxRichTextRange(0, GetLastPosition()), style);
        armPendingStyle(style);

        wxFont font = AppFonts::fixedFont;
        font.SetPointSize(size);
        wxRichTextAttr defaults = GetDefaultStyleEx();
        defaults.SetFont(font);
        SetDefaultStyle(defaults);
        wxRichTextAttr basic = GetBasicStyle();
        basic.SetFont(font);
        SetBasicStyle(basic);
        GetBuffer().Invalidate(wxRICHTEXT_ALL);
        Refresh(false);
    }
    staticWidthMode = on;
    if (GetValue().empty())
        GetBuffer().Modify(false);
}

void LvRichTextCtrl::setDarkMode(bool dark)
{
    LookColourHandler::install();
    EnableVirtualAttributes(true);
    darkMode = dark;
    if (dark) {
        look.focusText = wxColour(218, 217, 205);
        look.dimText = wxColour(106, 106, 106);
        look.selectionText = wxColour(218, 217, 205);
        look.selectionBackground = wxColour(104, 104, 104);
    } else {
        look = LookColours();
    }
    SetBackgroundColour(dark ? wxColour(60, 60, 60) : wxColour(255, 255, 255));
    // The caret follows the look: light on the dark background, black on white.
    caretPainter_->setColour(dark ? look.focusText : *wxBLACK);
    lookRange_ = wxRichTextRange(-2, -2);
    Refresh(true);
}

bool LvRichTextCtrl::isInFocusParagraphs(const wxRichTextRange& paragraph) const
{
    // The caret stands before the character after it: that character's paragraph holds it (at the very
    // end of the text, the last character's).
    const long after = GetCaretPosition() + 1;
    const bool pastEnd = !GetBuffer().GetOwnRange().Contains(after);
    if (paragraph.Contains(after) || (pastEnd && paragraph.Contains(after - 1)))
        return true;
    if (!HasSelection())
        return false;
    const wxRichTextRange selection = GetInternalSelectionRange();
    return !(selection.GetEnd() < paragraph.GetStart() || selection.GetStart() > paragraph.GetEnd());
}

wxRichTextRange LvRichTextCtrl::focusParagraphs()
{
    wxRichTextBuffer& buffer = GetBuffer();
    const long after = GetCaretPosition() + 1;
    wxRichTextParagraph* holder = buffer.GetParagraphAtPosition(after);
    if (!holder)
        holder = buffer.GetParagraphAtPosition(std::max(0L, after - 1));
    if (!holder)
        return wxRichTextRange(-2, -2);
    wxRichTextRange range = holder->GetRange();
    if (HasSelection()) {
        const wxRichTextRange selection = GetInternalSelectionRange();
        for (long p : {selection.GetStart(), selection.GetEnd()}) {
            if (wxRichTextParagraph* paragraph = buffer.GetParagraphAtPosition(p)) {
                range.SetStart(std::min(range.GetStart(), paragraph->GetRange().GetStart()));
                range.SetEnd(std::max(range.GetEnd(), paragraph->GetRange().GetEnd()));
            }
        }
    }
    return range;
}

void LvRichTextCtrl::refreshParagraphs(const wxRichTextRange& range)
{
    if (range.GetStart() < 0)
        return;
    wxRichTextParagraph* first = GetBuffer().GetParagraphAtPosition(range.GetStart());
    wxRichTextParagraph* last = GetBuffer().GetParagraphAtPosition(range.GetEnd());
    if (!first || !last)
        return;
    const int top = GetPhysicalPoint(first->GetRect().GetTopLeft()).y;
    const int bottom = GetPhysicalPoint(last->GetRect().GetBottomLeft()).y;
    RefreshRect(wxRect(0, top, GetClientSize().x, bottom - top + 1), false);
}

void LvRichTextCtrl::PositionCaret(wxRichTextParagraphLayoutBox* container)
{
    if (isLayoutPending())
        layOutThrough(GetCaretPosition() + 1);
    // The toolkit hides the caret and shows it again whenever the place it works out is not the one
    // the caret has, and then cuts a caret that reaches into the top or bottom margin: with a place
    // worked out a little differently from one time to the next, it shows the caret again where it
    // stood. Told as two changes, each such placement during a paint would ask for another paint, for
    // ever. What changed is told once, from where the caret stood to where it stands: nothing when it
    // stayed.
    placingCaret_ = true;
    wxRichTextCtrl::PositionCaret(container);
    placingCaret_ = false;
    caretChanged();
    // A moved caret shows at once and blinks from its new place.
    if (GetCaret() && GetCaret()->GetPosition() != caretAt_) {
        caretAt_ = GetCaret()->GetPosition();
        caretPainter_->restart();
    }
    if (!darkMode)
        return;
    // The focus colour follows the caret and the selection: the paragraphs that had it and those
    // that have it now are drawn again (the control itself repaints only the caret and what changed
    // in the selection).
    const wxRichTextRange now = focusParagraphs();
    if (now == lookRange_)
        return;
    refreshParagraphs(lookRange_);
    refreshParagraphs(now);
    lookRange_ = now;
}

void LvRichTextCtrl::caretChanged()
{
    if (placingCaret_)
        return;
    const wxCaret* caret = GetCaret();
    const wxRect now = caret && caret->IsVisible() ? wxRect(caret->GetPosition(), caret->GetSize()) : wxRect();
    if (now == caretRect_)
        return;
    caretRect_ = now;
    if (!caretPainted_.IsEmpty() && caretPainted_ != now)
        RefreshRect(wxRect(caretPainted_).Inflate(1), false);
    if (!now.IsEmpty())
        RefreshRect(now, false);
}

// ---- scrolling ----------------------------------------------------------------------------------

wxSize LvRichTextCtrl::visibleSize() { return GetClientSize(); }

wxSize LvRichTextCtrl::virtualSize()
{
    // The laid-out height: the bottom of the last paragraph that has been laid out (paragraph
    // positions already include the top margin; the margin is added once more for the bottom).
    int height = std::max(0, GetBuffer().GetCachedSize().y);
    for (wxRichTextObjectList::compatibility_iterator node = GetBuffer().GetChildren().GetLast(); node;
         node = node->GetPrevious()) {
        const wxRichTextObject* paragraph = node->GetData();
        if (paragraph->IsShown() && paragraph->GetCachedSize().y >= 0) {
            height = std::max(height, paragraph->GetPosition().y + paragraph->GetCachedSize().y);
            break;
        }
    }
    // The height the control set up its scrolling for after its last layout, when that is larger.
    return wxSize(-1, std::max(height + GetBuffer().GetTopMargin(), GetVirtualSize().y));
}

void LvRichTextCtrl::scrollTo(int y)
{
    int ppuX = 0, ppuY = 0;
    GetScrollPixelsPerUnit(&ppuX, &ppuY);
    if (ppuY <= 0)
        return;
    // The text down to the bottom of the view is laid out first.
    layOutBelow(std::max(0, y) + 2 * GetClientSize().y);
    const int units = static_cast<int>(double(virtualSize().y) / ppuY + 0.5);
    SetScrollbars(0, ppuY, 0, units, 0, std::max(0, y) / ppuY, false);
}

void LvRichTextCtrl::onScrollBar(wxCommandEvent& event) { scrollTo(event.GetInt()); }

void LvRichTextCtrl::SetScrollbars(int pixelsPerUnitX, int pixelsPerUnitY, int noUnitsX, int noUnitsY, int xPos,
                                   int yPos, bool noRefresh)
{
    const int oldY = m_yScrollPosition;
    int oldUnitX = 0, oldUnitY = 0;
    GetScrollPixelsPerUnit(&oldUnitX, &oldUnitY);
    // In the same units, the view is drawn here: a move by moving what it shows, a new length of the
    // text not at all (what changed in it asks for its own repaint). The toolkit would draw the whole
    // view again each time (the count of lines it compares with is never set up here).
    const bool moveOnly = !noRefresh && pixelsPerUnitY > 0 && oldUnitY == pixelsPerUnitY && noUnitsY > 0;
    wxRichTextCtrl::SetScrollbars(pixelsPerUnitX, pixelsPerUnitY, noUnitsX, noUnitsY, xPos, yPos,
                                  noRefresh || moveOnly);
    // The toolkit's own bars are never shown, so its position is kept here and the view repainted.
    m_xScrollPosition = 0;
    m_yScrollPosition = std::max(0, yPos);
    if (m_yScrollPosition != oldY && !noRefresh) {
        if (moveOnly)
            scrollView((oldY - m_yScrollPosition) * pixelsPerUnitY);
        else
            Refresh(false);
    }
    if (scrollBarAlive)
        scrollBar->setPosition(m_yScrollPosition * pixelsPerUnitY);
}

void LvRichTextCtrl::AdjustScrollbars()
{
    if (!scrollBarAlive)
        return;
    scrollBar->updateState();
    int ppuX = 0, ppuY = 0;
    GetScrollPixelsPerUnit(&ppuX, &ppuY);
    scrollBar->setPosition(GetViewStart().y * ppuY);
}

void LvRichTextCtrl::DoScroll(int x, int y)
{
    // Programmatic scrolling (caret kept in view, page keys): the view start moves in scroll units,
    // clamped to the content, and the external bar follows.
    if (y < 0)
        return;
    int ppuX = 0, ppuY = 0;
    GetScrollPixelsPerUnit(&ppuX, &ppuY);
    if (ppuY <= 0)
        return;
    const int maxY = std::max(0, (virtualSize().y - GetClientSize().y + ppuY - 1) / ppuY);
    y = std::min(y, maxY);
    if (y == m_yScrollPosition)
        return;
    const int moved = (m_yScrollPosition - y) * ppuY;
    m_yScrollPosition = y;
    m_xScrollPosition = 0;
    scrollView(moved);
    if (scrollBarAlive)
        scrollBar->setPosition(y * ppuY);
}

void LvRichTextCtrl::scrollView(int dy)
{
    // A scroll by a few lines (a key at the bottom of the view) moves the pixels on the screen and draws
    // only the lines that come into view, not the whole view again. Windows on top of the text (a hint)
    // would move with it: then, and while frozen, the whole view is drawn.
    const wxSize client = GetClientSize();
    bool alone = !IsFrozen() && std::abs(dy) < client.y / 2 && waitingPaint_.Contains(wxRect(client)) != wxInRegion;
    for (const wxWindow* child : GetChildren())
        alone = alone && !child->IsShown();
    // What waits for its repaint shows stale pixels, which move too: both places are drawn.
    std::vector<wxRect> waiting;
    for (wxRegionIterator part(waitingPaint_); part && alone; ++part)
        waiting.push_back(part.GetRect());
    if (!alone || !moveWindowPixels(*this, dy)) {
        Refresh(false);
        return;
    }
    for (wxRect part : waiting) {
        part.Offset(0, dy);
        RefreshRect(part, false);
    }
    const double scale = GetScale();
    // The text is drawn inside the margins: what moved into a margin is drawn again, with the lines
    // that came into view.
    const int top = static_cast<int>(std::ceil(GetBuffer().GetTopMargin() * scale));
    const int bottom = static_cast<int>(std::ceil(GetBuffer().GetBottomMargin() * scale));
    if (dy < 0) {
        RefreshRect(wxRect(0, 0, client.x, top), false);
        RefreshRect(wxRect(0, client.y - bottom + dy, client.x, bottom - dy), false);
    } else {
        RefreshRect(wxRect(0, 0, client.x, top + dy), false);
        RefreshRect(wxRect(0, client.y - bottom, client.x, bottom), false);
    }
    // The caret as last drawn moved with the text.
    if (!caretPainted_.IsEmpty()) {
        wxRect caret(caretPainted_);
        caret.Offset(0, dy);
        RefreshRect(caret.Inflate(1), false);
    }
}

long LvRichTextCtrl::topVisiblePosition(int& offset)
{
    if (!scrollBarAlive)
        return 0;
    offset = 0;
    const int y = scrollBar->getPosition();
    wxRichTextLine* line = GetBuffer().GetLineAtYPosition(y);
    if (!line)
        return -1;
    const long p = line->GetAbsoluteRange().GetStart();
    wxRichTextLine* visible = GetVisibleLineForCaretPosition(p);
    if (visible)
        offset = y - visible->GetAbsolutePosition().y;
    return p;
}

void LvRichTextCtrl::scrollToPosition(long position, int offset)
{
    wxRichTextLine* line = GetVisibleLineForCaretPosition(position);
    if (!line)
        return;
    scrollTo(line->GetAbsolutePosition().y + offset);
}

// ---- painting -----------------------------------------------------------------------------------

void LvRichTextCtrl::Refresh(bool eraseBackground, const wxRect* rect)
{
    // The toolkit asks for an area of no height when what it changed lies outside the view: there is
    // nothing to repaint (and a negative size is refused further down with a complaint on stderr).
    if (rect && (rect->width <= 0 || rect->height <= 0))
        return;
    if (rect)
        waitingPaint_.Union(*rect);
    else
        waitingPaint_ = wxRegion(wxRect(GetClientSize()));
    wxRichTextCtrl::Refresh(eraseBackground, rect);
}

void LvRichTextCtrl::onPaint(wxPaintEvent&)
{
    waitingPaint_.Clear();
    // The whole paint is the editor's own (the toolkit's would draw its caret in black and the selection
    // in the system's colours): lay out what is pending, paint the background (the transcript panel
    // draws its margin there), the text, the selection in the look's colours when it has them, and the
    // caret.
    wxAutoBufferedPaintDC dc(this);
    PrepareDC(dc);
    if (IsFrozen()) {
        if (keyFrozen_)
            paintAfterThaw_.Union(GetUpdateRegion().GetBox());
        return;
    }
    // What the view shows is laid out for the width now before it is drawn (a view scrolled to text
    // that waits for it).
    layOutOldWidthIn(0, GetClientSize().y);
    const QuietResolution quiet(*this, dc);
    dc.SetFont(GetFont());
    wxRect area(GetUpdateRegion().GetBox());
    area.SetPosition(GetLogicalPoint(area.GetPosition()));
    const wxRect available(GetClientSize());
    wxRichTextBuffer& buffer = GetBuffer();
    wxRichTextDrawingContext context(&buffer);
    if (buffer.IsDirty()) {
        const wxRect space = layoutSpace();
        buffer.Defragment(context);
        buffer.UpdateRanges();
        DoLayoutBuffer(buffer, dc, context, space, space, wxRICHTEXT_FIXED_WIDTH | wxRICHTEXT_VARIABLE_HEIGHT);
        buffer.Invalidate(wxRICHTEXT_NONE);
        SetupScrollbars(false, true);
    }
    PaintBackground(dc);

    wxRect clip(available);
    clip.x += buffer.GetLeftMargin();
    clip.y += buffer.GetTopMargin();
    clip.width -= buffer.GetLeftMargin() + buffer.GetRightMargin();
    clip.height -= buffer.GetTopMargin() + buffer.GetBottomMargin();
    clip.SetPosition(GetLogicalPoint(clip.GetPosition()));
    const int flags = (GetExtraStyle() & wxRICHTEXT_EX_NO_GUIDELINES) ? 0 : wxRICHTEXT_DRAW_GUIDELINES;
    const bool ownSelection =
        look.selectionBackground.IsOk() && HasSelection() && GetSelection().GetContainer() == &buffer;
    // The text is drawn band by band of what the paint covers (after a scroll by a line: the bands at
    // the top and the bottom, not all between them). Bands closer than a line are one band, so that no
    // line is drawn twice. A paint of the margin alone (the transcript panel's speaker bars) draws no
    // text.
    std::vector<wxRect> bands;
    for (wxRect part : paintedParts()) {
        part.SetPosition(GetLogicalPoint(part.GetPosition()));
        if (!clip.Intersects(part))
            continue;
        part.Intersect(clip);
        bands.emplace_back(clip.x, part.y, clip.width, part.height);
    }
    std::sort(bands.begin(), bands.end(), [](const wxRect& a, const wxRect& b) { return a.y < b.y; });
    for (size_t i = 1; i < bands.size();) {
        if (bands[i].y <= bands[i - 1].GetBottom() + 2 * std::max(1, GetLineHeight())) {
            bands[i - 1].Union(bands[i]);
            bands.erase(bands.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    if (!bands.empty()) {
        dc.SetClippingRegion(clip);
        for (const wxRect& band : bands)
            buffer.Draw(dc, context, buffer.GetOwnRange(), ownSelection ? wxRichTextSelection() : GetSelection(),
                        band, 0, flags);
        dc.DestroyClippingRegion();
    }
    if (ownSelection)
        paintSelection(dc, context, clip.Intersect(area), flags);
    PaintAboveContent(dc);
    caretPainted_ = wxRect();
    if (GetCaret() && GetCaret()->IsVisible()) {
        PositionCaret();
        caretPainter_->draw(dc, GetLogicalPoint(GetCaret()->GetPosition()), isLastFocusedEditor());
        caretPainted_ = wxRect(GetCaret()->GetPosition(), GetCaret()->GetSize());
    }
}

std::vector<wxRect> LvRichTextCtrl::paintedParts()
{
    // The update region of a paint is the box around what waits for its repaint; the window system's
    // clip of the paint holds the parts themselves. The clip is in the drawing's own coordinates: the
    // box around it is the update region's box, which places them in the window.
    const wxRect box = GetUpdateRegion().GetBox();
    std::vector<wxRect> parts;
    cairo_t* context = GTKPaintContext();
    if (!context || box.IsEmpty())
        return {box};
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(context, &x1, &y1, &x2, &y2);
    const wxPoint shift(box.x - static_cast<int>(std::floor(x1)), box.y - static_cast<int>(std::floor(y1)));
    if (std::abs((x2 - x1) - box.width) > 1 || std::abs((y2 - y1) - box.height) > 1)
        return {box};
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(context);
    if (list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles <= 8) {
        for (int i = 0; i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            const int left = static_cast<int>(std::floor(r.x)), top = static_cast<int>(std::floor(r.y));
            wxRect part(left, top, static_cast<int>(std::ceil(r.x + r.width)) - left,
                        static_cast<int>(std::ceil(r.y + r.height)) - top);
            part.Offset(shift);
            parts.push_back(part);
        }
    }
    cairo_rectangle_list_destroy(list);
    if (parts.empty())
        parts.push_back(box);
    return parts;
}

void LvRichTextCtrl::paintSelection(wxDC& dc, wxRichTextDrawingContext& context, const wxRect& area, int flags)
{
    if (area.IsEmpty())
        return;
    // Each visual line's selected stretch is filled with the selection background over the line's
    // height, and the text is drawn again inside it in the selected text colour.
    wxRichTextBuffer& buffer = GetBuffer();
    std::vector<wxRect> stretches;
    const wxRichTextRangeArray& ranges = GetSelection().GetRanges();
    for (size_t i = 0; i < ranges.GetCount(); ++i) {
        const wxRichTextRange& selected = ranges[i];
        for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst(); node;
             node = node->GetNext()) {
            auto* paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph);
            if (!paragraph)
                continue;
            const wxRichTextRange range = paragraph->GetRange();
            if (range.GetStart() > selected.GetEnd())
                break;
            if (range.GetEnd() < selected.GetStart() || !paragraph->GetRect().Intersects(area))
                continue;
            for (const wxRichTextLine* line : paragraph->GetLines()) {
                const wxRichTextRange lineRange = line->GetAbsoluteRange();
                const long from = std::max(lineRange.GetStart(), selected.GetStart());
                const long to = std::min(lineRange.GetEnd(), selected.GetEnd());
                const wxRect lineRect = line->GetRect();
                if (from > to || !lineRect.Intersects(area))
                    continue;
                // A character's position is that of the caret after it, that is its right edge.
                int left = lineRect.x, right = lineRect.GetRight() + 1;
                wxPoint edge;
                int height = 0;
                if (from > lineRange.GetStart() && paragraph->FindPosition(dc, context, from - 1, edge, &height, false))
                    left = edge.x;
                if (to < lineRange.GetEnd() && paragraph->FindPosition(dc, context, to, edge, &height, false))
                    right = edge.x;
                const wxRect stretch = wxRect(left, lineRect.y, right - left, lineRect.height).Intersect(area);
                if (!stretch.IsEmpty())
                    stretches.push_back(stretch);
            }
        }
    }
    if (stretches.empty())
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(look.selectionBackground, wxBRUSHSTYLE_SOLID));
    for (const wxRect& stretch : stretches)
        dc.DrawRectangle(stretch);
    paintingSelection_ = true;
    for (const wxRect& stretch : stretches) {
        dc.SetClippingRegion(stretch);
        buffer.Draw(dc, context, buffer.GetOwnRange(), wxRichTextSelection(), stretch, 0, flags);
        dc.DestroyClippingRegion();
    }
    paintingSelection_ = false;
}
