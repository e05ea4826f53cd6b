// Keyboard navigation: focus rings with Tab, Shift+Tab and arrow keys, nested navigables, focus
// groups, and a scroll panel following the focus.
#include <wx/checkbox.h>
#include <wx/sizer.h>

#include "widgets/KeyNavable.h"
#include "widgets/LvButton.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/ScrollPanel.h"
#include "widgets/tests/WidgetTestSupport.h"

using namespace widgettest;
using velloro::test::drain;

namespace {
// Fixture with windows at fixed positions and no sizer: two plain buttons a and b, a text field, a
// hidden and a disabled button, and a button inside a sub-panel.
class NavigationTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        a = new LvButton(panel, wxID_ANY, wxPoint(10, 10), wxSize(80, 25), "A");
        field = new LvTextCtrl(panel, wxID_ANY, "text", 120, 24);
        field->SetPosition(wxPoint(10, 50));
        hidden = new LvButton(panel, wxID_ANY, wxPoint(10, 90), wxSize(80, 25), "hidden");
        // The hidden and the disabled buttons cannot take the focus, so the ring must step over
        // them.
        hidden->Hide();
        disabled = new LvButton(panel, wxID_ANY, wxPoint(10, 130), wxSize(80, 25), "disabled");
        disabled->Enable(false);
        box = new wxPanel(panel, wxID_ANY, wxPoint(200, 10), wxSize(150, 100));
        inBox = new LvButton(box, wxID_ANY, wxPoint(5, 5), wxSize(80, 25), "in box");
        b = new LvButton(panel, wxID_ANY, wxPoint(10, 170), wxSize(80, 25), "B");
        drain();
    }
    // Focus changes arrive asynchronously, so this waits up to 5 s for the expected window and
    // names it in the failure message.
    bool focusIs(wxWindow* w)
    {
        return velloro::test::waitUntil([w] { return wxWindow::FindFocus() == w; }, 5000,
                                        "the focus comes to \"" + w->GetLabel().utf8_string() + "\"");
    }

    LvButton *a, *hidden, *disabled, *inBox, *b;
    LvTextCtrl* field;
    wxPanel* box;
};
}  // namespace

TEST_F(NavigationTest, TabMovesAlongTheRingSkippingWhatCannotTakeTheFocus)
{
    KeyNavable nav(true);
    // The ring follows the order of adding: a, field, hidden, disabled, inBox, b.
    for (wxWindow* w : std::vector<wxWindow*>{a, field, hidden, disabled, inBox, b})
        nav.addNavigable(w);
    EXPECT_TRUE(nav.isListening());
    box->Hide();  // a window inside a hidden panel is skipped as well
    ASSERT_TRUE(focus(a));
    key(WXK_TAB);
    EXPECT_TRUE(focusIs(field->getTextField()));  // the text field's inner field stands in the ring
    key(WXK_TAB);
    EXPECT_TRUE(focusIs(b));
    key(WXK_TAB);
    EXPECT_TRUE(focusIs(a));  // wraps around
    key(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(focusIs(b));
    key(WXK_TAB, wxMOD_CONTROL);  // Ctrl+Tab is Tab
    EXPECT_TRUE(focusIs(a));
    // Once the box is shown again, going backwards from a passes b and then reaches inBox.
    box->Show();
    key(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(focusIs(b));
    key(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(focusIs(inBox));
}

TEST_F(NavigationTest, ArrowKeysMoveOnlyFromButtonsAndCheckBoxes)
{
    auto* check = new wxCheckBox(panel, wxID_ANY, "native", wxPoint(400, 200));
    KeyNavable nav(true);
    for (wxWindow* w : std::vector<wxWindow*>{a, check, field, b})
        nav.addNavigable(w);
    ASSERT_TRUE(focus(a));
    // From a button or check box the arrow keys move along the ring: right and down forward, left
    // and up backward, wrapping at the ends.
    key(WXK_RIGHT);
    EXPECT_TRUE(focusIs(check));
    key(WXK_DOWN);
    EXPECT_TRUE(focusIs(field->getTextField()));
    key(WXK_RIGHT);  // in a text field the arrows move the caret
    key(WXK_DOWN);
    key(WXK_UP);
    EXPECT_EQ(wxWindow::FindFocus(), field->getTextField());
    ASSERT_TRUE(focus(b));
    key(WXK_LEFT);
    EXPECT_TRUE(focusIs(field->getTextField()));
    ASSERT_TRUE(focus(a));
    key(WXK_UP);
    EXPECT_TRUE(focusIs(b));
    key(WXK_RIGHT, wxMOD_SHIFT);  // modifiers do not matter
    EXPECT_TRUE(focusIs(a));
}

TEST_F(NavigationTest, OnlyQualifyingWindowStaysFocusedAndTheKeyIsConsumed)
{
    KeyNavable nav(true);
    nav.addNavigable(a);
    nav.addNavigable(hidden);
    ASSERT_TRUE(focus(a));
    wxKeyEvent tab(wxEVT_KEY_DOWN);
    tab.m_keyCode = WXK_TAB;
    // Tab is consumed even though the only other member is hidden, so the focus stays on a.
    EXPECT_TRUE(nav.onKeyDown(tab));
    EXPECT_EQ(wxWindow::FindFocus(), a);
    // A window in no ring: the key is left alone.
    ASSERT_TRUE(focus(b));
    EXPECT_FALSE(nav.onKeyDown(tab));
}

TEST_F(NavigationTest, ChildNavigablesLendTheirWindows)
{
    // The page is constructed with true, the row and its child with false.
    KeyNavable page(true), row(false), grandChild(false);
    page.addNavigable(a);
    page.addNavigable(b);
    row.addNavigable(field);
    // The row's windows are inserted before b, giving a, the field's inner text field, b.
    page.insertChildNavigable(&row, b);
    EXPECT_EQ(page.getFocusRing()->entries(),
              (std::vector<wxWindow*>{a, field->getTextField(), b}));
    grandChild.addNavigable(inBox);
    row.addChildNavigable(&grandChild);  // one level up is updated, further up is not
    EXPECT_EQ(row.getFocusRing()->size(), 2u);
    EXPECT_EQ(page.getFocusRing()->size(), 4u);

    // A navigable listens only while it has no parent: adding it to the page silences it, and
    // removing it makes it listen again with no parent.
    KeyNavable checkLike(true);
    checkLike.addNavigable(disabled);
    EXPECT_TRUE(checkLike.isListening());
    page.addChildNavigable(&checkLike);
    EXPECT_FALSE(checkLike.isListening());
    page.removeChildNavigable(&checkLike);
    EXPECT_TRUE(checkLike.isListening());
    EXPECT_EQ(checkLike.getParentNavigable(), nullptr);

    // field was added to the row, not the page, yet removing it from the page works; once the row
    // is removed the ring is back to a and b.
    page.removeNavigable(field);  // removing what was added always works
    page.removeChildNavigable(&row);
    EXPECT_EQ(page.getFocusRing()->entries(), (std::vector<wxWindow*>{a, b}));
    page.removeNavigable(a);
    page.removeNavigable(b);
    // An empty ring stops listening.
    EXPECT_FALSE(page.isListening());

    KeyNavable other(true);
    other.addNavigable(a);
    // hidden is not in other's ring, so the row's windows go to the end, the last of them inBox
    // from its child.
    other.insertChildNavigable(&row, hidden);  // not in the ring: appended
    EXPECT_EQ(other.getFocusRing()->entries().back(), inBox);
}

TEST_F(NavigationTest, FocusGroupReportsEnterMoveAndLeave)
{
    Recorder enter, move, leave;
    wxEvtHandler target;
    enter.listen(&target, EVT_FOCUS_GROUP_ENTER);
    move.listen(&target, EVT_FOCUS_GROUP_MOVE);
    leave.listen(&target, EVT_FOCUS_GROUP_LEAVE);
    {
        // The group lives in this block so it is destroyed before the target and the recorders it
        // reports to.
        FocusGroup group(&target, 168);
        group.addWindow(a);
        group.addWindow(field);
        // Focus on b, outside the group, sends nothing; then a enters, the field and a again are
        // moves, and b leaves: one enter, two moves, one leave.
        ASSERT_TRUE(focus(b));
        drain();
        EXPECT_EQ(enter.count() + move.count() + leave.count(), 0u);
        ASSERT_TRUE(focus(a));
        drain();
        ASSERT_TRUE(focus(field->getTextField()));
        drain();
        ASSERT_TRUE(focus(a));
        drain();
        ASSERT_TRUE(focus(b));
        drain();
        EXPECT_EQ(enter.count(), 1u);
        EXPECT_EQ(move.count(), 2u);
        ASSERT_EQ(leave.count(), 1u);
        EXPECT_EQ(leave.events[0].id, 168);
    }
}

TEST_F(NavigationTest, TabIntoAScrollPanelScrollsTheFocusedRowIntoView)
{
    auto* scroll = new ScrollPanel(panel, wxPoint(400, 10), wxSize(200, 150), 100);
    scroll->SetSize(200, 150);
    std::vector<LvButton*> rows;
    KeyNavable nav(true);
    // Twenty rows of 30 px with 5 px on each side take 40 px each, 800 px in all, far more than
    // the 150 px panel.
    for (int i = 0; i < 20; ++i) {
        auto* row = new LvButton(scroll->getContentPanel(), wxID_ANY, wxDefaultPosition, wxSize(150, 30),
                                 wxString::Format("row %d", i));
        scroll->getContentPanel()->GetSizer()->Add(row, 0, wxALL, 5);
        rows.push_back(row);
        nav.addNavigable(row);
    }
    scroll->relayout();
    drain();
    EXPECT_TRUE(scroll->getScrollBar()->IsShown());
    ASSERT_TRUE(focus(rows[3]));
    // Six Tabs from row 3 reach row 9, whose top lies at 9 × 40 + 5 = 365 px in the content,
    // beyond the first 150 px, so the panel must scroll to show it.
    for (int i = 0; i < 6; ++i)
        key(WXK_TAB);
    ASSERT_TRUE(focusIs(rows[9]));
    drain();
    // The row is inside the viewport.
    const wxRect view(scroll->getViewport()->GetScreenPosition(), scroll->getViewport()->GetSize());
    const wxRect row(rows[9]->GetScreenPosition(), rows[9]->GetSize());
    EXPECT_TRUE(view.Contains(row)) << view.y << " " << row.y;
    EXPECT_GT(scroll->getScrollBar()->getPosition(), 0);
}
