// The layout waits of the window tests (testsupport/TestSupport.h): a window inside one that moved is
// on the screen at its new place only after the toolkit's next layout, and a test that points at it
// must wait for that.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

using velloro::test::moveTo;
using velloro::test::pointerIsOver;
using velloro::test::waitUntil;
using velloro::test::settledScreenRect;
using velloro::test::waitForLayout;

namespace {

// A frame with a holder panel that the tests move (as a scroll area moves its content), and a small
// panel inside it.
class LayoutWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "layout", wxPoint(20, 20), wxSize(400, 400));
        holder = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 300));
        inner = new wxPanel(holder, wxID_ANY, wxPoint(20, 20), wxSize(60, 40));
        frame->Show();
        ASSERT_TRUE(waitUntil([this] { return velloro::test::isMapped(frame); }, 10000, "the frame is on the screen"));
        ASSERT_TRUE(waitForLayout(frame));
    }
    void TearDown() override { velloro::test::destroyAndWait(frame); }

    wxFrame* frame = nullptr;
    wxPanel* holder = nullptr;
    wxPanel* inner = nullptr;
};

TEST_F(LayoutWaitTest, MovedWindowIsOnTheScreenAtItsNewPlaceAfterTheNextLayout)
{
    const wxPoint before = inner->GetScreenPosition();
    holder->Move(0, 100);
    // Until the toolkit lays the frame out, the window inside reports (and receives the pointer at)
    // its old place.
    ASSERT_EQ(inner->GetScreenPosition(), before);
    ASSERT_TRUE(waitForLayout(inner));
    EXPECT_EQ(inner->GetScreenPosition(), before + wxPoint(0, 100));
}

TEST_F(LayoutWaitTest, SettledRectIsWhereThePointerReachesTheWindowRightAfterAMove)
{
    holder->Move(0, 120);
    const wxPoint expected = holder->GetScreenPosition() + wxPoint(20, 20);
    const wxRect r = settledScreenRect(inner);
    EXPECT_EQ(r.GetPosition(), expected);

    moveTo(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    EXPECT_TRUE(pointerIsOver(inner));
    EXPECT_TRUE(pointerIsOver(holder));
    moveTo(wxPoint(r.x + r.width / 2, r.y - 10));
    EXPECT_FALSE(pointerIsOver(inner));
    EXPECT_TRUE(pointerIsOver(holder));
    EXPECT_FALSE(pointerIsOver(nullptr));
}

}  // namespace
