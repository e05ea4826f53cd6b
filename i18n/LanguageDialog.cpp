/*
 * Builds and runs the first-start language dialog. The constructor draws the logo into logo_ and
 * calls createContent, which lays out the prompt and one button per language. Each button records
 * its id and code in languageCodes_ and sends its clicks to onLanguageButton. A click stores that
 * id in chosenId_ and ends the modal loop, and getLanguageCode maps the id back to a code. ask
 * runs these steps and reads the code before it destroys the dialog.
 */
#include "i18n/LanguageDialog.h"

#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include "core/SharedConstants.h"
#include "widgets/LvButton.h"
#include "widgets/LvLabel.h"

namespace {
// The program's logo: the family's short name in white on an orange square, 100 x 100.
wxBitmap makeLogo()
{
    wxBitmap logo(100, 100, 24);
    wxMemoryDC dc(logo);
    const wxColour orange(255, 114, 1);
    dc.SetBackground(wxBrush(orange));
    dc.Clear();
    dc.SetTextForeground(*wxWHITE);
    wxFont big(wxFontInfo(44).Family(wxFONTFAMILY_SWISS).Bold());
    dc.SetFont(big);
    const wxString mark = "V";
    wxSize extent = dc.GetTextExtent(mark);
    // Centres the text horizontally with x = (100 - width) / 2, so a mark 30 px wide starts at 35.
    dc.DrawText(mark, (100 - extent.x) / 2, 14);
    wxFont small(wxFontInfo(11).Family(wxFONTFAMILY_SWISS).Bold());
    dc.SetFont(small);
    const wxString name = "velloro";
    extent = dc.GetTextExtent(name);
    dc.DrawText(name, (100 - extent.x) / 2, 74);
    return logo;
}

struct LanguageButton {
    int id;
    const wxString& code;
    const wxString& name;
};
}  // namespace

LanguageDlg::LanguageDlg() : LvDialog(nullptr, wxDefaultPosition, wxSize(440, 462))
{
    // No title bar shows it; the window list of the desktop and its window manager do.
    SetTitle(wxString::FromUTF8("Please choose your language / Bitte wählen Sie ihre Sprache"));
    disableCloseOnClickOutside();
    disableCloseOnMouseLeave();
    setFrameLineVisible(false);
    logo_ = makeLogo();
    Bind(wxEVT_ERASE_BACKGROUND, &LanguageDlg::onEraseBackground, this);
    createContent();
    endModal();
}

LanguageDlg::~LanguageDlg() = default;

void LanguageDlg::createContent()
{
    chosenId_ = -1;
    *getFocusRing() = FocusRing();
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    contentSizer_ = new wxBoxSizer(wxVERTICAL);

    auto* prompt = new LvLabel(this, wxString::FromUTF8("Please choose your language:\nBitte wählen Sie ihre Sprache:"));
    prompt->SetForegroundColour(FIELD_TEXT_COLOUR);

    contentSizer_->Add(verticalMargin_, verticalMargin_);
    contentSizer_->Add(prompt, 0, wxEXPAND, 0);
    // Every button is preceded by a gap of buttonGap_, so the space above the first button totals
    // (23 - 10) + 10 = 23, the same as the margin above the prompt.
    contentSizer_->Add(verticalMargin_ - buttonGap_, verticalMargin_ - buttonGap_);
    addLanguageButtons();
    contentSizer_->Add(verticalMargin_, verticalMargin_);

    // Reserves a square of 2 * 23 + 100 = 146 px on the left, which keeps the 100 px logo clear of
    // the prompt and the buttons.
    outer->Add(2 * horizontalMargin_ + 100, 2 * horizontalMargin_ + 100);
    outer->Add(contentSizer_, 1, wxEXPAND);
    outer->Add(horizontalMargin_, horizontalMargin_);
    SetSizer(outer, true);
    Layout();
    centreOn(nullptr);
}

void LanguageDlg::addLanguageButtons()
{
    const LanguageButton buttons[] = {
        {214, LANGUAGE_CODE_DE, LANGUAGE_NAME_DE}, {215, LANGUAGE_CODE_EN, LANGUAGE_NAME_EN},
        {218, LANGUAGE_CODE_ES, LANGUAGE_NAME_ES}, {217, LANGUAGE_CODE_FR, LANGUAGE_NAME_FR},
        {223, LANGUAGE_CODE_IT, LANGUAGE_NAME_IT}, {222, LANGUAGE_CODE_NL, LANGUAGE_NAME_NL},
        {219, LANGUAGE_CODE_PL, LANGUAGE_NAME_PL}, {220, LANGUAGE_CODE_PT, LANGUAGE_NAME_PT},
        {224, LANGUAGE_CODE_RU, LANGUAGE_NAME_RU}, {216, LANGUAGE_CODE_FA, LANGUAGE_NAME_FA},
        {221, LANGUAGE_CODE_BO, LANGUAGE_NAME_BO},
    };
    bool first = true;
    for (const LanguageButton& b : buttons) {
        LvButton* button = addLanguageButton(b.id, b.code, b.name);
        if (first) {
            button->SetFocus();
            first = false;
        }
    }
}

LvButton* LanguageDlg::addLanguageButton(int id, const wxString& code, const wxString& nativeName)
{
    // emplace keeps any existing entry, so a repeated id would keep the first code it was given.
    languageCodes_.emplace(id, code);
    auto* button = new LvButton(this, id, wxDefaultPosition, wxSize(-1, 24), wxString());
    button->setLabel(nativeName);
    button->setBorderWidth(2);
    button->setFocusBorderColour(ORANGE_COLOUR);
    contentSizer_->Add(buttonGap_, buttonGap_);
    contentSizer_->Add(button, 0, wxEXPAND, 0);
    getFocusRing()->add(button);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &LanguageDlg::onLanguageButton, this, id);
    return button;
}

void LanguageDlg::onLanguageButton(wxCommandEvent& event)
{
    chosenId_ = event.GetId();
    endModal();
}

wxString LanguageDlg::getLanguageCode() const
{
    const auto it = languageCodes_.find(chosenId_);
    return it == languageCodes_.end() ? wxString() : it->second;
}

void LanguageDlg::drawBackground(wxDC& dc)
{
    LvDialog::drawBackground(dc);
    // Drawn after the base background so it lies on top, at (140 - 100) / 2 = 20 px from the left
    // and 20 px from the top.
    dc.DrawBitmap(logo_, (140 - logo_.GetWidth()) / 2, 20, true);
}

wxString LanguageDlg::ask()
{
    // The dialog is created on the heap and released with Destroy. The code is copied out before
    // Destroy is called, because the map must not be read after that.
    auto* dialog = new LanguageDlg();
    dialog->showModal();
    const wxString code = dialog->getLanguageCode();
    dialog->Destroy();
    return code;
}
