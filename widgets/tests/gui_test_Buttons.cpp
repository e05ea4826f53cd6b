// LvButton and LvGroupedButton driven by real mouse and key events.
#include <wx/sizer.h>
#include <wx/tooltip.h>

#include "widgets/LvButton.h"
#include "widgets/tests/WidgetTestSupport.h"

using namespace widgettest;

namespace {
// Two 120 by 30 buttons, with ids 301 and 302, sit on the shared panel. Clicks are recorded on the
// panel, which the buttons' command events reach by propagating upward.
class ButtonTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        button = new LvButton(panel, 301, wxPoint(40, 40), wxSize(120, 30), "Save");
        button->SetSize(120, 30);
        other = new LvButton(panel, 302, wxPoint(40, 120), wxSize(120, 30), "Other");
        other->SetSize(120, 30);
        clicks.listen(panel, wxEVT_COMMAND_BUTTON_CLICKED);
        // Serves the creation and sizing, so the first input hits buttons already in place.
        velloro::test::drain();
    }
    LvButton* button = nullptr;
    LvButton* other = nullptr;
    Recorder clicks;
};
}  // namespace

TEST_F(ButtonTest, MouseClickPostsOneEventWithTheButtonAsObject)
{
    clickCentre(button);
    // Waits for the first event, then drains so that any duplicate event arrives before the count
    // is checked.
    ASSERT_TRUE(velloro::test::waitUntil([&] { return clicks.count() >= 1; }, 5000, "the click is reported"));
    velloro::test::drain();
    ASSERT_EQ(clicks.count(), 1u);
    EXPECT_EQ(clicks.events[0].id, 301);
    EXPECT_EQ(clicks.events[0].object, button);
}

TEST_F(ButtonTest, ReleaseOutsideOrPressOutsideIsNoClick)
{
    // Neither pair counts: the first releases away from the button, and the second presses away
    // from it. The counts are read at once because each input helper returns after the input is
    // served.
    moveToCentre(button);
    press();
    moveTo(panel, wxPoint(400, 300));
    release();
    EXPECT_EQ(clicks.count(), 0u);

    moveTo(panel, wxPoint(400, 300));
    press();
    moveToCentre(button);
    release();
    EXPECT_EQ(clicks.count(), 0u);
}

// The toolkit delivers a quick second click as a double click: it is a click of its own, so that
// two quick clicks on a button press it twice.
TEST_F(ButtonTest, TwoQuickClicksAreTwoClicks)
{
    const wxSize size = button->GetClientSize();
    velloro::test::doubleClick(button, wxPoint(size.x / 2, size.y / 2));
    ASSERT_TRUE(velloro::test::waitUntil([&] { return clicks.count() >= 2; }, 5000, "both clicks are reported"));
    velloro::test::drain();
    EXPECT_EQ(clicks.count(), 2u);
    // A toggle button flips twice: back where it was.
    button->setToggleMode(true);
    clicks.clear();
    velloro::test::doubleClick(button, wxPoint(size.x / 2, size.y / 2));
    ASSERT_TRUE(velloro::test::waitUntil([&] { return clicks.count() >= 2; }, 5000, "both toggles are reported"));
    EXPECT_FALSE(button->isToggled());
}

TEST_F(ButtonTest, EnterAndSpaceClickTheFocusedButtonModifiedKeysDoNot)
{
    // Return, Space and keypad Enter each click once. The same keys with Control, Shift or Alt add
    // nothing; this is checked right away because key() returns once the key is served.
    ASSERT_TRUE(focus(button));
    key(WXK_RETURN);
    key(WXK_SPACE);
    key(WXK_NUMPAD_ENTER);
    ASSERT_TRUE(velloro::test::waitUntil([&] { return clicks.count() >= 3; }, 5000, "three keys click three times"));
    key(WXK_RETURN, wxMOD_CONTROL);
    key(WXK_SPACE, wxMOD_SHIFT);
    key(WXK_RETURN, wxMOD_ALT);
    EXPECT_EQ(clicks.count(), 3u);
}

TEST_F(ButtonTest, ToggleModeFlipsOnEachClick)
{
    button->setToggleMode(true);
    // The tooltips are given as the off text, then the on text, so after the first click the
    // button is toggled and its tooltip reads "on".
    button->setToggleToolTips("off", "on");
    clickCentre(button);
    EXPECT_TRUE(button->isToggled());
    ASSERT_NE(button->GetToolTip(), nullptr);
    EXPECT_EQ(button->GetToolTip()->GetTip(), "on");
    clickCentre(button);
    EXPECT_FALSE(button->isToggled());
    EXPECT_EQ(clicks.count(), 2u);
}

TEST_F(ButtonTest, GroupedButtonsKeepOneToggled)
{
    auto* a = new LvGroupedButton(panel, 311, wxPoint(200, 40), wxSize(60, 30));
    auto* b = new LvGroupedButton(panel, 312, wxPoint(270, 40), wxSize(60, 30));
    a->SetSize(60, 30);
    b->SetSize(60, 30);
    const std::vector<LvButton*> group{a, b};
    // Each button gets the same group list, which includes itself.
    a->setGroup(group);
    b->setGroup(group);
    clickCentre(a);
    EXPECT_TRUE(a->isToggled());
    clickCentre(a);  // already toggled: ignored
    EXPECT_EQ(clicks.count(), 1u);
    // Clicking the other button toggles it, untoggles the first and posts one event, with id 312.
    clickCentre(b);
    EXPECT_TRUE(b->isToggled());
    EXPECT_FALSE(a->isToggled());
    ASSERT_EQ(clicks.count(), 2u);
    EXPECT_EQ(clicks.events[1].id, 312);
}

TEST_F(ButtonTest, BestSizeFollowsTheLabel)
{
    auto* tiny = new LvButton(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, "i");
    // Short and empty labels both get the 25 by 25 minimum.
    EXPECT_EQ(tiny->GetBestSize(), wxSize(25, 25));
    auto* empty = new LvButton(panel, wxID_ANY);
    EXPECT_EQ(empty->GetBestSize(), wxSize(25, 25));
    auto* save = new LvButton(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, "Save the transcript");
    int w = 0, h = 0;
    save->GetTextExtent("Save the transcript", &w, &h);
    // w > 13 makes w + 12 exceed 25, so the width below comes from the label rule, not the
    // minimum.
    EXPECT_GT(w, 13);
    EXPECT_EQ(save->GetBestSize(), wxSize(w + 12, 25));
    EXPECT_TRUE(button->GetLabel().StartsWith("Save "));
}
