// The first-start language dialog, driven with real input, and its gallery shot.
#include <gtest/gtest.h>

#include "core/SharedConstants.h"
#include "i18n/LanguageDialog.h"
#include "testsupport/TestSupport.h"
#include "widgets/LvButton.h"
#include "widgets/dialogs/tests/DialogTestSupport.h"

using namespace dialogtest;
using velloro::test::runLoopFor;

namespace {

class LanguageDialogTest : public MainFrameTest {};

TEST_F(LanguageDialogTest, OffersElevenLanguagesAndOnlyAChoiceEndsIt)
{
    auto* dialog = new LanguageDlg();
    std::vector<wxString> labels;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* b = dynamic_cast<LvButton*>(child))
            labels.push_back(b->getLabel());
    const std::vector<wxString> expected = {LANGUAGE_NAME_DE, LANGUAGE_NAME_EN, LANGUAGE_NAME_ES, LANGUAGE_NAME_FR,
                                            LANGUAGE_NAME_IT, LANGUAGE_NAME_NL, LANGUAGE_NAME_PL, LANGUAGE_NAME_PT,
                                            LANGUAGE_NAME_RU, LANGUAGE_NAME_FA, LANGUAGE_NAME_BO};
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(dialog->GetSize(), wxSize(440, 462));
    EXPECT_EQ(dialog->getLanguageCode(), "");

    // Escape, a close request and a click outside leave it open; Enter chooses the focused "Deutsch".
    bool stillOpen = false;
    EXPECT_EQ(showModalWith(dialog, [&] {
                  pressKey(WXK_ESCAPE);
                  dialog->Close();
                  clickAt(wxPoint(5, 5));
                  runLoopFor(100);
                  stillOpen = dialog->IsShown();
                  pressKey(WXK_RETURN);
              }),
              -1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialog->getLanguageCode(), "de");
    dialog->Destroy();

    // A click on another button, after Shift+Tab wrapped around to the last one.
    auto* second = new LanguageDlg();
    LvButton* persian = nullptr;
    LvButton* tibetan = nullptr;
    for (wxWindow* child : second->GetChildren()) {
        if (child->GetId() == 216)
            persian = dynamic_cast<LvButton*>(child);
        if (child->GetId() == 221)
            tibetan = dynamic_cast<LvButton*>(child);
    }
    bool wrapped = false;
    showModalWith(second, [&] {
        pressKey(WXK_TAB, wxMOD_SHIFT);
        wrapped = wxWindow::FindFocus() == tibetan;
        clickWindow(persian);
    });
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(second->getLanguageCode(), "fa");
    second->Destroy();
}

TEST_F(LanguageDialogTest, EndedWithoutAChoiceGivesNoLanguage)
{
    auto* dialog = new LanguageDlg();
    EXPECT_EQ(showModalWith(dialog, [&] { dialog->endModal(); }), -1);
    EXPECT_EQ(dialog->getLanguageCode(), "");
    dialog->Destroy();
}

TEST_F(LanguageDialogTest, GalleryShot)
{
    auto* language = new LanguageDlg();
    language->Show(true);
    waitMapped(language);
    EXPECT_TRUE(saveShot(language, VELLORO_GALLERY_DIR, "language-dialog"));
    language->Show(false);
    language->Destroy();
}

}  // namespace
