// The dialog base under a real X server: modal loop and end codes, nesting, the shown list, the
// modal-window stack and input confinement, placement, and the auto-close rules with real input.
#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "DialogTestSupport.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "widgets/LvButton.h"
#include "widgets/dialogs/LvDialog.h"
#include "widgets/dialogs/LvShapedDialog.h"
#include "widgets/dialogs/ModalWindowStack.h"

using namespace dialogtest;
using velloro::test::drain;
using velloro::test::waitUntil;

namespace {

// Each test builds on the fixture's shown main frame; makeDialog wires buttons 301 and 302 to
// accept and cancel, so the end code shows which one was clicked.
class DialogBaseTest : public MainFrameTest {
protected:
    // A dialog with two buttons in its focus ring: OK accepts, Cancel cancels.
    LvDialog* makeDialog(wxWindow* parent, LvButton** ok = nullptr, LvButton** cancel = nullptr)
    {
        auto* d = new LvDialog(parent, wxDefaultPosition, wxSize(300, 150));
        auto* a = new LvButton(d, 301, wxDefaultPosition, wxSize(100, 24), "OK");
        auto* b = new LvButton(d, 302, wxDefaultPosition, wxSize(100, 24), "Cancel");
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(a, 0, wxALL, 20);
        row->Add(b, 0, wxALL, 20);
        d->SetSizer(row);
        d->Layout();
        // Both buttons go into the dialog's focus ring in this order, which the Tab test relies
        // on: Tab from OK reaches Cancel.
        d->addNavigable(a);
        d->addNavigable(b);
        d->Bind(wxEVT_COMMAND_BUTTON_CLICKED, [d](wxCommandEvent&) { d->accept(); }, 301);
        d->Bind(wxEVT_COMMAND_BUTTON_CLICKED, [d](wxCommandEvent&) { d->cancel(); }, 302);
        d->centreOn(parent);
        if (ok)
            *ok = a;
        if (cancel)
            *cancel = b;
        return d;
    }
};

TEST_F(DialogBaseTest, ShowModalReturnsTheCodeOfTheButtonChosen)
{
    LvButton* ok = nullptr;
    LvButton* cancel = nullptr;
    LvDialog* d = makeDialog(frame, &ok, &cancel);
    // A dialog that has never been shown reports -1 as its end code.
    EXPECT_EQ(d->getEndCode(), -1);
    EXPECT_EQ(showModalWith(d, [&] {
                  // Inside the loop the dialog itself is the top of the modal-window stack, and
                  // the stack is empty again once showModal has returned.
                  EXPECT_TRUE(hasModalWindow());
                  EXPECT_EQ(topModalWindow(), d);
                  clickWindow(ok);
              }),
              wxID_OK);
    EXPECT_FALSE(d->IsShown());
    EXPECT_FALSE(hasModalWindow());
    // The same dialog again, ended by its other button.
    EXPECT_EQ(showModalWith(d, [&] { clickWindow(cancel); }), wxID_CANCEL);
    d->Destroy();
}

TEST_F(DialogBaseTest, EscapeCancelsTabMovesFocusAndEnterClicksTheFocusedButton)
{
    LvButton* ok = nullptr;
    LvButton* cancel = nullptr;
    LvDialog* d = makeDialog(frame, &ok, &cancel);
    EXPECT_EQ(showModalWith(d, [&] {
                  // Escape cancels even with OK focused, so the end code is wxID_CANCEL rather
                  // than the focused button's.
                  velloro::test::focus(ok);
                  pressKey(WXK_ESCAPE);
              }),
              wxID_CANCEL);
    // Tab from OK reaches Cancel, Shift+Tab goes back, and Enter clicks the focused button.
    bool tabbed = false;
    bool tabbedBack = false;
    EXPECT_EQ(showModalWith(d, [&] {
                  velloro::test::focus(ok);
                  pressKey(WXK_TAB);
                  tabbed = wxWindow::FindFocus() == cancel;
                  pressKey(WXK_TAB, wxMOD_SHIFT);
                  tabbedBack = wxWindow::FindFocus() == ok;
                  // The last Tab moves focus to Cancel again, so Return clicks Cancel and the
                  // expected code is wxID_CANCEL.
                  pressKey(WXK_TAB);
                  pressKey(WXK_RETURN);
              }),
              wxID_CANCEL);
    EXPECT_TRUE(tabbed);
    EXPECT_TRUE(tabbedBack);
    d->Destroy();
}

TEST_F(DialogBaseTest, CloseRequestCancelsAndTheDialogSurvives)
{
    LvDialog* d = makeDialog(frame);
    // The weak reference turns null if the close request destroyed the dialog; after drain has run
    // any deferred destruction, it must still be set.
    wxWeakRef<LvDialog> alive(d);
    EXPECT_EQ(showModalWith(d, [&] { d->Close(); }), wxID_CANCEL);
    drain();
    ASSERT_TRUE(alive);
    EXPECT_FALSE(d->IsShown());
    d->Destroy();
}

TEST_F(DialogBaseTest, NestedModalDialogsReturnInsideOut)
{
    LvDialog* outer = makeDialog(frame);
    LvDialog* inner = makeDialog(outer);
    int innerResult = 0;
    bool innerReturnedFirst = false;
    const int outerResult = showModalWith(outer, [&] {
        EXPECT_EQ(modalWindowCount(), 1);
        innerResult = showModalWith(inner, [&] {
            EXPECT_EQ(modalWindowCount(), 2);
            EXPECT_EQ(topModalWindow(), inner);
            // Ending the outer dialog first cannot make its showModal return before the inner one.
            outer->accept();
            // Serves the events the outer accept started before the inner dialog is cancelled.
            drain();
            inner->cancel();
        });
        // Read right after the inner showModal returned: the outer loop must still be running, so
        // the two loops end innermost first.
        innerReturnedFirst = outer->isModalRunning();
    });
    EXPECT_EQ(innerResult, wxID_CANCEL);
    EXPECT_EQ(outerResult, wxID_OK);
    EXPECT_TRUE(innerReturnedFirst);
    inner->Destroy();
    outer->Destroy();
}

TEST_F(DialogBaseTest, ModalDialogConfinesInputAndAClickOnTheMainWindowIsSwallowed)
{
    int mainClicks = 0;
    auto* mainButton = new LvButton(frame, 401, wxPoint(10, 10), wxSize(80, 24), "Main");
    frame->Bind(wxEVT_COMMAND_BUTTON_CLICKED, [&](wxCommandEvent&) { ++mainClicks; }, 401);
    // The frame stretches its only child over its client area: the button is clicked near its corner,
    // where the dialog does not cover it.
    const wxPoint visible(20, 12);
    // A first click shows that the button works without a dialog, so a later unchanged count can
    // only come from confinement.
    velloro::test::click(mainButton, visible);
    ASSERT_TRUE(waitUntil([&] { return mainClicks == 1; }, 5000, "the main window's button is clicked"));

    LvButton* ok = nullptr;
    LvDialog* d = makeDialog(frame, &ok);
    // Moving the dialog 300,200 from the frame keeps it off the button's visible corner.
    d->moveOnDisplay(frame->GetScreenPosition() + wxPoint(300, 200));
    EXPECT_EQ(showModalWith(d, [&] {
                  // The click lands on the main window while the dialog is modal, so the filter
                  // swallows it; clicking OK then ends the loop.
                  velloro::test::click(mainButton, visible);
                  clickWindow(ok);
              }),
              wxID_OK);
    drain();
    // drain serves any late click first; a count still at 1 proves the second click never reached
    // the button.
    EXPECT_EQ(mainClicks, 1);
    d->Destroy();
}

TEST_F(DialogBaseTest, AnAnsweredBoxLeavesTheKeyboardWhereTheProgramCanMoveIt)
{
    // Without a window manager a box that asks takes the keyboard itself and, answered, gives it back to
    // its window; the program's own later moves of the keyboard between its windows (a raise, as when a
    // file dialog or the media window comes up) must still work afterwards.
    auto* mainButton = new LvButton(frame, 401, wxPoint(10, 10), wxSize(80, 24), "Main");
    // A second top-level window gives the program somewhere else to move the keyboard.
    auto* other = new wxFrame(nullptr, wxID_ANY, "other", frame->GetScreenPosition() + wxPoint(400, 50), wxSize(250, 150));
    auto* otherButton = new LvButton(other, 402, wxPoint(10, 10), wxSize(80, 24), "Other");
    wxWeakRef<wxFrame> otherAlive(other);
    other->Show();
    ASSERT_TRUE(waitMapped(other));
    ASSERT_TRUE(velloro::test::focus(mainButton));

    LvDialog* d = makeDialog(frame);
    bool boxHadTheKeyboard = false;
    EXPECT_EQ(showModalWith(d, [&] {
                  // The script starts once the box is mapped, but activation may come later, hence
                  // the wait for it.
                  boxHadTheKeyboard = waitUntil([&] { return d->IsActive(); }, 5000, "the box takes the keyboard when it appears");
                  pressKey(WXK_ESCAPE);
              }),
              wxID_CANCEL);
    EXPECT_TRUE(boxHadTheKeyboard);
    EXPECT_TRUE(waitUntil([&] { return frame->IsActive(); }, 5000, "the answered box gives the keyboard back to its window"));

    const struct {
        wxFrame* window;
        wxWindow* control;
    } moves[] = {{other, otherButton}, {frame, mainButton}, {other, otherButton}};
    for (const auto& move : moves) {
        move.window->Raise();
        move.control->SetFocus();
        EXPECT_TRUE(waitUntil([&] { return move.window->IsActive() && velloro::test::hasFocusIn(move.control); }, 5000,
                              "the program's raise gives \"" + move.window->GetTitle().utf8_string() + "\" the keyboard"));
    }
    d->Destroy();
    other->Destroy();
    waitUntil([&] { return !otherAlive; }, 10000, "the second window is destroyed");
}

TEST_F(DialogBaseTest, ShownListFindAtAndDestroyWhileShown)
{
    LvDialog* a = makeDialog(frame);
    LvDialog* b = makeDialog(frame);
    a->moveOnDisplay(wxPoint(200, 200));
    b->moveOnDisplay(wxPoint(250, 250));
    // Showing an already shown dialog again does not add it twice: two dialogs, two entries.
    a->Show(true);
    a->Show(true);
    b->Show(true);
    ASSERT_EQ(LvDialog::shownDialogs().size(), 2u);
    EXPECT_EQ(LvDialog::findAt(wxPoint(260, 260)), a);  // inside both: the one shown first
    // With both dialogs at their created 300x150, a spans 200..499 and b 250..549 across and b
    // 250..399 down, so 540,390 lies in b only and 5,5 in neither.
    EXPECT_EQ(LvDialog::findAt(wxPoint(540, 390)), b);
    EXPECT_EQ(LvDialog::findAt(wxPoint(5, 5)), nullptr);
    a->Show(false);
    // Once a is hidden it leaves the list, so the point shared by both now finds b.
    EXPECT_EQ(LvDialog::findAt(wxPoint(260, 260)), b);
    // A dialog deleted while shown leaves the list: nothing points at it afterwards.
    delete b;
    EXPECT_TRUE(LvDialog::shownDialogs().empty());
    EXPECT_EQ(LvDialog::findAt(wxPoint(260, 260)), nullptr);
    a->Destroy();
}

TEST_F(DialogBaseTest, MoveOnDisplayKeepsTheDialogInsideTheWorkArea)
{
    LvDialog* d = makeDialog(frame);
    d->setDialogSize(wxSize(200, 100));
    const wxRect area = wxDisplay(0u).GetClientArea();
    // Asked for a spot 10 pixels above and left of the work area, the dialog is pulled onto its
    // top-left corner.
    d->moveOnDisplay(wxPoint(area.x - 10, area.y - 10));
    EXPECT_EQ(d->GetPosition(), area.GetTopLeft());
    d->moveOnDisplay(wxPoint(area.GetRight() + 1 - 200, 300));  // would end flush with the right edge
    // The dialog ends one pixel short of the area's right edge: with an area from 0 to 1919,
    // asking for 1720 gives 1719.
    EXPECT_EQ(d->GetPosition().x, area.GetRight() - 200);
    d->moveOnDisplay(wxPoint(100000, 100000));  // on no display: the display of the last position
    EXPECT_EQ(d->GetPosition(), wxPoint(area.x + area.width - 1 - 200, area.y + area.height - 1 - 100));
    d->moveOnDisplay(wxPoint(-500, -500));
    EXPECT_EQ(d->GetPosition(), area.GetTopLeft());
    d->Destroy();
}

TEST_F(DialogBaseTest, DelayedShowIsCancelledByAnExplicitHide)
{
    LvDialog* d = makeDialog(frame);
    d->showDelayed(300, true);
    // An explicit hide before the delay has run out must drop the pending show.
    d->Show(false);
    // Past the time the delayed show was due: what is tested is that nothing comes then.
    velloro::test::holdsFor([&] { return !d->IsShown(); }, 500, "a delayed show cancelled by a hide stays away");
    // A new delayed show with no hide after it still arrives.
    d->showDelayed(100, true);
    EXPECT_TRUE(waitUntil([&] { return d->IsShown(); }, 5000, "the delayed show comes"));
    d->Show(false);
    d->Destroy();
}

TEST_F(DialogBaseTest, ClickOutsideCancelsButNotOnAFriendOrInside)
{
    auto* friendButton = new LvButton(frame, 402, wxPoint(10, 10), wxSize(80, 24), "Friend");
    auto* other = new LvButton(frame, 403, wxPoint(10, 60), wxSize(80, 24), "Other");
    int otherClicks = 0;
    frame->Bind(wxEVT_COMMAND_BUTTON_CLICKED, [&](wxCommandEvent&) { ++otherClicks; }, 403);

    LvDialog* pop = makeDialog(frame);
    // Only the click-outside rule is under test here, so leaving by pointer movement is turned
    // off.
    pop->disableCloseOnMouseLeave();
    // A friend window counts as inside: clicking it keeps the pop-up open.
    pop->addFriendWindow(friendButton);
    pop->moveOnDisplay(frame->GetScreenPosition() + wxPoint(300, 200));
    pop->Show(true);
    waitMapped(pop);

    clickAt(pop->GetScreenPosition() + wxPoint(5, 5));  // its own background
    EXPECT_TRUE(pop->IsShown());
    clickWindow(friendButton);
    EXPECT_TRUE(pop->IsShown());
    clickWindow(other);  // outside: cancels, and the click still works
    EXPECT_FALSE(pop->IsShown());
    // A click outside ends the pop-up with wxID_CANCEL, not just a hide.
    EXPECT_EQ(pop->getEndCode(), wxID_CANCEL);
    EXPECT_TRUE(waitUntil([&] { return otherClicks == 1; }, 5000, "the click outside still clicks its button"));
    // After the first click arrives, drain and the exact count check that the outside click was
    // delivered once, not twice.
    drain();
    EXPECT_EQ(otherClicks, 1);
    pop->Destroy();
}

TEST_F(DialogBaseTest, PointerMovingAwayCancelsOnlyBeyondTheMargin)
{
    LvDialog* pop = makeDialog(frame);
    // Clicks outside are switched off so that only pointer distance can close this pop-up.
    pop->disableCloseOnClickOutside();
    pop->moveOnDisplay(wxPoint(400, 300));
    pop->Show(true);
    waitMapped(pop);
    const wxRect r = pop->GetRect();
    moveMouseTo(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    moveMouseTo(wxPoint(r.GetRight() + 30, r.y + r.height / 2));  // within 40 px
    EXPECT_TRUE(pop->IsShown());
    // 80 pixels past the right edge lies beyond the margin, so the move alone hides the pop-up.
    moveMouseTo(wxPoint(r.GetRight() + 80, r.y + r.height / 2));
    EXPECT_FALSE(pop->IsShown());
    pop->Destroy();
}

TEST_F(DialogBaseTest, OwnerMovingHidesAPopupWithoutEndingIt)
{
    LvDialog* pop = makeDialog(frame);
    pop->setHideOnOwnerActivity(true);
    pop->Show(true);
    waitMapped(pop);
    auto* unrelated = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(50, 600), wxSize(200, 100));
    unrelated->Show();
    waitMapped(unrelated);
    // Moving a frame that does not own the pop-up must leave it shown.
    unrelated->Move(60, 620);
    waitUntil([&] { return unrelated->GetScreenPosition() == wxPoint(60, 620); }, 5000, "the other frame moves");
    drain();
    EXPECT_TRUE(pop->IsShown());
    frame->Move(130, 120);
    EXPECT_TRUE(waitUntil([&] { return !pop->IsShown(); }, 5000, "the owner's move hides the pop-up"));
    // Hiding for owner activity leaves the end code at -1: the pop-up was hidden, not ended.
    EXPECT_EQ(pop->getEndCode(), -1);
    unrelated->Destroy();
    pop->Destroy();
}

TEST_F(DialogBaseTest, DraggingMovesTheDialogUnlessDisabled)
{
    LvDialog* d = makeDialog(frame);
    d->moveOnDisplay(wxPoint(300, 300));
    d->Show(true);
    waitMapped(d);
    const wxPoint start = d->GetPosition();
    // Pressed at +5,+5 and released at +65,+45, the pointer travels 60,40 in two moves, and the
    // dialog's position must follow by the same amount.
    moveMouseTo(start + wxPoint(5, 5));
    velloro::test::press();
    moveMouseTo(start + wxPoint(45, 25));
    moveMouseTo(start + wxPoint(65, 45));
    velloro::test::release();
    EXPECT_TRUE(waitUntil([&] { return d->GetPosition() == start + wxPoint(60, 40); }, 5000,
                          "the dialog follows the drag"));
    d->disableDragging();
    const wxPoint now = d->GetPosition();
    moveMouseTo(now + wxPoint(5, 5));
    velloro::test::press();
    moveMouseTo(now + wxPoint(55, 55));
    velloro::test::release();
    // With dragging off, the same press, move and release leave the dialog where it was.
    EXPECT_EQ(d->GetPosition(), now);
    d->Show(false);
    d->Destroy();
}

// A shaped dialog with a cut-away corner: a click there counts as outside.
class CornerDialog : public LvShapedDialog {
public:
    explicit CornerDialog(wxWindow* parent) : LvShapedDialog(parent, wxDefaultPosition, wxSize(200, 120)) {}
    void drawBackground(wxDC& dc) override
    {
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*wxWHITE_PEN);
        // The two white rectangles leave the 40x40 square in the top-left corner undrawn; that
        // square is the cut-away part.
        dc.DrawRectangle(40, 0, 160, 120);
        dc.DrawRectangle(0, 40, 200, 80);
    }
};

TEST_F(DialogBaseTest, ShapedDialogTreatsItsCutAwayCornerAsOutside)
{
    auto* d = new CornerDialog(frame);
    d->disableCloseOnMouseLeave();
    d->moveOnDisplay(wxPoint(400, 300));
    d->Show(true);
    waitMapped(d);
    // Without shape support the hit-test region cannot show the corner, so the test is skipped
    // rather than failed.
    if (!d->isShaped())
        GTEST_SKIP() << "the X server cannot shape windows";
    EXPECT_TRUE(d->getHitTestRegion().Contains(100, 60));
    EXPECT_FALSE(d->getHitTestRegion().Contains(10, 10));
    // 100,60 is inside the drawn area and 10,10 inside the cut-away corner; only the second click
    // closes the dialog.
    clickAt(d->GetPosition() + wxPoint(100, 60));
    EXPECT_TRUE(d->IsShown());
    clickAt(d->GetPosition() + wxPoint(10, 10));
    EXPECT_FALSE(d->IsShown());
    d->Destroy();
}

}  // namespace
