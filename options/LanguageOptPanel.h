#pragma once
// The language page: one drop-down of the eleven interface languages under their native names. A
// choice stores its code under LANGUAGE; the new language takes effect at the next start, which the
// user is told. GUI thread only.
#include <map>
#include <utility>
#include <vector>

#include "core/Preferences.h"
#include "options/OptionPanel.h"

class DropDownCtrl;

class LanguageOptPanel : public OptionPanel, public PreferenceObserver {
public:
    static constexpr int kChoiceId = 191;

    explicit LanguageOptPanel(wxWindow* parent);
    ~LanguageOptPanel() override;
    // The list follows LANGUAGE as stored.
    void preferenceChanged(const wxString& key, int kind) override;

    // (code, native name) in the order shown: de, en, es, fr, it, nl, pl, pt, ru, fa, bo.
    static std::vector<std::pair<wxString, wxString>> languages();
    // The name shown for a stored code: its native name, "English" for NONE or an unknown code.
    static wxString nameForCode(const wxString& code);
    // The code stored for a chosen name: "en" for a name that is not in the list.
    static wxString codeForName(const wxString& name);

    DropDownCtrl* languageChoice() const { return languageChoice_; }

private:
    void onLanguageChosen(wxCommandEvent& event);

    DropDownCtrl* languageChoice_ = nullptr;
};
