#pragma once
// The first-start language dialog: a borderless dialog without a parent (so it stays on top and has
// no task-bar entry) with a fixed bilingual prompt, the program's logo and one button per language
// under the language's own name. It uses no translation key, as it is shown before any translation
// is loaded. Only a language button ends it; Escape, a close request, clicks outside and the pointer
// moving away change nothing. Shown before the main window exists, it stands above every window and
// takes the keyboard focus when it appears (as every dialog that asks, see LvDialog): the first
// language's button has it, Tab moves on, Return chooses.
#include <map>

#include "widgets/dialogs/LvDialog.h"

class LvButton;
class wxBoxSizer;

class LanguageDlg : public LvDialog {
public:
    LanguageDlg();
    ~LanguageDlg() override;

    // The code of the language button that ended the dialog; empty while none has.
    wxString getLanguageCode() const;
    // Builds the dialog, shows it modally and destroys it; the code chosen, or an empty text when the
    // dialog ended without a choice (then nothing is to be stored).
    static wxString ask();

    // The dialog is left only by choosing a language.
    void cancel() override {}
    void drawBackground(wxDC& dc) override;

    void createContent();
    void addLanguageButtons();
    LvButton* addLanguageButton(int id, const wxString& code, const wxString& nativeName);

private:
    void onLanguageButton(wxCommandEvent& event);
    void onEraseBackground(wxEraseEvent&) {}

    int chosenId_ = -1;
    std::map<int, wxString> languageCodes_;
    wxBoxSizer* contentSizer_ = nullptr;
    int buttonGap_ = 10;
    int verticalMargin_ = 23;
    int horizontalMargin_ = 23;
    wxBitmap logo_;
};
