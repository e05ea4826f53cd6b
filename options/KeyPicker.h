#pragma once
// The field in which the user sets the hotkey of one action: it shows the action's hotkey; a click (or
// the keyboard focus arriving) turns it orange and makes it listen; releasing the key of a combination
// checks it and writes it into the hotkey store under the action key, asking first when another
// action that can give it up (one with a picker, or a speaker) holds it. Delete clears the hotkey,
// Escape gives up, Tab moves on to the next field, which listens then. While a field listens the
// system-wide grabs are let go, so that their keys reach it too. Alt with a keypad digit is refused
// with its reason. It observes its action key, so changes made elsewhere show at once.
// GUI thread only.
#include <set>

#include <wx/textctrl.h>

#include "core/GlobalEventCatcher.h"
#include "core/Preferences.h"
#include "widgets/MouseSavePanel.h"

class KeyPicker : public MouseSavePanel, public GlobalEventCatcher, public PreferenceObserver {
public:
    KeyPicker(wxWindow* parent, const wxString& hotkeyKey, const wxPoint& position, const wxSize& size, int id);
    ~KeyPicker() override;

    void startCapture();
    // Ends a running capture; harmless without one.
    void cancelCapture();
    bool isCapturing() const { return capturing_; }
    const wxString& hotkeyKey() const { return hotkeyKey_; }
    wxTextCtrl* textCtrl() const { return textCtrl_; }

    // Starts a capture when enabled; never takes the focus otherwise.
    void SetFocus() override;
    bool SetBackgroundColour(const wxColour& colour) override;
    // The picker's own flag and look; the window keeps receiving mouse events.
    bool Enable(bool enable = true) override;
    bool IsEnabled() const { return enabled_; }

    bool onGlobalEvent(wxEvent& event) override;
    void preferenceChanged(const wxString& key, int kind) override;

    // The action keys for which a picker was made (they may give up a combination to another picker).
    static std::set<wxString>& pickerKeys();
    // Whether a combination may be a hotkey at all (plain letters and the editing keys may not).
    static bool isCandidate(int code, bool ctrl, bool shift, bool alt, bool meta);

private:
    void showHotkey();
    // Lays the field's page out after the event, once for every field that asked in it.
    void relayoutSoon();
    void setColours(const wxColour& colour);
    void takeCombination(const wxKeyEvent& event);
    void onFieldFocus(wxFocusEvent& event);
    void onMouse(wxMouseEvent& event);
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}

    wxTextCtrl* textCtrl_ = nullptr;
    bool capturing_ = false;
    bool keyDownSeen_ = false;
    bool enabled_ = true;
    wxString hotkeyKey_;
    wxColour normalColour_{255, 255, 255};
};
