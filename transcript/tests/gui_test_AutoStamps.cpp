// The automatic paragraph stamps on a shown transcript panel: the estimated stamps of a short
// transcript, one undo step, no second set on a second run, and the same text and looks as the writer
// gives when it writes each stamp in turn.
#include "transcript/AutoStamps.h"
#include "transcript/ParTimeManager.h"
#include "transcript/tests/PanelTestSupport.h"

using namespace paneltest;

namespace {

class AutoStampsTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        stores->prefs.setString("TIMESTAMP_ON_PARASTART", "1");
        stores->prefs.setString("TIMESTAMP_ON_PARAEND", "1");
    }
    void analyse(int mediaLength) { ParTimeManager::instance()->analyse(panel->GetValue().utf8_string(), mediaLength); }
};

}  // namespace

TEST_F(AutoStampsTest, ThreeParagraphsGetTheirEstimatedStampsInOneUndoStep)
{
    const wxString plain = "one two three\nfour five six\nseven eight nine";
    panel->SetValue(plain);
    drain();
    analyse(9000);  // one second a word
    panel->autowriteTimestamps();
    const wxString stamped = " #00:00:00-0# one two three #00:00:03-0# \n"
                             " #00:00:03-0# four five six #00:00:06-0# \n"
                             " #00:00:06-0# seven eight nine #00:00:09-0# ";
    EXPECT_EQ(panel->GetValue(), stamped);
    EXPECT_TRUE(panel->IsModified());
    EXPECT_TRUE(panel->isTextChanged());

    // The padded stamps count as stamps: a second run writes nothing and adds no undo step.
    analyse(9000);
    panel->autowriteTimestamps();
    EXPECT_EQ(panel->GetValue(), stamped);

    panel->Undo();
    EXPECT_EQ(panel->GetValue(), plain);
    panel->Redo();
    EXPECT_EQ(panel->GetValue(), stamped);

    // Stamps land on the laid-out text: the caret can go to the last one.
    panel->SetInsertionPointEnd();
    wxRect caret;
    EXPECT_TRUE(panel->GetCaretPositionForIndex(panel->GetLastPosition() - 1, caret));
}

TEST_F(AutoStampsTest, WritesTheSameTextAndLooksAsTheWriterStampByStamp)
{
    SpeakerRegistry::instance().addSpeaker("Ann:");
    const wxFont bold(wxFontInfo(12).FaceName("Liberation Sans").Bold());
    const wxFont italic(wxFontInfo(14).FaceName("Liberation Serif").Italic());
    panel->writeLiteralText("Ann:", bold, wxColour(200, 0, 0), false, true);
    panel->WriteText("hello there");
    panel->Newline();
    panel->WriteText("no name but ");
    panel->writeLiteralText("a slanted end", italic, wxColour(0, 120, 0), false, false);
    panel->Newline();
    panel->writeLiteralText("Ann:", bold, wxColour(200, 0, 0), false, false);
    panel->Newline();
    panel->WriteText("#00:00:01-0# already stamped #00:00:02-0#");
    drain();
    panel->GetCommandProcessor()->ClearCommands();
    const std::vector<std::string> before = looksOf(panel);
    analyse(20000);

    panel->autowriteTimestamps();
    const std::vector<std::string> quick = looksOf(panel);
    ASSERT_NE(quick, before);
    panel->Undo();
    EXPECT_EQ(looksOf(panel), before);

    // The writer's way: each padded stamp at its place from the last to the first, the space before and
    // the stamp then given the look of the text at that place.
    const auto plan = autostamps::plan(panel->GetValue().utf8_string(), {"Ann:"},
                                       ParTimeManager::instance()->paragraphs(), true, true);
    ASSERT_EQ(plan.size(), 6u);
    for (auto it = plan.rbegin(); it != plan.rend(); ++it) {
        wxRichTextAttr style;
        panel->GetStyle(it->position, style);
        panel->SetInsertionPoint(it->position);
        const long n = panel->insertPaddedTimestamp(true, it->ms);
        panel->SetStyle(it->position, it->position + n + 1, style);
    }
    const std::vector<std::string> reference = looksOf(panel);
    ASSERT_EQ(quick.size(), reference.size());
    for (size_t i = 0; i < quick.size(); ++i)
        EXPECT_EQ(quick[i], reference[i]);
}
