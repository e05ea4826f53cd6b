#pragma once
// The autosave page ("Automatic backup"): backups on or off, their interval (1 to 30 minutes), and the
// backup folder, which can be shown and changed. A new folder is created owner-only when missing,
// must be writable, and moves the crash guard's lock file at once; "prefs.pref" is then saved.
// GUI thread only.
#include "core/Preferences.h"
#include "options/OptionPanel.h"

class LvButton;
class LvCheckBox;
class LvNumberCtrl;
class LvSpinner;

class AutosaveOptPanel : public OptionPanel, public PreferenceObserver {
public:
    enum Ids { AUTOSAVE_ID = 124, INTERVAL_ID = 125, SHOW_FOLDER_ID = 184, CHANGE_FOLDER_ID = 185 };

    explicit AutosaveOptPanel(wxWindow* parent);
    ~AutosaveOptPanel() override;

    void preferenceChanged(const wxString& key, int kind) override;

    // Takes the folder as the new backup folder: creates it (owner-only) when missing, checks that it
    // can be written, moves the lock file and saves the preferences. False, with the message for the
    // user in error, when the folder cannot be used; nothing is changed then. The folder already in use
    // is accepted without doing anything.
    static bool adoptFolder(const wxString& folder, wxString& error);

    LvCheckBox* autosaveCheck() const { return autosaveCheck_; }
    LvNumberCtrl* intervalField() const { return intervalField_; }
    LvSpinner* intervalSpinner() const { return intervalSpinner_; }
    LvButton* showFolderButton() const { return showFolderButton_; }
    LvButton* changeFolderButton() const { return changeFolderButton_; }

private:
    void onCommand(wxCommandEvent& event);
    void chooseFolder();
    void applyEnabling();

    LvSpinner* intervalSpinner_ = nullptr;
    LvNumberCtrl* intervalField_ = nullptr;
    LvCheckBox* autosaveCheck_ = nullptr;
    LvButton* showFolderButton_ = nullptr;
    LvButton* changeFolderButton_ = nullptr;
};
