// The time-stamp and automatic time-stamp pages with real input: the offset typed into its fields,
// the template checked and converted, refused offsets, and one undo step for every rewrite.
#include "OptionsTestSupport.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "options/AutoTimeStampOptPanel.h"
#include "options/HidingBar.h"
#include "options/TimeStampOptPanel.h"
#include "transcript/LvRichTextCtrl.h"
#include "widgets/LvButton.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalWindowStack.h"

using namespace optionstest;

namespace {

class TimeStampPageTest : public OptionsTest {
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        page = bar->timeStampPage();
    }
    // Types into one field: click it (which selects its text) and type over it; nothing typed deletes it.
    void typeInto(LvTextCtrl* field, const wxString& value, const wxString& shown = wxString())
    {
        clickIntoField(field);
        if (value.empty())
            key(WXK_DELETE);
        type(value);
        const wxString expected = shown.empty() ? value : shown;
        waitUntil([&] { return field->getTextField()->GetValue() == expected; }, 10000,
                  "the field shows \"" + expected.utf8_string() + "\"");
    }
    // Clicks into the transcript: the focus leaves the page.
    void leavePage() { click(text); }
    TimeStampOptPanel* page = nullptr;
};

TEST_F(TimeStampPageTest, OffsetTypedIntoTheFieldsIsStoredWhenTheFocusLeavesThem)
{
    click(page->offsetCheck());
    EXPECT_EQ(prefsStore->getString(OFFSET), "1");  // no time yet: nothing asked
    EXPECT_TRUE(page->hoursField()->IsEnabled());

    typeInto(page->hoursField(), "1");
    typeInto(page->minutesField(), "2");
    typeInto(page->secondsField(), "3");
    typeInto(page->tenthsField(), "4");
    EXPECT_EQ(prefsStore->getString(OFFSET_TIME), "0");  // moving between the fields stores nothing yet
    click(page->templateField());
    EXPECT_EQ(prefsStore->getString(OFFSET_TIME), "3723400");

    // 75 minutes are held at 59 while typing.
    typeInto(page->hoursField(), "0");
    typeInto(page->secondsField(), "0");
    typeInto(page->tenthsField(), "0");
    typeInto(page->minutesField(), "75", "59");
    EXPECT_EQ(page->minutesField()->getValue(), 59);
    click(page->templateField());
    EXPECT_EQ(prefsStore->getString(OFFSET_TIME), "3540000");
}

TEST_F(TimeStampPageTest, HoursOfTheOffsetAreShownWhole)
{
    page->setOffset(true, 70L * 3600000, false);
    EXPECT_EQ(page->hoursField()->getTextField()->GetValue(), "70");
    EXPECT_EQ(prefsStore->getString(OFFSET_TIME), "252000000");
    EXPECT_TRUE(page->offsetCheck()->getValue());
}

TEST_F(TimeStampPageTest, TemplatesWithoutTimeFieldsAreRefused)
{
    struct Case {
        const char* typed;
        bool refused;
    } cases[] = {{"#XX#", true}, {"", true}, {"[H:MM:SS]", false}};
    for (const Case& c : cases) {
        const wxString before = prefsStore->getString(TIMESTAMP_FORMAT);
        BoxAnswerer answers({MessageDlg::ID_OK});
        typeInto(page->templateField(), c.typed);
        leavePage();
        if (c.refused)
            answers.waitSeen(1);
        if (c.refused) {
            ASSERT_EQ(answers.seen.size(), 1u) << c.typed;
            EXPECT_TRUE(answers.seen[0].text.Contains("doesn't contain meaningful symbols")) << c.typed;
            EXPECT_EQ(prefsStore->getString(TIMESTAMP_FORMAT), before) << c.typed;
            EXPECT_EQ(page->templateField()->getValue(), before) << c.typed;
        }
        else {
            EXPECT_TRUE(answers.seen.empty()) << c.typed;  // no stamps in the text: nothing asked
            EXPECT_EQ(prefsStore->getString(TIMESTAMP_FORMAT), c.typed);
        }
    }
}

TEST_F(TimeStampPageTest, NewTemplateRewritesBothEditorsInOneUndoStep)
{
    text->SetValue("#00:00:05-0# Hello");
    comment->SetValue("note #00:01:00-0#");
    processor->ClearCommands();
    {
        BoxAnswerer answers({MessageDlg::ID_YES});
        typeInto(page->templateField(), "[HH:MM:SS]");
        leavePage();
        answers.waitSeen(1);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_TRUE(answers.seen[0].text.Contains("Convert all existing timestamps"));
    }
    EXPECT_EQ(prefsStore->getString(TIMESTAMP_FORMAT), "[HH:MM:SS]");
    EXPECT_EQ(text->GetValue(), "[00:00:05] Hello");
    EXPECT_EQ(comment->GetValue(), "note [00:01:00]");
    ASSERT_TRUE(processor->CanUndo());
    processor->Undo();
    drain();
    EXPECT_EQ(text->GetValue(), "#00:00:05-0# Hello");
    EXPECT_EQ(comment->GetValue(), "note #00:01:00-0#");
    EXPECT_EQ(prefsStore->getString(TIMESTAMP_FORMAT), "#HH:MM:SS-m#");
    EXPECT_EQ(page->templateField()->getValue(), "#HH:MM:SS-m#");
    EXPECT_FALSE(processor->CanUndo());
}

TEST_F(TimeStampPageTest, RefusedOffsetIsNotStoredAndAnAcceptedOneIsOneUndoStep)
{
    text->SetValue("#00:00:05-0# Hello");
    processor->ClearCommands();
    // Subtracting 10 s (set while the offset was off) from a text whose earliest stamp is 5 s:
    // ticking the box is refused, and the offset stays off.
    page->setOffset(false, 10000, true);
    {
        BoxAnswerer answers({MessageDlg::ID_OK});
        click(page->offsetCheck());
        answers.waitSeen(1);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_TRUE(answers.seen[0].text.Contains("negative timestamps"));
    }
    EXPECT_EQ(prefsStore->getString(OFFSET), "0");
    EXPECT_EQ(prefsStore->getString(OFFSET_NEG), "1");
    EXPECT_FALSE(page->offsetCheck()->getValue());
    EXPECT_FALSE(page->secondsField()->IsEnabled());
    EXPECT_EQ(text->GetValue(), "#00:00:05-0# Hello");
    EXPECT_FALSE(processor->CanUndo());

    // Adding 10 s: asked, Yes rewrites the stamp; one undo takes back the stamp and the setting.
    page->setOffset(false, 10000, false);
    {
        BoxAnswerer answers({MessageDlg::ID_YES});
        click(page->offsetCheck());
        answers.waitSeen(1);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_TRUE(answers.seen[0].text.Contains("Refresh all existing timestamps"));
    }
    EXPECT_EQ(prefsStore->getString(OFFSET), "1");
    EXPECT_EQ(prefsStore->getString(OFFSET_TIME), "10000");
    EXPECT_EQ(text->GetValue(), "#00:00:15-0# Hello");
    processor->Undo();
    drain();
    EXPECT_EQ(text->GetValue(), "#00:00:05-0# Hello");
    EXPECT_EQ(prefsStore->getString(OFFSET), "0");
    EXPECT_FALSE(page->offsetCheck()->getValue());
}

TEST_F(TimeStampPageTest, ClickRightAfterTheBarScrolledReachesTheBoxThatIsThereNow)
{
    // Back to the top, then at once down to the page again: until the toolkit has laid the bar out,
    // the box is on the screen where the top of the bar shows the automatic and autosave pages.
    bar->scrollTo(0, 1);
    ASSERT_TRUE(velloro::test::waitForLayout(page));
    bar->scrollTo(page->GetPosition().y, 1);
    click(page->paraEndCheck());
    EXPECT_TRUE(waitUntil([] { return prefsStore->getString(TIMESTAMP_ON_PARAEND) == "0"; }, 10000,
                          "the click reaches the box that is there now"));
    EXPECT_FALSE(page->paraEndCheck()->getValue());
    EXPECT_FALSE(hasModalWindow());
}

TEST_F(TimeStampPageTest, ParagraphSwitchesEnableTheAutomaticPageAndFollowTheStore)
{
    AutoTimeStampOptPanel* autoPage = bar->autoTimeStampPage();
    EXPECT_TRUE(autoPage->calculateButton()->IsEnabled());
    click(page->paraEndCheck());  // on by default: now both are off
    EXPECT_EQ(prefsStore->getString(TIMESTAMP_ON_PARAEND), "0");
    EXPECT_FALSE(autoPage->calculateButton()->IsEnabled());
    click(page->paraStartCheck());
    EXPECT_EQ(prefsStore->getString(TIMESTAMP_ON_PARASTART), "1");
    EXPECT_TRUE(autoPage->calculateButton()->IsEnabled());
    // Switched off elsewhere: the boxes and the button follow.
    prefsStore->setBool(TIMESTAMP_ON_PARASTART, false);
    EXPECT_FALSE(page->paraStartCheck()->getValue());
    EXPECT_FALSE(autoPage->calculateButton()->IsEnabled());
    prefsStore->resetAllToDefaults();
    EXPECT_FALSE(page->paraStartCheck()->getValue());
    EXPECT_TRUE(page->paraEndCheck()->getValue());
    EXPECT_TRUE(autoPage->calculateButton()->IsEnabled());

    // Pages built after both switches went off show the button off.
    prefsStore->setBool(TIMESTAMP_ON_PARAEND, false);
    makeLateBar();
    bar->Show(true);
    drain();
    EXPECT_FALSE(bar->autoTimeStampPage()->calculateButton()->IsEnabled());
    EXPECT_FALSE(bar->timeStampPage()->paraEndCheck()->getValue());
}

// The offset shows what the store holds whenever it changes there (an undo, another window).
TEST_F(TimeStampPageTest, OffsetFollowsTheStore)
{
    prefsStore->setLong(OFFSET_TIME, 3723400);
    EXPECT_EQ(page->hoursField()->getValue(), 1);
    EXPECT_EQ(page->minutesField()->getValue(), 2);
    EXPECT_EQ(page->secondsField()->getValue(), 3);
    EXPECT_EQ(page->tenthsField()->getValue(), 4);
    EXPECT_FALSE(page->hoursField()->IsEnabled());
    prefsStore->setBool(OFFSET, true);
    EXPECT_TRUE(page->offsetCheck()->getValue());
    EXPECT_TRUE(page->hoursField()->IsEnabled());
    prefsStore->setBool(OFFSET_NEG, true);
    EXPECT_EQ(page->directionChoice()->getValue(), "Substract");
    prefsStore->setBool(OFFSET_NEG, false);
    EXPECT_EQ(page->directionChoice()->getValue(), "Add");
}

}  // namespace
