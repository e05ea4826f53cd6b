// The editor's look: the basic style, the static page width, the dark look, scrolling through the
// external scroll bar, and painting.
#include <cmath>

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "widgets/ScrollBar.h"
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
        wxRichTextObject* paragraph = obj->GetParent();
        if (!paragraph)
            return false;
        const wxRichTextRange range = paragraph->GetRange();
        const long caret = editor->GetCaretPosition() + 1;
        bool focused = range.Contains(caret) || range.Contains(editor->GetCaretPosition());
        if (!focused && editor->HasSelection()) {
            const wxRichTextRange selection = editor->GetSelectionRange();
            focused = !(selection.GetEnd() < range.GetStart() || selection.GetStart() > range.GetEnd());
        }
        const wxColour& colour = focused ? look.focusText : look.dimText;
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
    Refresh(true);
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
        if (paragraph->GetCachedSize().y >= 0) {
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
    const int units = static_cast<int>(double(virtualSize().y) / ppuY + 0.5);
    SetScrollbars(0, ppuY, 0, units, 0, std::max(0, y) / ppuY, false);
}

void LvRichTextCtrl::onScrollBar(wxCommandEvent& event) { scrollTo(event.GetInt()); }

void LvRichTextCtrl::SetScrollbars(int pixelsPerUnitX, int pixelsPerUnitY, int noUnitsX, int noUnitsY, int xPos,
                                   int yPos, bool noRefresh)
{
    const int oldY = m_yScrollPosition;
    wxRichTextCtrl::SetScrollbars(pixelsPerUnitX, pixelsPerUnitY, noUnitsX, noUnitsY, xPos, yPos, noRefresh);
    // The toolkit's own bars are never shown, so its position is kept here and the view repainted.
    m_xScrollPosition = 0;
    m_yScrollPosition = std::max(0, yPos);
    if (m_yScrollPosition != oldY && !noRefresh)
        Refresh(false);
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
    m_yScrollPosition = y;
    m_xScrollPosition = 0;
    Refresh(false);
    if (scrollBarAlive)
        scrollBar->setPosition(y * ppuY);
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

void LvRichTextCtrl::onPaint(wxPaintEvent& event)
{
    // The toolkit's own paint stays: it lays out what is pending, draws the text through a buffered
    // context, calls PaintBackground (where the transcript panel draws its margins) and draws the caret.
    event.Skip();
}
