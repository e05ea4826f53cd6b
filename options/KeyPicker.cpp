#include "options/KeyPicker.h"

#include <algorithm>
#include <vector>

#include <wx/app.h>
#include <wx/weakref.h>

#include <wx/dcbuffer.h>
#include <wx/sizer.h>

#include "core/AppFonts.h"
#include "core/GuiUtil.h"
#include "core/HotkeyKeys.h"
#include "core/Stores.h"
#include "input/GlobalHotkeys.h"
#include "input/Hotkeys.h"
#include "widgets/dialogs/DialogStores.h"
#include "widgets/dialogs/MessageDlg.h"

namespace {
const wxColour kCaptureColour(247, 107, 50);
const wxColour kDisabledColour(200, 200, 200);
const wxColour kTextColour(29, 29, 29);

std::vector<wxEventType> captureTypes()
{
    return {wxEVT_KEY_DOWN, wxEVT_KEY_UP, wxEVT_SET_FOCUS};
}
}  // namespace

std::set<wxString>& KeyPicker::pickerKeys()
{
    static std::set<wxString> keys;
    return keys;
}

bool KeyPicker::isCandidate(int code, bool ctrl, bool shift, bool alt, bool meta)
{
    return isHotkeyCandidate(code, ctrl, shift, alt, meta);
}

KeyPicker::KeyPicker(wxWindow* parent, const wxString& hotkeyKey, const wxPoint& position, const wxSize& size, int id)
    : MouseSavePanel(parent, id, position, size), hotkeyKey_(hotkeyKey)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(size);
    textCtrl_ = new wxTextCtrl(this, wxID_ANY, hotkeyDisplayText(hotkeyKey), wxDefaultPosition, wxSize(size.x, -1),
                               wxTE_READONLY | wxNO_BORDER, wxDefaultValidator, "text");
    pickerKeys().insert(hotkeyKey);
    textCtrl_->SetToolTip(textCtrl_->GetValue());
    if (AppFonts::controlFont.IsOk())
        textCtrl_->SetFont(AppFonts::controlFont);
    textCtrl_->SetForegroundColour(kTextColour);
    textCtrl_->SetBackgroundColour(normalColour_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(6, 6);
    sizer->Add(textCtrl_, 0, wxEXPAND);
    SetSizer(sizer);
    for (wxEventType type : std::vector<wxEventType>{wxEVT_LEFT_UP, wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK})
        GuiUtil::connectRecursive(this, this, wxID_ANY, type, wxMouseEventHandler(KeyPicker::onMouse));
    if (hotkeyStore)
        hotkeyStore->addObserver(this, hotkeyKey_, false);
    textCtrl_->Bind(wxEVT_SET_FOCUS, &KeyPicker::onFieldFocus, this);
    Bind(wxEVT_PAINT, &KeyPicker::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &KeyPicker::onEraseBackground, this);
    wxPanel::SetBackgroundColour(normalColour_);
    Layout();
}

KeyPicker::~KeyPicker()
{
    if (capturing_)
        resumeGlobalHotkeys();
    if (hotkeyStore)
        hotkeyStore->removeObserver(this);
}

void KeyPicker::showHotkey()
{
    const wxString text = hotkeyStore ? hotkeyDisplayText(hotkeyKey_) : wxString();
    if (textCtrl_->GetValue() != text)
        textCtrl_->ChangeValue(text);
    textCtrl_->SetToolTip(text);
}

void KeyPicker::setColours(const wxColour& colour)
{
    wxPanel::SetBackgroundColour(colour);
    textCtrl_->SetBackgroundColour(colour);
    Refresh();
}

void KeyPicker::startCapture()
{
    // The system-wide grabs would take their five keys away from the field: let go while it listens.
    if (!capturing_)
        suspendGlobalHotkeys();
    capturing_ = true;
    for (wxEventType type : captureTypes())
        connectGlobal(this, type, true);
    setColours(kCaptureColour);
    wxWindow* focus = wxWindow::FindFocus();
    if (focus && !GuiUtil::isAncestorOf(this, focus)) {
        if (auto* other = dynamic_cast<KeyPicker*>(focus))
            other->cancelCapture();
        else if (auto* owner = dynamic_cast<KeyPicker*>(focus->GetParent()))
            owner->cancelCapture();
    }
    wxPanel::SetFocus();
    Refresh();
}

void KeyPicker::cancelCapture()
{
    for (wxEventType type : captureTypes())
        disconnectGlobal(this, type);
    if (capturing_)
        resumeGlobalHotkeys();
    capturing_ = false;
    keyDownSeen_ = false;
    setColours(enabled_ ? normalColour_ : kDisabledColour);
    showHotkey();
}

void KeyPicker::SetFocus()
{
    if (enabled_)
        startCapture();
}

bool KeyPicker::SetBackgroundColour(const wxColour& colour)
{
    bool changed = false;
    if (textCtrl_ && textCtrl_->GetBackgroundColour() == normalColour_) {
        changed = GetBackgroundColour() != colour || textCtrl_->GetBackgroundColour() != colour;
        setColours(colour);
    }
    normalColour_ = colour;
    return changed;
}

bool KeyPicker::Enable(bool enable)
{
    if (enable == enabled_)
        return false;
    enabled_ = enable;
    // A picker switched off while it listens lets the keyboard go at once.
    if (!enable && capturing_)
        cancelCapture();
    setColours(enable ? normalColour_ : kDisabledColour);
    return true;
}

bool KeyPicker::onGlobalEvent(wxEvent& event)
{
    if (!capturing_ || !enabled_)
        return false;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SET_FOCUS) {
        if (GuiUtil::isAncestorOf(this, wxWindow::FindFocus()))
            return false;
        cancelCapture();
        return true;
    }
    auto& key = static_cast<wxKeyEvent&>(event);
    if (type == wxEVT_KEY_DOWN)
        keyDownSeen_ = true;
    else if (!keyDownSeen_)
        return false;
    const int code = hotkeyEventCode(key);  // keys of a non-Latin layout by their Latin meaning
    if (code == WXK_TAB)
        return true;
    if (code == WXK_ESCAPE) {
        cancelCapture();
        return true;
    }
    if (code == WXK_DELETE) {
        if (hotkeyStore)
            hotkeyStore->setCString(hotkeyKey_, L"");
        cancelCapture();
        return true;
    }
    if (type == wxEVT_KEY_DOWN || keyName(code).empty())
        return false;
    takeCombination(key);
    return false;
}

void KeyPicker::takeCombination(const wxKeyEvent& event)
{
    const int code = hotkeyEventCode(event);
    wxString prefix;
    const wxString display = hotkeyString(code, event.ControlDown(), event.ShiftDown(), event.AltDown(), prefix);
    const wxString text = prefix + wxString::Format("%d", code);
    const wxString ownerName = hotkeyOwnerLabel(text);
    cancelCapture();
    if (typesAltCode(code, event.ControlDown(), event.AltDown())) {
        // It could never fire: the keys type a character by its number.
        MessageDlg::showMessage(GetParent(), DialogStores::tr("HOTKEY_ALT_KEYPAD"), wxString());
        SetFocus();
        return;
    }
    if (!hotkeyStore || sameHotkey(hotkeyStore->getString(hotkeyKey_), text))
        return;
    if (!isHotkeyCandidate(event)) {
        MessageDlg::showMessage(GetParent(), DialogStores::tr("HOTKEY_UNAVAILABLE"), wxString());
        SetFocus();
        return;
    }
    if (ownerName.empty()) {
        hotkeyStore->setString(hotkeyKey_, text);
        return;
    }
    const wxString owner = hotkeyOwner(*hotkeyStore, text);  // the same keys in any word order
    if (pickerKeys().count(owner) || owner.Contains(SPEAKER_KEY_)) {
        const wxString question = wxString::Format(DialogStores::tr("ERROR_HOTKEY_IS_USED"), display, ownerName) +
                                  "\n" + DialogStores::tr("MOVE_HOTKEY_QUESTION");
        MessageDlg* box = MessageDlg::createYesNo(this, question);
        if (box->showModal() == MessageDlg::ID_YES) {
            hotkeyStore->setCString(owner, L"");
            hotkeyStore->setString(hotkeyKey_, text);
        }
        box->Destroy();
        return;
    }
    MessageDlg::showMessage(this, DialogStores::tr("HOTKEY_UNAVAILABLE"), wxString());
}

void KeyPicker::preferenceChanged(const wxString&, int kind)
{
    if (kind != 0 && kind != 1)
        return;
    const wxSize before = GetBestSize();
    showHotkey();
    textCtrl_->InvalidateBestSize();
    // A text that fits the field as the old one did moves nothing: no layout (a reset of every hotkey
    // changes dozens of fields at once).
    if (GetBestSize() != before)
        relayoutSoon();
}

void KeyPicker::relayoutSoon()
{
    // The fields whose size changed in one event lay out their page once, after the event.
    static std::vector<wxWeakRef<KeyPicker>> due;
    due.emplace_back(this);
    if (due.size() > 1 || !wxTheApp)
        return;
    wxTheApp->CallAfter([] {
        std::vector<wxWindow*> laidOut;
        auto layOut = [&laidOut](wxWindow* window) {
            if (!window || std::find(laidOut.begin(), laidOut.end(), window) != laidOut.end())
                return;
            laidOut.push_back(window);
            window->Layout();
        };
        const std::vector<wxWeakRef<KeyPicker>> pickers = std::move(due);
        due.clear();
        for (const wxWeakRef<KeyPicker>& picker : pickers) {
            if (!picker)
                continue;
            picker->Layout();
            // The field's page and the column holding it (see GuiUtil::relayoutParents).
            wxWindow* page = picker->GetParent();
            if (page && page->GetParent()) {
                layOut(page);
                if (page->GetParent()->GetParent())
                    layOut(page->GetParent());
            }
        }
        for (wxWindow* window : laidOut)
            window->Refresh(true);
    });
}

void KeyPicker::onFieldFocus(wxFocusEvent& event)
{
    event.Skip();
    // The keyboard focus arriving from another window of this one (Tab from the field before) makes the
    // field listen, as a click does. A click listens already by now; the focus coming back with the
    // window (after a message box, or from another program) does not make it listen: it comes from no
    // window, from another top-level window, or from the field itself, where it was when the window
    // lost it.
    wxWindow* from = event.GetWindow();
    if (capturing_ || !enabled_ || !from || wxGetTopLevelParent(from) != wxGetTopLevelParent(this) ||
        GuiUtil::isAncestorOf(this, from))
        return;
    startCapture();
}

void KeyPicker::onMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
        pressedInside = true;
        return;
    }
    if (!pressedInside)
        return;
    if (capturing_)
        cancelCapture();
    else
        SetFocus();
    Refresh();
    pressedInside = false;
}

void KeyPicker::onPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    const wxColour fill = enabled_ ? textCtrl_->GetBackgroundColour() : kDisabledColour;
    // Filled without an outline, to the last device pixel also at a scale factor of 2.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(GetClientRect());
    wxRect field = textCtrl_->GetRect();
    field.Inflate(5);
    const wxColour frame = capturing_ ? kCaptureColour : fill;
    dc.SetBrush(wxBrush(frame));
    dc.DrawRectangle(field);
}
