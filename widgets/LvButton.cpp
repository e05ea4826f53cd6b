/*
 * Implements the painting and input handling of LvButton and of its radio-style subclass. A press
 * only hooks a global left-up catch. That release, if over the button or from a window sharing its
 * id, ends any text edit and calls click. click flips the toggle state in toggle mode and queues
 * the click event to the parent. Painting draws either a chosen bitmap or a bordered fill with a
 * label, with colours that follow the enabled, hovered, focused and toggle flags. With wrapping
 * on, wrapLabelTo recomputes the lines and the minimum size, and a changed minimum relayouts the
 * surroundings.
 */
#include "widgets/LvButton.h"
#include "widgets/LvTextCtrl.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>

#include "core/AppFonts.h"
#include "core/Stores.h"
#include "core/SharedConstants.h"
#include "widgets/TextWrap.h"

wxBEGIN_EVENT_TABLE(LvButton, wxPanel)
    EVT_PAINT(LvButton::onPaint)
    EVT_ERASE_BACKGROUND(LvButton::onEraseBackground)
    EVT_SIZE(LvButton::onSize)
    EVT_LEFT_DOWN(LvButton::onLeftDown)
    // A quick second click comes as a double click: it is a press of its own.
    EVT_LEFT_DCLICK(LvButton::onLeftDown)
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
    // Falls back to the standard font when the application font is not valid.
    font_ = AppFonts::controlFont.IsOk() ? AppFonts::controlFont : *wxNORMAL_FONT;
    SetFont(font_);
    labelColour_ = BUTTON_TEXT_COLOUR;
    focusFillColour_ = wxNullColour;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // draw fills the whole client area with this colour first, so masked parts of a bitmap show
    // the parent's colour.
    if (parent)
        SetBackgroundColour(parent->GetBackgroundColour());
    SetCursor(wxCursor(wxCURSOR_ARROW));
    SetMinSize(size);
    // setLabel keeps labelColour_ set above, because the colour it is given is null.
    setLabel(text, wxNullFont, wxNullColour);
    applyDefaultColours();
}

LvButton::~LvButton()
{
    GlobalEventCatcher::disconnectAll(this);
}

void LvButton::applyDefaultColours()
{
    hoverLabelColour_ = BUTTON_TEXT_COLOUR;
    borderColour_ = BUTTON_BORDER_COLOUR;
    hoverBorderColour_ = BUTTON_HOVER_BORDER_COLOUR;
    disabledBorderColour_ = BUTTON_DISABLED_COLOUR;
    focusBorderColour_ = BUTTON_FOCUS_BORDER_COLOUR;
    fillColour_ = BUTTON_FILL_COLOUR;
    disabledFillColour_ = BUTTON_DISABLED_COLOUR;
    hoverFillColour_ = ORANGE_COLOUR;
    toggledFillColour_ = BUTTON_TOGGLED_FILL_COLOUR;
}

void LvButton::setLabel(const wxString& text, const wxFont& newFont, const wxColour& colour)
{
    label_ = text;
    // The accessible name gets a translated "Button" word; without a store, "OK" becomes "OK
    // Button".
    const wxString word = translationStore ? translationStore->getString("BUTTON") : wxString("Button");
    wxPanel::SetLabel(text + " " + word);
    if (newFont.IsOk()) {
        font_ = newFont;
        SetFont(font_);
    }
    if (colour.IsOk())
        labelColour_ = colour;
    InvalidateBestSize();
    // Before the button has a width, the last wrapped width is used.
    if (wrapLabel_ && wrapLabelTo(GetSize().x > 0 ? GetSize().x : wrappedWidth_))
        TextWrap::relayoutAround(this);
    Refresh();
}

namespace {
constexpr int kLabelPadding = 12;  // left and right of the label together
constexpr int kWrappedPadding = 8;  // above and below wrapped lines together
// The height floor for every button, wrapped or not.
constexpr int kButtonHeight = 25;
}  // namespace

void LvButton::setWrapLabel(bool on)
{
    wrapLabel_ = on;
    if (on)
        wrapLabelTo(GetSize().x);
    Refresh();
}

bool LvButton::InformFirstDirection(int direction, int size, int /*availableOtherDir*/)
{
    // Returning false in the unhandled cases leaves the sizer's normal two-pass layout unchanged.
    if (!wrapLabel_ || direction != wxHORIZONTAL || size <= 0 || !wrapLabelTo(size))
        return false;
    TextWrap::relayoutAround(this);
    return true;
}

bool LvButton::wrapLabelTo(int width)
{
    const int longest = TextWrap::longestWord(this, font_, label_);
    wrappedWidth_ = width;
    // room never drops below the longest word: a width of 60 with a 70 px word gives a room of 70,
    // not 48.
    const int room = std::max(width - kLabelPadding, longest);
    wrappedLabel_ = width > 0 ? TextWrap::wrap(this, font_, label_, room) : label_;
    const int h = TextWrap::textSize(this, font_, wrappedLabel_).y;
    const bool oneLine = !wrappedLabel_.Contains('\n');
    const int height = std::max(kButtonHeight, oneLine ? h + 2 : h + kWrappedPadding);
    // The width asks only for the longest word plus padding, so a sizer may narrow the button and
    // wrap the rest.
    const wxSize wanted(std::max(longest, 13) + kLabelPadding, height);
    // An unchanged minimum returns false, so callers skip the relayout and resize handling does
    // not loop.
    if (GetMinSize() == wanted)
        return false;
    SetMinSize(wanted);
    InvalidateBestSize();
    return true;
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
    untoggledToolTip_ = untoggledText;
    toggledToolTip_ = toggledText;
    if (toggleMode)
        showToggleToolTip(toggled);
}

void LvButton::showToggleToolTip(bool state)
{
    if (!toggleMode)
        return;
    const wxString& text = state ? toggledToolTip_ : untoggledToolTip_;
    // Empty text leaves whatever tooltip was set before.
    if (!text.empty())
        SetToolTip(text);
}

void LvButton::setBitmaps(const wxBitmap& normal, const wxBitmap& toggledBmp, const wxBitmap& hover,
                          const wxBitmap& disabled)
{
    normalBitmap_ = normal;
    toggledBitmap_ = toggledBmp;
    hoverBitmap_ = hover;
    disabledBitmap_ = disabled;
    InvalidateBestSize();
}

void LvButton::setFillColour(const wxColour& c)
{
    fillColour_ = c;
    Refresh();
}

bool LvButton::Enable(bool enable)
{
    // Repaints even when the state did not change.
    const bool changed = wxPanel::Enable(enable);
    Refresh();
    return changed;
}

wxSize LvButton::DoGetBestSize() const
{
    if (!label_.empty()) {
        int w = 0, h = 0;
        GetTextExtent(label_, &w, &h, nullptr, nullptr, &font_);
        // Taller than 25 px only for a script whose lines are (Tibetan).
        return wxSize(std::max(w, 13) + 12, std::max(25, h + 2));
    }
    if (normalBitmap_.IsOk())
        return normalBitmap_.GetSize();
    // Without a label or a valid bitmap, the best size is a 25 px square.
    return wxSize(25, 25);
}

void LvButton::click()
{
    if (toggleMode) {
        // Records the direction of this click so the hovered fill shows the new state until the
        // pointer leaves.
        untoggledByClick = toggled;
        toggled = !toggled;
        toggledByClick = toggled;
        showToggleToolTip(toggled);
    }
    wxCommandEvent event(wxEVT_COMMAND_BUTTON_CLICKED, GetId());
    event.SetEventObject(this);
    // Queued, so the handler runs after this call returns; without a parent no event is sent, but
    // the toggle state has still changed.
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->AddPendingEvent(event);
    Refresh();
}

bool LvButton::onGlobalEvent(wxEvent& event)
{
    if (event.GetEventType() != wxEVT_LEFT_UP)
        return true;
    // Disconnecting first makes one press give at most one click.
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
        // false marks the release as taken.
        return false;
    }
    return true;
}

void LvButton::onLeftDown(wxMouseEvent& /*event*/)
{
    // The click waits for the release; double clicks come here as well.
    GlobalEventCatcher::connectGlobal(this, wxEVT_LEFT_UP, false);
}

void LvButton::onKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    const bool modified = event.ControlDown() || event.ShiftDown() || event.AltDown() || event.MetaDown();
    // Only unmodified Enter, keypad Enter or Space click; Skip still passes the key on afterwards.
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
    hovered_ = true;
    Refresh();
    event.Skip();
}

void LvButton::onLeave(wxMouseEvent& event)
{
    hovered_ = false;
    // Leaving clears the click flags, so the hovered toggle fill goes back to its usual rule.
    untoggledByClick = false;
    toggledByClick = false;
    Refresh();
    event.Skip();
}

void LvButton::onFocus(wxFocusEvent& event)
{
    // One handler serves both the set and the kill event.
    focused_ = event.GetEventType() == wxEVT_SET_FOCUS;
    Refresh();
    event.Skip();
}

void LvButton::onSize(wxSizeEvent& event)
{
    // Rewraps only when the width really changed since the last wrap.
    if (wrapLabel_ && GetSize().x > 0 && GetSize().x != wrappedWidth_ && wrapLabelTo(GetSize().x))
        TextWrap::relayoutAround(this);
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
    // Priority is disabled, then hovered, then focused, then normal.
    if (!enabled)
        border = disabledBorderColour_;
    else if (hovered_)
        border = hoverBorderColour_;
    else if (focused_)
        border = focusBorderColour_;
    else
        border = borderColour_;

    auto focusRule = [this]() { return focusFillColour_.IsOk() && focused_ ? focusFillColour_ : fillColour_; };
    wxColour fill;
    if (!enabled)
        fill = disabledFillColour_;
    else if (toggleMode) {
        if (hovered_) {
            // While hovered, a button just untoggled by a click shows the plain fill and one just
            // toggled shows the toggled fill; otherwise the hover fill is used.
            if (untoggledByClick)
                fill = fillColour_;
            else if (toggledByClick)
                fill = toggledFillColour_;
            else
                fill = hoverFillColour_;
        }
        else
            fill = toggled ? toggledFillColour_ : focusRule();
    }
    else
        fill = hovered_ ? hoverFillColour_ : focusRule();

    // The border's colour under all, the fill inside the border: both without an outline, which would
    // leave the last row and column of device pixels unpainted at a scale factor of 2.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(border, wxBRUSHSTYLE_SOLID));
    // With b = 1 and an 80x25 button, the fill covers 78x23 at (1,1), leaving a 1 px border.
    dc.DrawRectangle(x, y, width, height);
    const int b = borderWidth_;
    dc.SetBrush(wxBrush(fill, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(x + b, y + b, width - 2 * b, height - 2 * b);
}

void LvButton::drawBitmap(wxDC& dc, const wxBitmap& bitmap, int width, int height)
{
    int x = 0, y = 0;
    // Centring is applied first, then right or bottom alignment overrides it: flags 8|1 with a
    // 16x16 bitmap in 40x30 give (24,7).
    if (bitmapFlags_ & 2)
        x = std::max(0, (width - bitmap.GetWidth()) / 2);
    if (bitmapFlags_ & 1)
        y = std::max(0, (height - bitmap.GetHeight()) / 2);
    if (bitmapFlags_ & 8)
        x = std::max(0, width - bitmap.GetWidth());
    if (bitmapFlags_ & 4)
        y = std::max(0, height - bitmap.GetHeight());
    dc.DrawBitmap(bitmap, x, y, true);
}

void LvButton::draw(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const int width = size.x, height = size.y;
    {
        // The block ends the graphics context before drawing continues on dc directly.
        wxGCDC gc(wxGraphicsContext::CreateFromUnknownDC(dc));
        gc.GetGraphicsContext()->SetAntialiasMode(wxANTIALIAS_NONE);
        // Filled without an outline, to the last device pixel also at a scale factor of 2.
        gc.SetBrush(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.DrawRectangle(0, 0, width, height);
    }
    const bool enabled = IsEnabled();
    if (normalBitmap_.IsOk()) {
        const wxBitmap* chosen = &normalBitmap_;
        // Bitmap priority is disabled, then toggled, then hover, then normal.
        if (disabledBitmap_.IsOk() && !enabled)
            chosen = &disabledBitmap_;
        else if (toggledBitmap_.IsOk() && toggleMode && toggled)
            chosen = &toggledBitmap_;
        else if (hoverBitmap_.IsOk() && (hovered_ || (focused_ && !focusFrame_)))
            chosen = &hoverBitmap_;
        drawBitmap(dc, *chosen, width, height);
        if (focused_ && focusFrame_) {
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(focusBorderColour_, 1, wxPENSTYLE_SOLID));
            dc.DrawRectangle(0, 0, width, height);
        }
        return;
    }
    // A size change that came without its event still wraps the label to the width drawn.
    if (wrapLabel_ && width != wrappedWidth_ && wrapLabelTo(width))
        TextWrap::relayoutAround(this);
    // Disabled text wins over hover, and hover wins over the normal colour.
    const wxColour text = !enabled ? BUTTON_DISABLED_TEXT_COLOUR : hovered_ ? hoverLabelColour_ : labelColour_;
    dc.SetFont(font_);
    dc.SetTextForeground(text);
    const wxString shown = shownLabel();
    wxCoord tw = 0, th = 0;
    dc.GetMultiLineTextExtent(shown, &tw, &th);
    {
        wxGCDC gc(wxGraphicsContext::CreateFromUnknownDC(dc));
        // Axis-aligned rectangles: crisp edges in their exact colours.
        gc.GetGraphicsContext()->SetAntialiasMode(wxANTIALIAS_NONE);
        drawBackground(gc, 0, 0, width, height);
    }
    if (!shown.Contains('\n')) {
        // A 40 px line in an 80 px button is centred at x = 20; with alignment 0 it starts at 9.
        const int x = labelAlignment_ == 0 ? 9 : (width - tw) / 2;
        dc.DrawText(shown, x, (height - th) / 2);
        return;
    }
    // Several lines go through DrawLabel; the left-aligned area starts at 9 px, like a single
    // line.
    const wxRect area = labelAlignment_ == 0 ? wxRect(9, 0, width - 9, height) : wxRect(0, 0, width, height);
    dc.DrawLabel(shown, area, (labelAlignment_ == 0 ? wxALIGN_LEFT : wxALIGN_CENTRE_HORIZONTAL) | wxALIGN_CENTRE_VERTICAL);
}

LvGroupedButton::LvGroupedButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : LvButton(parent, id, pos, size, wxString())
{
    // Grouped buttons are always in toggle mode.
    setToggleMode(true);
}

void LvGroupedButton::click()
{
    // Clicking the button that is already toggled does nothing: no event is sent, and it stays
    // toggled.
    if (toggleMode && toggled)
        return;
    for (LvButton* member : group_) {
        if (!member || member == this)
            continue;
        member->setToggled(false);
        member->Refresh();
        // Update repaints each untoggled member at once, before the click event is queued.
        member->Update();
    }
    LvButton::click();
}
