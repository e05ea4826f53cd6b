// The first-start language dialog, driven with real input, and its gallery shot.
#include <gtest/gtest.h>

#include "core/SharedConstants.h"
#include "i18n/LanguageDialog.h"
#include "i18n/Translations.h"
#include "widgets/LvLabel.h"
#include "testsupport/TestSupport.h"
#include "widgets/LvButton.h"
#include "widgets/dialogs/tests/DialogTestSupport.h"

#include <pango/pangocairo.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/fontutil.h>
#include <wx/panel.h>
#include <wx/sizer.h>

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

// Glyphs the toolkit's text rendering has no font for (it would draw empty boxes in their place).
int missingGlyphs(const wxFont& font, const wxString& text)
{
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font.GetNativeFontInfo()->description);
    pango_layout_set_text(layout, text.utf8_str(), -1);
    const int missing = pango_layout_get_unknown_glyphs_count(layout);
    g_object_unref(layout);
    g_object_unref(context);
    return missing;
}

// Right-to-left Persian and Tibetan texts in the program's labels: every glyph has a font and ink lands on screen.
TEST_F(LanguageDialogTest, PersianAndTibetanLabelsRender)
{
    auto* window = new wxFrame(nullptr, wxID_ANY, "scripts", wxDefaultPosition, wxSize(520, 160));
    auto* panel = new wxPanel(window);
    const wxColour background(40, 40, 40);
    panel->SetBackgroundColour(background);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    std::vector<LvLabel*> labels;
    for (StringMap (*fill)() : {fillPersianTexts, fillTibetanTexts}) {
        const StringMap table = fill();
        for (const char* key : {"SAVE_CHANGES", "LOAD_LABEL"}) {
            auto* label = new LvLabel(panel, table.find(key)->second);
            sizer->Add(label, 0, wxALL, 6);
            labels.push_back(label);
        }
    }
    panel->SetSizer(sizer);
    window->Show();
    waitMapped(window);
    runLoopFor(200);

    // The probe does see a missing glyph (a private-use character no font carries).
    EXPECT_GT(missingGlyphs(labels[0]->GetFont(), wxString(L"\uE000\uE001")), 0);
    for (LvLabel* label : labels) {
        EXPECT_EQ(missingGlyphs(label->GetFont(), label->getFullText()), 0) << label->getFullText();
        // Ink: a good share of the label's pixels differ from the background.
        wxClientDC screen(label);
        const wxSize size = label->GetClientSize();
        wxBitmap bitmap(size);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        memory.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        int ink = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                ink += image.GetRed(x, y) > 120 ? 1 : 0;
        EXPECT_GT(ink, 20) << label->getFullText();
    }
    EXPECT_TRUE(saveShot(window, VELLORO_GALLERY_DIR, "persian-tibetan-labels"));
    window->Destroy();
}

}  // namespace
