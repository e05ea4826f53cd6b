// The side bar with real events: the order of its pages, the places of pages registered from
// elsewhere, the keyboard ring through them, the close button and the focus on the first page.
#include "OptionsTestSupport.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "options/AutosaveOptPanel.h"
#include "options/HidingBar.h"
#include "options/InfoOptPanel.h"
#include "options/LanguageOptPanel.h"
#include "options/MediaOptPanel.h"
#include "options/OptionPanel.h"
#include "options/OptionServices.h"
#include "options/SpeakerOptPanel.h"
#include "transcript/LvRichTextCtrl.h"
#include "widgets/BitmapButton.h"
#include "widgets/LvButton.h"
#include "widgets/LvLabel.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/DropDownCtrl.h"

using namespace optionstest;

namespace {

// Stand-ins for the pages that other parts of the program register: one button each.
class FakeHotkeyPage : public OptionPanel, public HotkeyResetter {
public:
    explicit FakeHotkeyPage(wxWindow* parent) : OptionPanel(parent, wxID_ANY, "Hotkeys")
    {
        button = new LvButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, "hotkey");
        contentSizer()->Add(button, 0, wxEXPAND);
        addNavigable(button);
    }
    void resetHotkeysToDefaults() override { ++resets; }
    LvButton* button;
    int resets = 0;
};

class FakeFootSwitchPage : public OptionPanel, public FootSwitchHost {
public:
    FakeFootSwitchPage(wxWindow* parent, OptionSeparator* rule) : OptionPanel(parent, wxID_ANY, "Foot switch"), rule(rule)
    {
        button = new LvButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, "pedal");
        contentSizer()->Add(button, 0, wxEXPAND);
        addNavigable(button);
        Hide();
    }
    void setFootSwitch(const FootSwitchDevice* device, bool) override
    {
        Show(device != nullptr);
        rule->Show(device != nullptr);
        GetParent()->Layout();
    }
    LvButton* button;
    OptionSeparator* rule;
};

class SideBarTest : public OptionsTest {
protected:
    void SetUp() override
    {
        HidingBar::registerPage(OptionPageSlot::Hotkeys, [](const OptionPageContext& c) {
            return new FakeHotkeyPage(c.parent);
        });
        HidingBar::registerPage(OptionPageSlot::FootSwitch, [](const OptionPageContext& c) {
            return new FakeFootSwitchPage(c.parent, c.footSwitchSeparator);
        });
        OptionsTest::SetUp();
    }
    void TearDown() override
    {
        OptionsTest::TearDown();
        HidingBar::unregisterPages();
    }
    // The first window of a page's keyboard ring.
    static wxWindow* firstOf(OptionPanel* page) { return page->getFocusRing()->entries().front(); }
    static wxWindow* lastOf(OptionPanel* page) { return page->getFocusRing()->entries().back(); }
};

TEST_F(SideBarTest, PagesStandInTheirOrderAndTheFootSwitchPageShowsWithADevice)
{
    const std::vector<wxString> titles = {"Turn-taking", "Formatting", "Timestamps", "Insert timestamps afterwards",
                                          "Automatic backup", "Hotkeys", "Language", "Foot switch",
                                          "Audio and Video", "Info and Help"};
    std::vector<OptionPanel*> pages = bar->pagesInOrder();
    ASSERT_EQ(pages.size(), titles.size());
    int lastY = -1;
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i]->titleLabel()->getFullText(), titles[i]) << "place " << i;
        if (!pages[i]->IsShown())
            continue;
        EXPECT_GT(pages[i]->GetPosition().y, lastY) << titles[i];
        lastY = pages[i]->GetPosition().y;
    }
    // Without a device the foot-switch page and its rule stay hidden.
    OptionPanel* pedals = bar->page(OptionPageSlot::FootSwitch);
    EXPECT_FALSE(pedals->IsShown());
    EXPECT_FALSE(bar->footSwitchSeparator()->IsShown());
    int device = 0;
    bar->setFootSwitch(reinterpret_cast<const FootSwitchDevice*>(&device), false);
    drain();
    EXPECT_TRUE(pedals->IsShown());
    EXPECT_TRUE(bar->footSwitchSeparator()->IsShown());
    EXPECT_GT(pedals->GetPosition().y, bar->languagePage()->GetPosition().y);
    EXPECT_LT(pedals->GetPosition().y, bar->mediaPage()->GetPosition().y);
    bar->setFootSwitch(nullptr, true);
    drain();
    EXPECT_FALSE(pedals->IsShown());
}

TEST_F(SideBarTest, TabWalksThePagesInOrderAndSkipsTheHiddenFootSwitchPage)
{
    // From the language page's drop-down Tab goes to the media page, past the hidden pedals.
    ASSERT_TRUE(focus(firstOf(bar->languagePage())));
    key(WXK_TAB);
    EXPECT_TRUE(hasFocusIn(firstOf(bar->mediaPage()))) << "focus in " << wxWindow::FindFocus()->GetClassInfo()->GetClassName();

    // From the last control of the information page Tab wraps to the close button, and back.
    LvButton* reset = bar->infoPage()->button(InfoOptPanel::RESET_ID);
    ASSERT_TRUE(focus(reset));
    key(WXK_TAB);
    EXPECT_TRUE(hasFocusIn(bar->closeButton()));
    key(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(hasFocusIn(reset));

    // From the autosave page's last button Tab reaches the registered hotkey page.
    ASSERT_TRUE(focus(lastOf(bar->autosavePage())));
    key(WXK_TAB);
    EXPECT_TRUE(hasFocusIn(firstOf(bar->page(OptionPageSlot::Hotkeys))));
}

TEST_F(SideBarTest, CloseButtonHidesTheBarAndSetFocusGoesToTheSpeakerPage)
{
    click(bar->closeButton());
    EXPECT_FALSE(bar->IsShown());
    EXPECT_TRUE(bar->Show(true));
    EXPECT_TRUE(bar->Show(true));
    drain();
    EXPECT_TRUE(bar->IsShown());
    bar->SetFocus();
    drain();
    EXPECT_TRUE(hasFocusIn(bar->speakerPage()->speakerChangeBox()));
}

// The bar closed with its button while the keyboard is in it: the keyboard goes back to the editor that
// had it last, and the typist's words land there (the transcript, then the comment field). Opening the
// bar leaves the keyboard in the editor. The bar closed while the keyboard is elsewhere leaves it there.
TEST_F(SideBarTest, ClosingTheBarGivesTheKeyboardBackToTheEditorThatHadIt)
{
    for (LvRichTextCtrl* editor : {text, comment}) {
        ASSERT_TRUE(focus(editor));
        type("before ");
        bar->Show(true);
        drain();
        EXPECT_TRUE(hasFocusIn(editor)) << "opening the bar moved the keyboard";
        bar->SetFocus();  // the keyboard into the bar, as its key does while the bar is open
        drain();
        ASSERT_TRUE(hasFocusIn(bar->speakerPage()->speakerChangeBox()));
        const wxString turnTaking = prefsStore->getString(SPEAKERCHANGE);
        click(bar->closeButton());
        EXPECT_FALSE(bar->IsShown());
        EXPECT_TRUE(hasFocusIn(editor)) << "the keyboard went nowhere";
        type("after all");
        EXPECT_EQ(editor->GetValue(), "before after all");
        EXPECT_EQ(prefsStore->getString(SPEAKERCHANGE), turnTaking) << "the typing reached the bar";
    }
    // Closed from outside while the keyboard is in the comment field: it stays there.
    bar->Show(true);
    ASSERT_TRUE(focus(comment));
    bar->Show(false);
    drain();
    EXPECT_TRUE(hasFocusIn(comment));
}

TEST(OptionPanelHint, TheIconFollowsTheHint)
{
    Stores stores;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "hint");
    auto* page = new OptionPanel(frame, wxID_ANY, "Title");
    EXPECT_FALSE(page->infoButton()->IsShown());
    page->setHint("Some help");
    EXPECT_TRUE(page->infoButton()->IsShown());
    EXPECT_EQ(page->infoButton()->GetToolTipText(), "Some help");
    page->setHint("");
    EXPECT_FALSE(page->infoButton()->IsShown());
    // A page without controls takes no focus.
    wxWindow* before = wxWindow::FindFocus();
    page->SetFocus();
    EXPECT_EQ(wxWindow::FindFocus(), before);
    velloro::test::destroyAndWait(frame);
}

}  // namespace
