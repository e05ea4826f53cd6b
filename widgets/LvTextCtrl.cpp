/*
 * Implements a flat panel holding a borderless native text field, and LvNumberCtrl, an integer
 * field built on it. Keys pass through the native field's key and char handlers (filtering, the
 * no-break-space hotkey, Alt+keypad code entry) into onText and trackEdit. trackEdit marks the
 * field edited and, while the native field has focus, starts a global set-focus watch. When that
 * watch, Enable(false) or endEdit ends the edit, onLeave queues one wxEVT_COMMAND_TEXT_ENTER.
 * Focus changes set selectAllPending_ and defer select-all through CallAfter. The return-focus
 * provider is a single static shared by every field.
 */
#include "widgets/LvTextCtrl.h"

#include <climits>

#include <wx/dcbuffer.h>
#include <wx/valtext.h>

#include "core/AppFonts.h"
#include "core/GuiUtil.h"
#include "core/NumberText.h"
#include "core/Stores.h"
#include "core/SharedConstants.h"
#include "input/Hotkeys.h"

namespace {
// A function-local static: it is shared by all fields and stays empty until setReturnFocusProvider
// installs a provider.
std::function<wxWindow*()>& returnFocusProvider()
{
    static std::function<wxWindow*()> provider;
    return provider;
}

// Tab, line feed, vertical tab, form feed, carriage return and space.
bool isWhitespaceCode(int code)
{
    return code == 9 || code == 10 || code == 11 || code == 12 || code == 13 || code == 32;
}

// The printable ASCII characters that are neither letters, digits nor space: the ranges ! to /, :
// to @, [ to ` and { to ~.
bool isPunctuationCode(int code)
{
    return (code >= 33 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96) ||
           (code >= 123 && code <= 126);
}
}  // namespace

wxBEGIN_EVENT_TABLE(LvTextCtrl, wxPanel)
    EVT_CHILD_FOCUS(LvTextCtrl::onChildFocus)
wxEND_EVENT_TABLE()

LvTextCtrl::LvTextCtrl(wxWindow* parent, int id, const wxString& value, int width, int height,
                       const wxColour& background)
    : LvTextCtrl(parent, id, value, width, height, background, 0)
{
}

LvTextCtrl::LvTextCtrl(wxWindow* parent, int id, const wxString& value, int width, int height,
                       const wxColour& background, long extraFieldStyle)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(width, height), wxNO_BORDER, "panel")
{
    build(value, width, height, background, extraFieldStyle);
}

void LvTextCtrl::setReturnFocusProvider(std::function<wxWindow*()> provider)
{
    returnFocusProvider() = std::move(provider);
}

void LvTextCtrl::build(const wxString& value, int width, int height, const wxColour& background,
                       long extraFieldStyle)
{
    // Stored before setFont runs below, which centres the field vertically in this height.
    requestedHeight_ = height;
    // The panel paints its whole background in onPaint, so the toolkit is told not to erase it
    // first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The native field shares the panel's id, so its text events carry the id that the panel's
    // owner knows.
    textField = new wxTextCtrl(this, GetId(), value, wxDefaultPosition, wxSize(width, -1),
                               wxNO_BORDER | wxTE_PROCESS_ENTER | extraFieldStyle, wxDefaultValidator, "text");
    textField->SetForegroundColour(FIELD_TEXT_COLOUR);
    textField->SetBackgroundColour(*wxWHITE);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The top spacer gets its height in setFont. The field item is kept so that setInnerBorder and
    // setInnerBorderSide can change its 5-pixel left border later.
    topSpacer_ = sizer->Add(0, 0, 0, 0, 0);
    fieldItem_ = sizer->Add(textField, 1, wxEXPAND | wxLEFT | wxFIXED_MINSIZE, 5);
    bottomSpacer_ = sizer->Add(0, 0, 0, 0, 0);
    SetSizer(sizer);
    // setFont needs topSpacer_ and requestedHeight_, so it can run only once the sizer exists.
    setFont(AppFonts::controlFont.IsOk() ? AppFonts::controlFont : *wxNORMAL_FONT);
    Layout();

    backgroundColour_ = background;
    // An invalid colour (the default) means white; it is still stored, and Enable shows white for
    // it.
    if (background.IsOk()) {
        textField->SetBackgroundColour(background);
        wxWindow::SetBackgroundColour(background);
    }
    else
        wxWindow::SetBackgroundColour(*wxWHITE);

    // Ordinary edits and Enter share one handler, and trackEdit tells them apart by event type.
    textField->Bind(wxEVT_TEXT, &LvTextCtrl::onText, this);
    textField->Bind(wxEVT_TEXT_ENTER, &LvTextCtrl::onText, this);
    textField->Bind(wxEVT_KEY_DOWN, &LvTextCtrl::onKeyDown, this);
    textField->Bind(wxEVT_KEY_UP, &LvTextCtrl::onKeyUp, this);
    textField->Bind(wxEVT_CHAR, &LvTextCtrl::onChar, this);
    // Erase events are swallowed on both windows so that the background is drawn only by onPaint.
    textField->Bind(wxEVT_ERASE_BACKGROUND, &LvTextCtrl::onEraseBackground, this);
    Bind(wxEVT_ERASE_BACKGROUND, &LvTextCtrl::onEraseBackground, this);
    Bind(wxEVT_PAINT, &LvTextCtrl::onPaint, this);
}

LvTextCtrl::~LvTextCtrl()
{
    // Drops any global set-focus or left-up watch that still targets this object.
    GlobalEventCatcher::disconnectAll(this);
}

wxString LvTextCtrl::getValue() const
{
    return textField->GetValue();
}

void LvTextCtrl::setValue(const wxString& text)
{
    // Unlike LvNumberCtrl::setValue, SetValue fires wxEVT_TEXT, so an enabled field is marked
    // edited through onText.
    textField->SetValue(text);
}

bool LvTextCtrl::isEmpty() const
{
    return textField->IsEmpty();
}

bool LvTextCtrl::setFont(const wxFont& font)
{
    const bool result = textField->SetFont(font);
    wxCoord h = 0, descent = 0, leading = 0;
    GetTextExtent("Xg", nullptr, &h, &descent, &leading, &font);
    // One line is the height of "Xg" plus leading; a multi-line field gets 2 to 10 lines,
    // depending on its current line count.
    const int charHeight = h + leading;
    int textHeight = charHeight;
    if (textField->IsMultiLine())
        textHeight = charHeight * std::min(10, std::max(2, textField->GetNumberOfLines()));
    if (requestedHeight_ != -1) {
        // With requestedHeight_ 24 and a 16-pixel line, free is 8: the spacer gets 4 and the field
        // 20. A free of -1 halves to 0, and anything smaller gives no spacer.
        const int free = requestedHeight_ - textHeight;
        const int half = free >= -1 ? free / 2 : 0;
        topSpacer_->AssignSpacer(0, half);
        textHeight += half;
    }
    const int width = textField->GetSize().GetWidth();
    // Minimum and maximum height are both the computed height, while the width stays as it was.
    textField->SetMaxSize(wxSize(-1, textHeight));
    textField->SetMinSize(wxSize(width, textHeight));
    textField->SetSize(wxSize(width, textHeight));
    return result;
}

void LvTextCtrl::setHint(const wxString& text)
{
    hint_ = text;
    textField->SetHint(text);
    textField->Refresh();
}

void LvTextCtrl::setInnerBorder(int px)
{
    fieldItem_->SetBorder(px);
    Layout();
}

void LvTextCtrl::setInnerBorderSide(int side)
{
    // Only the left and right bits of side are used, and the item's other flags are kept; Layout
    // runs only when the flags really change.
    const int flags = (fieldItem_->GetFlag() & ~(wxLEFT | wxRIGHT)) | (side & (wxLEFT | wxRIGHT));
    if (flags == fieldItem_->GetFlag())
        return;
    fieldItem_->SetFlag(flags);
    Layout();
}

void LvTextCtrl::focusText(bool selectAll)
{
    // A disabled field neither takes focus nor changes its selection.
    if (!enabledState_)
        return;
    textField->SetFocus();
    if (selectAll)
        textField->SelectAll();
    else {
        // A select-all still pending from an earlier focus change is cancelled, so it cannot
        // replace the caret set here.
        selectAllPending_ = false;
        textField->SetSelection(0, 0);
        textField->SetInsertionPoint(0);
    }
}

bool LvTextCtrl::Enable(bool enable)
{
    enabledState_ = enable;
    if (enable) {
        textField->SetEditable(true);
        textField->SetBackgroundColour(backgroundColour_.IsOk() ? backgroundColour_ : *wxWHITE);
        textField->SetForegroundColour(FIELD_TEXT_COLOUR);
    }
    else {
        // The leave runs first, so an unfinished edit is reported before the field turns
        // read-only.
        onLeave();
        textField->SetEditable(false);
        textField->SetBackgroundColour(DISABLED_TEXT_COLOUR);
    }
    // The panel takes the field's colour, so the margin around the field matches it in either
    // state.
    wxWindow::SetBackgroundColour(textField->GetBackgroundColour());
    textField->Refresh();
    Refresh();
    return true;
}

void LvTextCtrl::SetFocus()
{
    if (!enabledState_)
        return;
    textField->SetFocus();
    textField->SelectAll();
}

bool LvTextCtrl::SetBackgroundColour(const wxColour& colour)
{
    // Returns false, and changes nothing, when both colours are invalid or both are valid and
    // equal.
    if (colour.IsOk() == backgroundColour_.IsOk() && (!colour.IsOk() || colour == backgroundColour_))
        return false;
    // While the field is disabled, or for an invalid colour, only the stored colour changes;
    // Enable(true) applies it later.
    if (enabledState_ && colour.IsOk()) {
        wxWindow::SetBackgroundColour(colour);
        textField->SetBackgroundColour(colour);
        Refresh();
    }
    backgroundColour_ = colour;
    return true;
}

bool LvTextCtrl::isFocusInside(const wxWindow* focus) const
{
    return GuiUtil::isAncestorOf(this, focus);
}

bool LvTextCtrl::trackEdit(wxCommandEvent& event)
{
    if (!enabledState_)
        return false;
    if (event.GetEventType() == wxEVT_TEXT) {
        // The global watch starts only while the native field has the focus; a setValue from
        // elsewhere marks the field edited without starting it.
        if (wxWindow::FindFocus() == textField)
            GlobalEventCatcher::connectGlobal(this, wxEVT_SET_FOCUS, false);
        edited_ = true;
    }
    else if (event.GetEventType() == wxEVT_TEXT_ENTER) {
        // Enter ends the edit itself: the watch stops and edited_ clears, so a later onLeave
        // reports nothing unless notifyOnLeave_ is set.
        GlobalEventCatcher::disconnectGlobal(this, wxEVT_SET_FOCUS);
        edited_ = false;
        // The focus moves only when it was inside this field and a provider is installed; a
        // provider that returns null leaves the focus where it is.
        if (isFocusInside(wxWindow::FindFocus()) && returnFocusProvider()) {
            if (wxWindow* target = returnFocusProvider()())
                target->SetFocus();
        }
    }
    return true;
}

void LvTextCtrl::onText(wxCommandEvent& event)
{
    if (!trackEdit(event))
        return;
    event.Skip();
}

void LvTextCtrl::onLeave()
{
    GlobalEventCatcher::disconnectGlobal(this, wxEVT_SET_FOCUS);
    // notifyOnLeave_ makes every leave report, whether the text was edited or not.
    if (edited_ || notifyOnLeave_) {
        // Queued with the panel's id, which the native field shares, so owners see the same id as
        // for Enter.
        wxCommandEvent notice(wxEVT_COMMAND_TEXT_ENTER, GetId());
        GetEventHandler()->AddPendingEvent(notice);
    }
    edited_ = false;
}

void LvTextCtrl::endEdit()
{
    if (edited_)
        onLeave();
}

void LvTextCtrl::endFocusedEdit()
{
    // Walks up from the focused window to the first LvTextCtrl ancestor, and gives up at the first
    // top-level window.
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent()) {
        if (auto* field = dynamic_cast<LvTextCtrl*>(w)) {
            field->endEdit();
            return;
        }
        if (w->IsTopLevel())
            return;
    }
}

bool LvTextCtrl::onGlobalEvent(wxEvent& event)
{
    if (event.GetEventType() == wxEVT_LEFT_UP) {
        // The click that brought the focus has ended: the toolkit has placed the caret, and the
        // select-all comes after it.
        GlobalEventCatcher::disconnectGlobal(this, wxEVT_LEFT_UP);
        CallAfter(&LvTextCtrl::selectAllAfterFocus);
        return true;
    }
    if (event.GetEventType() != wxEVT_SET_FOCUS)
        return true;
    // The window that receives the focus comes from the event object, or else from the current
    // focus.
    auto* focus = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!focus)
        focus = wxWindow::FindFocus();
    // Skipped so that the newly focused window still gets its own set-focus handling.
    event.Skip();
    // A focus move within the panel keeps the edit open; a move anywhere else ends it.
    if (!isFocusInside(focus))
        onLeave();
    return true;
}

void LvTextCtrl::onKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // No-break space by hotkey (never through a key the filter refuses).
    const bool refused = (!allowSpaces_ && isWhitespaceCode(code)) || (!allowPunctuation_ && isPunctuationCode(code));
    if (!refused && hotkeyStore) {
        const wxString hotkey = hotkeyStore->getString("KEY_NO_BREAK_SPACE");
        if (!hotkey.empty() && hotkeyMatches(hotkey, event)) {
            // The key is consumed, and the no-break space is added at the end of the text.
            textField->AppendText(wxString(wxUniChar(0x00A0)));
            return;
        }
    }
    // Only plain Alt (no Ctrl, Shift or Meta) collects keypad digits; any other key pressed with
    // plain Alt discards the digits collected so far.
    if (event.AltDown() && !event.ControlDown() && !event.ShiftDown() && !event.MetaDown()) {
        if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) {
            if (altDigits_.size() < 64)
                altDigits_.push_back(code);
            else  // a string this long is no code point: keep it bounded and invalid
                altDigits_.assign(64, WXK_NUMPAD9);
            return;
        }
        altDigits_.clear();
    }
    // Up and Down mean nothing in a single line; the toolkit would move the focus with them, away
    // from the order the program's focus rings give.
    if ((code == WXK_UP || code == WXK_DOWN || code == WXK_NUMPAD_UP || code == WXK_NUMPAD_DOWN) &&
        !textField->IsMultiLine())
        return;
    event.Skip();
}

void LvTextCtrl::onKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ALT && altDigits_.size() >= 2) {
        const int cp = GuiUtil::altNumpadCodePoint(altDigits_);
        altDigits_.clear();
        // Only a positive code point is inserted, and only into an enabled, editable field;
        // WriteText inserts it at the caret.
        if (cp > 0 && enabledState_ && textField->IsEditable())
            textField->WriteText(wxString(wxUniChar(static_cast<wxUint32>(cp))));
        return;
    }
    event.Skip();
}

void LvTextCtrl::onChar(wxKeyEvent& event)
{
    // Filtered by the character typed, so that the filter does not depend on the keyboard layout.
    const int ch = static_cast<int>(event.GetUnicodeKey() != WXK_NONE ? event.GetUnicodeKey() : event.GetKeyCode());
    // With spaces refused, keypad Enter, Space and Tab are dropped as well, whatever character
    // they carry.
    if (!allowSpaces_ && (isWhitespaceCode(ch) || event.GetKeyCode() == WXK_NUMPAD_ENTER ||
                         event.GetKeyCode() == WXK_NUMPAD_SPACE || event.GetKeyCode() == WXK_NUMPAD_TAB))
        return;
    if (!allowPunctuation_ && isPunctuationCode(ch))
        return;
    event.Skip();
}

void LvTextCtrl::onChildFocus(wxChildFocusEvent& event)
{
    // Skipped first, so that the focus change still reaches the panel's parents.
    event.Skip();
    selectAllPending_ = true;
    // What the user types before the select-all comes (keys that waited while the field was made or given
    // the focus) marks the field as edited: it is not selected then, or the next key would replace it.
    textField->DiscardEdits();
    // Once the focus change has been served (the toolkit sets its own selection on focus), before
    // the next input.
    CallAfter(&LvTextCtrl::selectAllAfterFocus);
    // Watches the focus across the application, so that a focus move out of the panel ends the
    // edit through onGlobalEvent.
    GlobalEventCatcher::connectGlobal(this, wxEVT_SET_FOCUS, false);
}

void LvTextCtrl::selectAllAfterFocus()
{
    // Runs once per focus change: every exit below clears the flag, except the one that waits for
    // the mouse release.
    if (!selectAllPending_)
        return;
    if (!isFocusInside(wxWindow::FindFocus())) {
        selectAllPending_ = false;
        GlobalEventCatcher::disconnectGlobal(this, wxEVT_LEFT_UP);
        return;
    }
    // A click brought the focus: its release places the caret, so the select-all waits for it.
    if (wxGetMouseState().LeftIsDown()) {
        GlobalEventCatcher::connectGlobal(this, wxEVT_LEFT_UP, false);
        return;
    }
    selectAllPending_ = false;
    // Text typed since DiscardEdits in onChildFocus is left unselected.
    if (textField->IsModified())
        return;
    long from = 0, to = 0;
    textField->GetSelection(&from, &to);
    // A selection already made is kept; only a bare caret is turned into select-all.
    if (from == to)
        textField->SelectAll();
}

void LvTextCtrl::onPaint(wxPaintEvent& /*event*/)
{
    // Filled without an outline: a rectangle drawn with a pen leaves its last row and column of device
    // pixels unpainted at a scale factor of 2 (a dark mark in the margin before the field).
    wxBufferedPaintDC dc(this);
    dc.SetBrush(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
}

// ---------------------------------------------------------------------------------------------

LvNumberCtrl::LvNumberCtrl(wxWindow* parent, int id, int value, int width, int height)
    : LvTextCtrl(parent, id, "0", width, height, *wxWHITE, wxTE_RIGHT)
{
    // The field is built with the text "0", then shows the formatted value without a text event.
    setValue(value);
    textField->SetValidator(wxTextValidator(wxFILTER_NUMERIC));
    // Leaving the native field clamps the value and ends the edit directly, besides the global
    // focus watch.
    textField->Bind(wxEVT_KILL_FOCUS, &LvNumberCtrl::onKillFocus, this);
}

void LvNumberCtrl::setValue(int value)
{
    // With the default "%02d", 7 shows as "07" and -3 as "-3".
    textField->ChangeValue(wxString::Format(format_, value));
}

int LvNumberCtrl::parseNumber(const wxString& text)
{
    return static_cast<int>(readDecimalClamped(text, INT_MIN, INT_MAX));
}

int LvNumberCtrl::getValue() const
{
    return parseNumber(textField->GetValue());
}

void LvNumberCtrl::setRange(int min, int max)
{
    minimum_ = min;
    maximum_ = max;
}

void LvNumberCtrl::setFormat(const wxString& newFormat)
{
    // The value is read in the old format before the switch, then shown again in the new one.
    const int v = getValue();
    format_ = newFormat;
    setValue(v);
}

void LvNumberCtrl::clampToRange()
{
    const int v = getValue();
    if (v < minimum_)
        setValue(minimum_);
    else if (v > maximum_)
        setValue(maximum_);
}

void LvNumberCtrl::onText(wxCommandEvent& event)
{
    if (!trackEdit(event))
        return;
    int v = getValue();
    // While typing, only values below min(minimum, 0) are corrected. In a 10..99 field, typing "5"
    // on the way to 50 is not cut short; clampToRange enforces 10 later.
    const int lower = std::min(minimum_, 0);
    if (v < lower) {
        setValue(lower);
        v = lower;
    }
    // The maximum is enforced at once: in a 0..100 field, typing 150 shows 100. ChangeValue sends
    // no text event, so this does not re-enter onText.
    if (v > maximum_)
        setValue(maximum_);
    event.Skip();
}

void LvNumberCtrl::endEdit()
{
    // The value is clamped before the base class queues its notice, so whoever handles the notice
    // reads an in-range value.
    clampToRange();
    LvTextCtrl::endEdit();
}

void LvNumberCtrl::onKillFocus(wxFocusEvent& event)
{
    // Clamped first, so that the notice queued by onLeave is read against an in-range value.
    clampToRange();
    onLeave();
    // Let the native field finish its own focus handling (caret, selection).
    event.Skip();
}
