#pragma once
// The information page ("Info and Help"): the program's version and the playback back end in use, the
// manual and the online help (opened in the browser), the support mail (composed by the main window,
// which receives the click of id 242), and the reset of all settings to their defaults after a
// question, with a summary of what a reset keeps. GUI thread only.
#include "options/OptionPanel.h"

class HotkeyResetter;
class LvButton;
class LvLabel;

class InfoOptPanel : public OptionPanel {
public:
    enum Ids { MANUAL_ID = 240, HELP_ID = 241, MAIL_ID = 242, RESET_ID = 243 };

    // hotkeyPage: the page whose reset puts the hotkeys back first; none resets the hotkey store plainly.
    InfoOptPanel(wxWindow* parent, HotkeyResetter* hotkeyPage);

    void setPlayerName(const wxString& name);
    // "Used player: VLC" from the translated label (whatever its trailing colon and blanks) and a name.
    static wxString playerLine(const wxString& label, const wxString& name);

    LvLabel* versionLabel() const { return versionLabel_; }
    LvLabel* playerLabel() const { return playerLabel_; }
    LvButton* button(int id) const;

private:
    void onButton(wxCommandEvent& event);
    void resetSettings();

    LvLabel* versionLabel_ = nullptr;
    LvLabel* playerLabel_ = nullptr;
    wxString playerName_;
    HotkeyResetter* hotkeyPage_ = nullptr;
    LvButton* buttons_[4] = {};
};
