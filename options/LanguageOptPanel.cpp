/*
 * Builds the language page and carries its one setting between the drop-down and prefsStore. The
 * drop-down lists the names from languages() and starts at the name for the stored LANGUAGE code.
 * A choice maps the name back to its code, stores it and shows a notice that it applies after a
 * restart. Store changes to LANGUAGE come back through preferenceChanged, which moves the
 * drop-down to the matching name.
 */
#include "options/LanguageOptPanel.h"

#include <wx/sizer.h>

#include "core/PreferenceKeys.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "options/OptionUtil.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/MessageDlg.h"

using OptionUtil::tr;

std::vector<std::pair<wxString, wxString>> LanguageOptPanel::languages()
{
    // This array fixes the order shown; a code here that LANGUAGE_CODES lacks adds no entry, and a
    // code listed twice there adds two.
    static const char* order[] = {"de", "en", "es", "fr", "it", "nl", "pl", "pt", "ru", "fa", "bo"};
    std::vector<std::pair<wxString, wxString>> list;
    for (const char* code : order) {
        for (size_t i = 0; i < LANGUAGE_CODES.size(); ++i)
            if (LANGUAGE_CODES[i] == code)
                list.emplace_back(LANGUAGE_CODES[i], LANGUAGE_NAMES[i]);
    }
    return list;
}

wxString LanguageOptPanel::nameForCode(const wxString& code)
{
    for (const auto& entry : languages())
        if (entry.first == code)
            return entry.second;
    // Every code without an entry in languages() ends here, so the drop-down always starts at a
    // name from its own list or the English one.
    return LANGUAGE_NAME_EN;
}

wxString LanguageOptPanel::codeForName(const wxString& name)
{
    for (const auto& entry : languages())
        if (entry.second == name)
            return entry.first;
    return LANGUAGE_CODE_EN;
}

LanguageOptPanel::LanguageOptPanel(wxWindow* parent) : OptionPanel(parent, wxID_ANY, wxString())
{
    setTitle(tr("LANGUAGE_PANEL_TITLE"));
    wxArrayString choices;
    for (const auto& entry : languages())
        choices.Add(entry.second);
    // Without a store the preset is whatever nameForCode gives for an empty code.
    const wxString preset = nameForCode(prefsStore ? prefsStore->getString(LANGUAGE) : wxString());
    languageChoice_ = new DropDownCtrl(this, kChoiceId, preset, choices, wxDefaultPosition, wxSize(200, 24));
    contentSizer()->Add(languageChoice_, 1, wxEXPAND | wxTOP, 20);
    Fit();
    Bind(wxEVT_TEXT, &LanguageOptPanel::onLanguageChosen, this, kChoiceId);
    addNavigable(languageChoice_->getTextCtrl());
    if (prefsStore)
        prefsStore->addObserver(this, LANGUAGE, false);
}

LanguageOptPanel::~LanguageOptPanel()
{
    if (prefsStore)
        prefsStore->removeObserver(this);
}

void LanguageOptPanel::preferenceChanged(const wxString&, int)
{
    const wxString shown = nameForCode(prefsStore ? prefsStore->getString(LANGUAGE) : wxString());
    // Compared first, so a name already shown is not set on the control again.
    if (languageChoice_->getValue() != shown)
        languageChoice_->setValue(shown);
}

void LanguageOptPanel::onLanguageChosen(wxCommandEvent&)
{
    if (prefsStore)
        prefsStore->setString(LANGUAGE, codeForName(languageChoice_->getValue()));
    MessageDlg* box = MessageDlg::createOkOnMainFrame(tr("CHANGE_AFTER_RESTART"));
    box->showModal();
    box->Destroy();
    // Repaints the whole page, background included, once the modal notice is gone.
    Refresh(true);
}
