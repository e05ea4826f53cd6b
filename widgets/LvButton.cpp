#include "widgets/LvButton.h"
#include "widgets/LvTextCtrl.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>

#include "core/AppFonts.h"
#include "core/Stores.h"
#include "core/SharedConstants.h"

wxBEGIN_EVENT_TABLE(LvButton, wxPanel)
    EVT_PAINT(LvButton::onPaint)
    EVT_ERASE_BACKGROUND(LvButton::onEraseBackground)
    EVT_SIZE(LvButton::onSize)
    EVT_LEFT_DOWN(LvButton::onLeftDown)
    EVT_KEY_DOWN(LvButton::onKeyDown)
    EVT_MOTION(LvButton::onMotion)
    EVT_ENTER_WINDOW(LvButton::onEnter)
    EVT_LEAVE_WINDOW(LvButton::onLeave)
    EVT_SET_FOCUS(LvButton::onFocus)
    EVT_KILL_FOCUS(LvButton::onFocus)
wxEND_EVENT_TABLE()

LvButton::LvButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, const wxString& text)
    : wxPanel(parent, id, pos, size, wxWANTS_CHARS | wxTAB_TRAVERSAL, "panel")
{
    font = AppFonts::controlFont.IsOk() ? AppFonts::controlFont : *wxNORMAL_FONT;
    SetFont(font);
    labelColour = BUTTON_TEXT_COLOUR;
    focusFillColour = wxNullColour;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (parent)
        SetBackgroundColour(parent->GetBackgroundColour());
    SetCursor(wxCursor(wxCURSOR_ARROW));
    SetMinSize(size);
    setLabel(text, wxNullFont, wxNullColour);
    applyDefaultColours();
}

LvButton::~LvButton()
{
    GlobalEventCatcher::disconnectAll(this);
}

void LvButton::applyDefaultColours()
{
    hoverLabelColour = BUTTON_TEXT_COLOUR;
    borderColour = BUTTON_BORDER_COLOUR;
    hoverBorderColour = BUTTON_HOVER_BORDER_COLOUR;
    disabledBorderColour = BUTTON_DISABLED_COLOUR;
    focusBorderColour = BUTTON_FOCUS_BORDER_COLOUR;
    fillColour = BUTTON_FILL_COLOUR;
    disabledFillColour = BUTTON_DISABLED_COLOUR;
    hoverFillColour = ORANGE_COLOUR;
    toggledFillColour = BUTTON_TOGGLED_FILL_COLOUR;
}

void LvButton::applySoftHoverColours()
{
    hoverFillColour = wxColour(248, 149, 90);
    hoverBorderColour = wxColour(248, 149, 90);
    hoverLabelColour = *wxWHITE;
}

void LvButton::setLabel(const wxString& text, const wxFont& newFont, const wxColour& colour)
{
    label = text;
    const wxString word = translationStore ? translationStore->getString("BUTTON") : wxString("Button");
    wxPanel::SetLabel(text + " " + word);
    if (newFont.IsOk()) {
        font = newFont;
        SetFont(font);
    }
    if (colour.IsOk())
        labelColour = colour;
    InvalidateBestSize();
    Refresh();
}

void LvButton::setToggled(bool on)
{
    toggled = on;
    if (toggleMode)
        showToggleToolTip(toggled);
    Refresh();
}

void LvButton::setToggleToolTips(const wxString& untoggledText, const wxString& toggledText)
{
    untoggledToolTip = untoggledText;
    toggledToolTip = toggledText;
    if (toggleMode)
        showToggleToolTip(toggled);
}

void LvButton::showToggleToolTip(bool state)
{
    if (!toggleMode)
        return;
    const wxString& text = state ? toggledToolTip : untoggledToolTip;
    if (!text.empty())
        SetToolTip(text);
}

void LvButton::setBitmaps(const wxBitmap& normal, const wxBitmap& toggledBmp, const wxBitmap& hover,
                          const wxBitmap& disabled)
{
    normalBitmap = normal;
    toggledBitmap = toggledBmp;
    hoverBitmap = hover;
    disabledBitmap = disabled;
    InvalidateBestSize();
}

void LvButton::setFillColour(const wxColour& c)
{
    fillColour = c;
    Refresh();
}

bool LvButton::Enable(bool enable)
{
    const bool changed = wxPanel::Enable(enable);
    Refresh();
    return changed;
}

wxSize LvButton::DoGetBestSize() const
{
    if (!label.empty()) {
        int w = 0, h = 0;
        GetTextExtent(label, &w, &h, nullptr, nullptr, &font);
        return wxSize(std::max(w, 13) + 12, 25);
    }
    if (normalBitmap.IsOk())
        return normalBitmap.GetSize();
    return wxSize(25, 25);
}

void LvButton::click()
{
    if (toggleMode) {
        untoggledByClick = toggled;
        toggled = !toggled;
        toggledByClick = toggled;
        showToggleToolTip(toggled);
    }
    wxCommandEvent event(wxEVT_COMMAND_BUTTON_CLICKED, GetId());
    event.SetEventObject(this);
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->AddPendingEvent(event);
    Refresh();
}

bool LvButton::onGlobalEvent(wxEvent& event)
{
    if (event.GetEventType() != wxEVT_LEFT_UP)
        return true;
    GlobalEventCatcher::disconnectAll(this);
    const wxRect screenRect(ClientToScreen(wxPoint(0, 0)), GetSize());
    // Another window with the button's id (the composite controls share their id with their box)
    // counts as the button; the button itself receives every release after a press on it, wherever
    // the pointer is, so only the pointer position decides for it.
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    const bool sameIdElsewhere = source && source != this && source->GetId() == GetId();
    if (screenRect.Contains(wxGetMousePosition()) || sameIdElsewhere) {
        // The button takes no focus, so the field being edited keeps it: its edit ends first.
        LvTextCtrl::endFocusedEdit();
        click();
        return false;
    }
    return true;
}

void LvButton::onLeftDown(wxMouseEvent& /*event*/)
{
    GlobalEventCatcher::connectGlobal(this, wxEVT_LEFT_UP, false);
}

void LvButton::onKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    const bool modified = event.ControlDown() || event.ShiftDown() || event.AltDown() || event.MetaDown();
    if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER || code == WXK_SPACE) && !modified)
        click();
    event.Skip();
}

void LvButton::onMotion(wxMouseEvent& event)
{
    Refresh();
    event.Skip();
}

void LvButton::onEnter(wxMouseEvent& event)
{
    hovered = true;
    Refresh();
    event.Skip();
}

void LvButton::onLeave(wxMouseEvent& event)
{
    hovered = false;
    untoggledByClick = false;
    toggledByClick = false;
    Refresh();
    event.Skip();
}

void LvButton::onFocus(wxFocusEvent& event)
{
    focused = event.GetEventType() == wxEVT_SET_FOCUS;
    Refresh();
    event.Skip();
}

void LvButton::onSize(wxSizeEvent& event)
{
    Layout();
    Refresh();
    event.Skip();
}

void LvButton::onPaint(wxPaintEvent& /*event*/)
{
    wxBufferedPaintDC dc(this);
    draw(dc);
}

void LvButton::drawBackground(wxDC& dc, int x, int y, int width, int height)
{
    const bool enabled = IsEnabled();
    wxColour border;
    if (!enabled)
        border = disabledBorderColour;
    else if (hovered)
        border = hoverBorderColour;
    else if (focused)
        border = focusBorderColour;
    else
        border = borderColour;

    auto focusRule = [this]() { return focusFillColour.IsOk() && focused ? focusFillColour : fillColour; };
    wxColour fill;
    if (!enabled)
        fill = disabledFillColour;
    else if (toggleMode) {
        if (hovered) {
            if (untoggledByClick)
                fill = fillColour;
            else if (toggledByClick)
                fill = toggledFillColour;
            else
                fill = hoverFillColour;
        }
        else
            fill = toggled ? toggledFillColour : focusRule();
    }
    else
        fill = hovered ? hoverFillColour : focusRule();

    dc.SetBrush(wxBrush(border, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(border, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(x, y, width, height);
    const int b = borderWidth;
    dc.SetBrush(wxBrush(fill, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(fill, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(x + b, y + b, width - 2 * b, height - 2 * b);
}

void LvButton::drawBitmap(wxDC& dc, const wxBitmap& bitmap, int width, int height)
{
    int x = 0, y = 0;
    if (bitmapFlags & 2)
        x = std::max(0, (width - bitmap.GetWidth()) / 2);
    if (bitmapFlags & 1)
        y = std::max(0, (height - bitmap.GetHeight()) / 2);
    if (bitmapFlags & 8)
        x = std::max(0, width - bitmap.GetWidth());
    if (bitmapFlags & 4)
        y = std::max(0, height - bitmap.GetHeight());
    dc.DrawBitmap(bitmap, x, y, true);
}

void LvButton::draw(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const int width = size.x, height = size.y;
    {
        wxGCDC gc(wxGraphicsContext::CreateFromUnknownDC(dc));
        gc.GetGraphicsContext()->SetAntialiasMode(wxANTIALIAS_NONE);
        gc.SetBrush(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
        gc.SetPen(wxPen(GetBackgroundColour(), 1, wxPENSTYLE_SOLID));
        gc.DrawRectangle(0, 0, width, height);
    }
    const bool enabled = IsEnabled();
    if (normalBitmap.IsOk()) {
        const wxBitmap* chosen = &normalBitmap;
        if (disabledBitmap.IsOk() && !enabled)
            chosen = &disabledBitmap;
        else if (toggledBitmap.IsOk() && toggleMode && toggled)
            chosen = &toggledBitmap;
        else if (hoverBitmap.IsOk() && (hovered || (focused && !focusFrame)))
            chosen = &hoverBitmap;
        drawBitmap(dc, *chosen, width, height);
        if (focused && focusFrame) {
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(focusBorderColour, 1, wxPENSTYLE_SOLID));
            dc.DrawRectangle(0, 0, width, height);
        }
        return;
    }
    const wxColour text = !enabled ? BUTTON_DISABLED_TEXT_COLOUR : hovered ? hoverLabelColour : labelColour;
    dc.SetFont(font);
    dc.SetTextForeground(text);
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent(label, &tw, &th);
    {
        wxGCDC gc(wxGraphicsContext::CreateFromUnknownDC(dc));
        // Axis-aligned rectangles: crisp edges in their exact colours.
        gc.GetGraphicsContext()->SetAntialiasMode(wxANTIALIAS_NONE);
        drawBackground(gc, 0, 0, width, height);
    }
    const int x = labelAlignment == 0 ? 9 : (width - tw) / 2;
    dc.DrawText(label, x, (height - th) / 2);
}

LvGroupedButton::LvGroupedButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : LvButton(parent, id, pos, size, wxString())
{
    setToggleMode(true);
}

void LvGroupedButton::click()
{
    if (toggleMode && toggled)
        return;
    for (LvButton* member : group) {
        if (!member || member == this)
            continue;
        member->setToggled(false);
        member->Refresh();
        member->Update();
    }
    LvButton::click();
}
