// Hover menus, the recent-files menu, the drop-down list with its pop-up, the owner-drawn items and
// the tool pop-up, driven with real input.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/weakref.h>

#include "DialogTestSupport.h"
#include "core/AppFonts.h"
#include "core/Stores.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "widgets/LvButton.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/LvLastFilesMenuPopup.h"
#include "widgets/dialogs/LvMenuPopup.h"
#include "widgets/dialogs/MenuItem.h"
#include "widgets/dialogs/PopupCtrl.h"
#include "widgets/dialogs/ToolPopup.h"

using namespace dialogtest;
using velloro::test::drain;
using velloro::test::waitUntil;

namespace {

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetStores();
        frame = new wxFrame(nullptr, 99, "main", wxPoint(100, 100), wxSize(700, 500));
        // The main window is 700x500 at (100, 100); the menus hang from the two anchor buttons at
        // the top, and target sits far below them as a place to click that belongs to no menu or
        // list.
        anchorA = new LvButton(frame, 501, wxPoint(100, 10), wxSize(80, 30), "Save");
        anchorB = new LvButton(frame, 502, wxPoint(300, 10), wxSize(80, 30), "Open");
        target = new LvButton(frame, 503, wxPoint(100, 400), wxSize(80, 30), "Elsewhere");
        // Each click that reaches the frame is kept as its id and its string, so a test can check
        // both the id an item posts and any text it carries, such as a recent file's path.
        frame->Bind(wxEVT_COMMAND_BUTTON_CLICKED, [this](wxCommandEvent& e) {
            buttonEvents.push_back({e.GetId(), e.GetString()});
        });
        frame->Bind(wxEVT_COMMAND_CHECKBOX_CLICKED, [this](wxCommandEvent& e) { checkEvents.push_back(e.GetId()); });
        frame->Show();
        // The frame must be mapped before any test reads screen positions for moveMouseTo or
        // clickWindow.
        waitMapped(frame);
    }
    void TearDown() override
    {
        // Destroy is deferred, so the weak reference is what tells when the frame and the pop-ups
        // it owns are really gone.
        wxWeakRef<wxFrame> gone(frame);
        frame->Destroy();
        waitUntil([&gone] { return !gone; }, 10000, "the test's main window is destroyed");
        // Both registries must be empty once the frame is gone: a dialog or menu that outlives its
        // parent fails the test here.
        EXPECT_TRUE(LvDialog::shownDialogs().empty());
        EXPECT_TRUE(LvMenuPopup::allMenus().empty());
    }
    wxFrame* frame = nullptr;
    LvButton* anchorA = nullptr;
    LvButton* anchorB = nullptr;
    LvButton* target = nullptr;
    // Pairs of event id and event string, in the order the clicks arrived.
    std::vector<std::pair<int, wxString>> buttonEvents;
    std::vector<int> checkEvents;
};

TEST_F(MenuTest, HoverMenusOpenOneAtATimeAndItemClicksReachTheOwner)
{
    auto* save = new LvMenuPopup(frame);
    save->addSeparator(600);  // first: not created
    save->addItem("Save", 601, "");
    save->addItem("Save as", 602, "");
    save->addSeparator(LvMenuPopup::kSeparatorId);
    save->addSeparator(603);  // ends the menu: hidden at opening
    save->attachToAnchor(anchorA);
    auto* open = new LvMenuPopup(frame);
    open->addItem("Open", 611, "");
    open->attachToAnchor(anchorB);
    // Five calls give four items: the leading separator 600 is never created, while the trailing
    // 603 exists but is hidden.
    EXPECT_EQ(save->getItems().size(), 4u);

    // (40, 15) is the middle of the 80x30 anchor, so the pointer lies well inside it.
    moveMouseTo(anchorA->GetScreenPosition() + wxPoint(40, 15));
    ASSERT_TRUE(waitUntil([&] { return save->IsShown(); }, 5000, "the hover opens the menu"));
    waitMapped(save);
    EXPECT_FALSE(save->getItems().back()->IsShown());
    // The menu's width is fixed at 250 pixels, wider than its 80-pixel anchor.
    EXPECT_EQ(save->GetSize().x, 250);
    // It hangs right under its anchor.
    EXPECT_EQ(save->GetPosition().y, anchorA->GetScreenPosition().y + 30);

    // Opening one menu closes any other that is shown, so only one menu is open at a time.
    open->popup();
    EXPECT_TRUE(open->IsShown());
    EXPECT_FALSE(save->IsShown());

    save->popup();
    waitMapped(save);
    // Index 1 is "Save as" (602): index 0 is "Save", since the leading separator was never
    // created.
    clickWindow(save->getItems()[1]);
    EXPECT_TRUE(waitUntil([&] { return !buttonEvents.empty(); }, 5000, "the item's click reaches the owner"));
    // A click on an item also closes its menu.
    EXPECT_FALSE(save->IsShown());
    ASSERT_EQ(buttonEvents.size(), 1u);
    EXPECT_EQ(buttonEvents[0].first, 602);

    // Items by id: removal takes every item with the id out of the menu and its keyboard ring.
    save->removeItem(601);
    // 4 - 1 = 3 items remain (602 and both separators), and the keyboard ring holds only 602, so
    // separators do not count in it.
    EXPECT_EQ(save->getItems().size(), 3u);
    EXPECT_EQ(save->getFocusRing()->size(), 1u);
}

TEST_F(MenuTest, LeavingTheAnchorDownwardsKeepsTheMenuOpen)
{
    auto* menu = new LvMenuPopup(frame);
    menu->addItem("One", 621, "");
    menu->attachToAnchor(anchorA);
    const wxPoint a = anchorA->GetScreenPosition();
    moveMouseTo(a + wxPoint(40, 15));
    ASSERT_TRUE(waitUntil([&] { return menu->IsShown(); }, 5000, "the hover opens the menu"));
    waitMapped(menu);
    // y = 28 is still inside the 30-pixel anchor, and y = 40 lies inside the menu, which starts at
    // y = 30.
    moveMouseTo(a + wxPoint(40, 28));
    moveMouseTo(a + wxPoint(40, 40));  // down into the menu
    EXPECT_TRUE(menu->IsShown());
    moveMouseTo(a + wxPoint(40, 15));
    // Leaving the anchor upwards, away from the menu, closes it.
    moveMouseTo(a + wxPoint(40, -20));  // up and away: closed
    EXPECT_FALSE(menu->IsShown());
}

TEST_F(MenuTest, RecentFilesSurviveARestartNewestFirstAndAClickSendsThePath)
{
    {
        // 194 is the id that every file click posts to the owner, and the keys are the prefix
        // followed by 1 to 4.
        auto* menu = new LvLastFilesMenuPopup(frame, 194, "LAST_TRANSCRIPT_", true);
        menu->addItem("New", 156, "");
        menu->loadFromPreferences();
        menu->attachToAnchor(anchorA);
        // Trace: after a to e the list is e, d, c, b, with a pushed past the limit of four; adding
        // c again moves it to the front instead of adding a copy, giving c, e, d, b.
        for (const char* p : {"/t/a.rtf", "/t/b.rtf", "/t/c.rtf", "/t/d.rtf", "/t/e.rtf", "/t/c.rtf"})
            menu->addFile(p);
        EXPECT_EQ(menu->getFiles(), (std::vector<wxString>{"/t/c.rtf", "/t/e.rtf", "/t/d.rtf", "/t/b.rtf"}));
        // The second menu reads the same keys back, which shows the list was written to the store.
        menu->Destroy();
    }
    // A stale duplicate left in the store by an older version: it must not come back.
    prefsStore->setString("LAST_TRANSCRIPT_4", "/t/c.rtf");
    // Let the store write and the deferred destroy run before the new menu loads.
    drain();

    auto* menu = new LvLastFilesMenuPopup(frame, 194, "LAST_TRANSCRIPT_", true);
    menu->addItem("New", 156, "");
    menu->loadFromPreferences();
    menu->attachToAnchor(anchorA);
    // Key 4 now repeats key 1, so loading drops the duplicate and b is lost with it, leaving three
    // files.
    EXPECT_EQ(menu->getFiles(), (std::vector<wxString>{"/t/c.rtf", "/t/e.rtf", "/t/d.rtf"}));
    menu->addFile("/t/f.rtf");
    // f goes in front (f, c, e, d), and every key is rewritten to match: key 1 is f and key 4 is
    // d.
    EXPECT_EQ(prefsStore->getString("LAST_TRANSCRIPT_1"), "/t/f.rtf");
    EXPECT_EQ(prefsStore->getString("LAST_TRANSCRIPT_4"), "/t/d.rtf");

    menu->popup();
    waitMapped(menu);
    // The items: New, separator 151, clear 150, separator 152, label 149, four files 148.
    std::vector<wxWindow*> files;
    // All file items share kFileItemId, so they are picked out by that id rather than by their
    // position.
    for (wxWindow* item : menu->getItems())
        if (item->GetId() == LvLastFilesMenuPopup::kFileItemId)
            files.push_back(item);
    ASSERT_EQ(files.size(), 4u);
    // The order is f, c, e, d, so the second file item holds c, and its tooltip shows the full
    // path.
    EXPECT_EQ(files[1]->GetToolTipText(), "/t/c.rtf");
    clickWindow(files[1]);
    EXPECT_TRUE(waitUntil([&] { return !buttonEvents.empty(); }, 5000, "the item's click reaches the owner"));
    drain();
    ASSERT_EQ(buttonEvents.size(), 1u);
    // The post carries the menu's id 194, not the item id, with the path as the event string.
    EXPECT_EQ(buttonEvents[0].first, 194);
    EXPECT_EQ(buttonEvents[0].second, "/t/c.rtf");
    EXPECT_FALSE(menu->IsShown());

    // Shortening the list removes the keys past its end; clearing removes them all.
    prefsStore->setString("LAST_TRANSCRIPT_3", "");
    // The blanked key 3 (e) is skipped on load, giving f, c, d; adding c then moves it to the
    // front.
    menu->loadFromPreferences();
    menu->addFile("/t/c.rtf");
    EXPECT_EQ(menu->getFiles(), (std::vector<wxString>{"/t/c.rtf", "/t/f.rtf", "/t/d.rtf"}));
    // The list now has three entries, so key 4, past its end, is removed from the store.
    EXPECT_FALSE(prefsStore->has("LAST_TRANSCRIPT_4"));
    // Only the front entry is replaced; the order of the rest stays as it was.
    menu->replaceFirstFile("/t/p.rtf");
    EXPECT_EQ(menu->getFiles(), (std::vector<wxString>{"/t/p.rtf", "/t/f.rtf", "/t/d.rtf"}));
    menu->clear();
    EXPECT_TRUE(menu->getFiles().empty());
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(prefsStore->has(wxString::Format("LAST_TRANSCRIPT_%d", i)));
    // After clear only "New" is left: the separators, the clear entry and the label go away with
    // the files.
    EXPECT_EQ(menu->getItems().size(), 1u);
}

// Uses the same frame and event recording as MenuTest.
class DropDownTest : public MenuTest {};

TEST_F(DropDownTest, TypeAheadArrowsEscapeAndAClickOnARow)
{
    wxArrayString choices;
    for (const char* c : {"de", "en", "English", "es"})
        choices.Add(c);
    auto* drop = new DropDownCtrl(frame, 700, "de", choices, wxPoint(100, 100), wxSize(200, 24));
    int updates = 0;
    int cancels = 0;
    frame->Bind(wxEVT_COMMAND_TEXT_UPDATED, [&](wxCommandEvent& e) {
        if (e.GetId() == 700)
            ++updates;
    });
    frame->Bind(EVT_DROPDOWN_CANCEL, [&](wxCommandEvent&) { ++cancels; });
    // In code order the uppercase "E" sorts before every lowercase letter, so the list is English,
    // de, en, es.
    EXPECT_EQ(drop->getChoices()[0], "English");  // case-sensitive code order

    wxTextCtrl* field = drop->getTextCtrl()->getTextField();
    ASSERT_TRUE(velloro::test::focus(field));
    drain();
    // Select all so that the typed text replaces "de".
    field->SelectAll();
    typeText("e");
    EXPECT_TRUE(drop->getPopup()->IsShown());
    // Completion ignores case and takes the first match in list order, so "e" becomes "English",
    // not "en".
    EXPECT_EQ(field->GetValue(), "English");
    long from = 0, to = 0;
    field->GetSelection(&from, &to);
    EXPECT_EQ(from, 1);
    // The typed character stays unselected at 0..1, and the completed rest, 1..7, is selected so
    // that further typing replaces it.
    EXPECT_EQ(to, 7);
    pressKey(WXK_BACK);
    // Backspace removes the selected completion, leaving the first letter as the completion
    // spelled it.
    EXPECT_EQ(field->GetValue(), "E");
    pressKey(WXK_DOWN);
    // Down steps from the matched row, English at index 0, to the next row, de.
    EXPECT_EQ(drop->getValue(), "de");
    pressKey(WXK_RETURN);
    EXPECT_TRUE(waitUntil([&] { return updates == 1; }, 5000, "the value is taken"));
    EXPECT_EQ(drop->getValue(), "de");
    EXPECT_FALSE(drop->getPopup()->IsShown());

    // A fixed list: text that matches nothing falls back to the last choice.
    ASSERT_TRUE(velloro::test::focus(field));
    drain();
    field->SelectAll();
    typeText("zz");
    pressKey(WXK_RETURN);
    EXPECT_TRUE(waitUntil([&] { return updates == 2; }, 5000, "the second value is taken"));
    EXPECT_EQ(drop->getValue(), "de");
    // With no match, both the value and the field go back to "de", yet Return still posts an
    // update, so updates is 2.
    EXPECT_EQ(field->GetValue(), "de");

    // Escape posts the cancel event only and closes the list.
    pressKey(WXK_UP);
    // Up opens the list.
    EXPECT_TRUE(drop->getPopup()->IsShown());
    pressKey(WXK_ESCAPE);
    EXPECT_TRUE(waitUntil([&] { return cancels == 1; }, 5000, "Escape cancels"));
    EXPECT_FALSE(drop->getPopup()->IsShown());
    EXPECT_EQ(updates, 2);

    // A click on the third row takes "en".
    drop->showList();
    waitMapped(drop->getPopup());
    // Four rows of 18 pixels each give a height of 72.
    EXPECT_EQ(drop->getPopup()->GetSize().y, 4 * 18);
    wxWindow* content = drop->getPopup()->getContentPanel();
    // y = 2 * 18 + 9 = 45 is the middle of row index 2, which is "en" in the sorted list.
    clickAt(content->GetScreenPosition() + wxPoint(20, 2 * 18 + 9));
    EXPECT_TRUE(waitUntil([&] { return updates == 3; }, 5000, "the third value is taken"));
    EXPECT_EQ(drop->getValue(), "en");
    EXPECT_FALSE(drop->getPopup()->IsShown());

    // The arrow button is a friend: a click on it while the list is open closes it (and does not
    // reopen it), a click elsewhere closes it too.
    drop->showList();
    waitMapped(drop->getPopup());
    LvButton* arrow = nullptr;
    for (wxWindow* child : drop->GetChildren())
        if (child->GetId() == DropDownCtrl::kDropButtonId)
            arrow = dynamic_cast<LvButton*>(child);
    ASSERT_NE(arrow, nullptr);
    clickWindow(arrow);
    // A click on the arrow while the list is open only closes it.
    EXPECT_FALSE(drop->getPopup()->IsShown());
    clickWindow(arrow);
    EXPECT_TRUE(waitUntil([&] { return drop->getPopup()->IsShown(); }, 5000, "the list opens"));
    clickWindow(target);
    // A click on the unrelated target also closes the list and leaves the value unchanged.
    EXPECT_FALSE(drop->getPopup()->IsShown());
    EXPECT_EQ(drop->getValue(), "en");
}

// Escape and Enter in a field whose list has never been open, then the arrow button: the keys act as
// in an opened list, and the list then opens with the value on a visible, marked row.
TEST_F(DropDownTest, KeysBeforeTheListFirstOpens)
{
    wxArrayString choices;
    // Thirty rows are more than the pop-up shows, so the list must scroll to reach the value.
    for (int i = 1; i <= 30; ++i)
        choices.Add(wxString::Format("face %02d", i));
    auto* drop = new DropDownCtrl(frame, 702, "", choices, wxPoint(100, 100), wxSize(200, 24));
    // The value is set before the list has ever been opened.
    drop->setValue("face 25");
    int updates = 0;
    int cancels = 0;
    frame->Bind(wxEVT_COMMAND_TEXT_UPDATED, [&](wxCommandEvent& e) { updates += e.GetId() == 702; });
    frame->Bind(EVT_DROPDOWN_CANCEL, [&](wxCommandEvent&) { ++cancels; });

    clickWindow(drop->getTextCtrl());
    wxTextCtrl* field = drop->getTextCtrl()->getTextField();
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == field; }, 5000, "the field has the focus"));
    pressKey(WXK_ESCAPE);
    EXPECT_TRUE(waitUntil([&] { return cancels == 1; }, 5000, "Escape cancels"));
    pressKey(WXK_RETURN);
    EXPECT_TRUE(waitUntil([&] { return updates == 1; }, 5000, "the value is taken"));
    EXPECT_EQ(drop->getValue(), "face 25");
    EXPECT_EQ(field->GetValue(), "face 25");

    for (wxWindow* child : drop->GetChildren())
        if (child->GetId() == DropDownCtrl::kDropButtonId)
            clickWindow(child);
    // The predicate checks getPopup() for null before using it.
    ASSERT_TRUE(waitUntil([&] { return drop->getPopup() && drop->getPopup()->IsShown(); }, 5000, "the list opens"));
    waitMapped(drop->getPopup());
    wxWindow* content = drop->getPopup()->getContentPanel();
    // "face 25" is row index 24, so y = 24 * 18 + 9 = 441 is the middle of that row; it can only
    // lie inside the pop-up if the list has scrolled to it.
    const wxPoint row = content->GetScreenPosition() + wxPoint(20, 24 * 18 + 9);
    const wxRect shown = drop->getPopup()->GetScreenRect();
    EXPECT_TRUE(shown.Contains(row)) << "the value's row is out of view";
    clickAt(row);
    EXPECT_TRUE(waitUntil([&] { return updates == 2; }, 5000, "the second value is taken"));
    EXPECT_EQ(drop->getValue(), "face 25");
    drop->Destroy();
    drain();
}

TEST_F(DropDownTest, SelectionValueAndNumericSort)
{
    wxArrayString choices;
    for (const char* c : {"10", "8", "12", "9", "A4"})
        choices.Add(c);
    auto* drop = new DropDownCtrl(frame, 701, "", choices, wxPoint(100, 100), wxSize(120, 24));
    drop->setNumericSort(true);
    // Numeric sort puts the non-numeric "A4" first, then 8, 9, 10, 12, so index 1 is "8" and index
    // 4 is "12".
    EXPECT_EQ(drop->getChoices()[1], "8");
    EXPECT_EQ(drop->getChoices()[4], "12");
    drop->setValue("a4");
    // The value is matched regardless of case and stored with the choice's own spelling.
    EXPECT_EQ(drop->getValue(), "A4");
    drop->setValue("nothing");
    // In a fixed list an unknown value is ignored and the old value stays.
    EXPECT_EQ(drop->getValue(), "A4");
    drop->setSelection(17);
    // Index 17 is out of range for five choices, and it clears the value.
    EXPECT_EQ(drop->getValue(), "");
    drop->setEditable(true);
    drop->setValue("free text");
    // Once the control is editable, text outside the choices is accepted.
    EXPECT_EQ(drop->getValue(), "free text");
    drop->Destroy();
    drain();
}

TEST_F(MenuTest, BitmapItemClicksOnlyWhenEnteredWithTheButtonUp)
{
    wxBitmap normal(16, 21);
    wxBitmap hover(16, 21);
    auto* tools = new ToolPopup(frame, 102, wxPoint(400, 200), wxDefaultSize);
    tools->SetBackgroundColour(wxColour(116, 116, 116));
    tools->addItem(normal, 101, hover);
    // One 16x21 bitmap gives a 20x21 pop-up: four pixels wider and the same height.
    EXPECT_EQ(tools->GetSize(), wxSize(20, 21));
    int clicks = 0;
    // This handler is bound to id 101 only, so it counts only this item's clicks.
    frame->Bind(wxEVT_COMMAND_BUTTON_CLICKED, [&](wxCommandEvent&) { ++clicks; }, 101);
    drain();
    const wxPoint item = tools->GetScreenPosition() + wxPoint(12, 10);
    // Start 60 pixels to the left so the item sees the pointer enter with the button up.
    moveMouseTo(item + wxPoint(-60, 0));
    moveMouseTo(item);
    velloro::test::press();
    velloro::test::release();
    EXPECT_TRUE(waitUntil([&] { return clicks == 1; }, 5000, "the item is clicked"));
    // Pressed outside, dragged in with the button held and released: no click.
    moveMouseTo(item + wxPoint(-60, 0));
    velloro::test::press();
    moveMouseTo(item);
    velloro::test::release();
    EXPECT_EQ(clicks, 1);

    auto* separator = new SeparatorItem(frame);
    EXPECT_FALSE(separator->isClickable());
    auto* label = new LabelItem(frame, 104, "Label");
    EXPECT_TRUE(label->isClickable());
    // The separator and the label are checked on their own, outside any menu: the separator
    // refuses clicks, and the label accepts them and has a non-trivial width.
    EXPECT_GT(label->GetBestSize().x, 8);
}

}  // namespace
