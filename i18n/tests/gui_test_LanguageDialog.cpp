// The first-start language dialog, driven with real input, and its gallery shot.
#include <gtest/gtest.h>

#include "core/SharedConstants.h"
#include "i18n/LanguageDialog.h"
#include "i18n/Translations.h"
#include "widgets/LvLabel.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "widgets/LvButton.h"
#include "widgets/dialogs/tests/DialogTestSupport.h"

#include <functional>

#include <pango/pangocairo.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/fontutil.h>
#include <wx/panel.h>
#include <wx/sizer.h>

using namespace dialogtest;
namespace drv = velloro::test;

namespace {

class LanguageDialogTest : public MainFrameTest {};

// Runs the script once the dialog is on the screen with the keyboard focus in it, from the dialog's own
// modal loop: input the script sends is served by that loop once the script returns (drv::drain()
// serves it before).
class WhenShown {
public:
    WhenShown(LvDialog* dialog, std::function<void()> script)
        : watch_([dialog](wxTopLevelWindow* window) { return window == dialog; },
                 [dialog, script](wxTopLevelWindow*) {
                     if (drv::waitUntil([dialog] { return dialog->IsActive() && drv::hasFocusIn(dialog); }, 10000,
                                        "the language dialog has the keyboard focus"))
                         script();
                     else
                         dialog->endModal();  // the failure is told; the test goes on
                 })
    {
    }
    bool done() const { return watch_.done(); }

private:
    drv::OnWindowShown watch_;
};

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
    {
        WhenShown script(dialog, [&] {
            drv::key(WXK_ESCAPE);
            dialog->Close();
            drv::clickAt(wxPoint(5, 5));
            drv::drain();
            stillOpen = dialog->IsShown();
            drv::key(WXK_RETURN);
        });
        EXPECT_EQ(dialog->showModal(), -1);
        EXPECT_TRUE(script.done());
    }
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
    {
        WhenShown script(second, [&] {
            drv::key(WXK_TAB, wxMOD_SHIFT);
            drv::drain();
            wrapped = wxWindow::FindFocus() == tibetan;
            drv::click(persian);
        });
        second->showModal();
        EXPECT_TRUE(script.done());
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(second->getLanguageCode(), "fa");
    second->Destroy();
}

TEST_F(LanguageDialogTest, EndedWithoutAChoiceGivesNoLanguage)
{
    auto* dialog = new LanguageDlg();
    WhenShown script(dialog, [&] { dialog->endModal(); });
    EXPECT_EQ(dialog->showModal(), -1);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(dialog->getLanguageCode(), "");
    dialog->Destroy();
}

TEST_F(LanguageDialogTest, GalleryShot)
{
    auto* language = new LanguageDlg();
    language->Show(true);
    ASSERT_TRUE(drv::waitUntil([language] { return drv::isMapped(language); }, 10000, "the language dialog is shown"));
    EXPECT_TRUE(saveShot(language, velloro::test::galleryDir("dialogs"), "language-dialog"));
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
    ASSERT_TRUE(drv::waitUntil([window] { return drv::isMapped(window); }, 10000, "the labels' window is shown"));
    drv::drain();
    window->Update();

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
    EXPECT_TRUE(saveShot(window, velloro::test::galleryDir("dialogs"), "persian-tibetan-labels"));
    window->Destroy();
}

}  // namespace
