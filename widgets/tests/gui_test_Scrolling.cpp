// ScrollBar and ScrollPanel: geometry on screen, track presses, thumb drags, wheel steps, content
// following the bar, relayout and the window-tree walker.
#include <wx/sizer.h>

#include <string>

#include "widgets/LvButton.h"
#include "widgets/ScrollPanel.h"
#include "widgets/WindowTree.h"
#include "widgets/tests/WidgetTestSupport.h"

using namespace widgettest;
using velloro::test::drain;
using velloro::test::waitUntil;

namespace {
// A target with fixed sizes, standing beside its bar.
class FixedTarget : public wxPanel, public Scrollable {
public:
    FixedTarget(wxWindow* parent, int visible, int virt)
        : wxPanel(parent, wxID_ANY, wxPoint(10, 10), wxSize(200, visible)), visible(visible), virt(virt)
    {
    }
    wxSize visibleSize() override { return wxSize(200, visible); }
    wxSize virtualSize() override { return wxSize(-1, virt); }
    void scrollTo(int) override {}
    int visible, virt;
};

class ScrollTest : public WidgetTest {
protected:
    void makeBar(int visible, int virt, int track)
    {
        target = new FixedTarget(panel, visible, virt);
        bar = new ScrollBar(panel, 7777, wxPoint(220, 10), wxSize(16, track));
        bar->setTarget(target, true);
        bar->setBarSize(16, 16);
        bar->SetSize(wxSize(16, track));
        updates.listen(bar, wxEVT_COMMAND_SCROLLBAR_UPDATED);
        drain();
    }
    ScrollPanel* makePanel(int rows, int rowHeight, bool barAllowed = true)
    {
        auto* sp = new ScrollPanel(panel, wxPoint(300, 10), wxSize(200, 300), 100);
        sp->setShowScrollBar(barAllowed);
        sp->SetSize(200, 300);
        for (int i = 0; i < rows; ++i) {
            auto* row = new wxPanel(sp->getContentPanel(), wxID_ANY, wxDefaultPosition, wxSize(150, rowHeight));
            sp->getContentPanel()->GetSizer()->Add(row, 0);
        }
        sp->relayout();
        drain();
        return sp;
    }
    int lastPosition() const { return updates.events.back().intValue; }
    // Waits until the bar has painted its thumb where it is expected.
    bool thumbPainted(const wxRect& expected)
    {
        bar->Refresh();
        return waitUntil([&] { return bar->getThumbRect() == expected; }, 5000,
                         "the thumb is painted at " + std::to_string(expected.y) + ", " +
                             std::to_string(expected.height) + " high");
    }

    FixedTarget* target = nullptr;
    ScrollBar* bar = nullptr;
    Recorder updates;
};
}  // namespace

TEST_F(ScrollTest, PaintedThumbFollowsThePosition)
{
    makeBar(500, 2000, 400);
    EXPECT_TRUE(thumbPainted(wxRect(0, 0, 16, 100)));
    bar->scrollTo(750, SCROLL_TO_TOP);
    drain();
    EXPECT_EQ(bar->getPosition(), 750);
    EXPECT_TRUE(thumbPainted(wxRect(0, 150, 16, 100)));
    ASSERT_EQ(updates.count(), 1u);
    EXPECT_EQ(lastPosition(), 750);
    EXPECT_EQ(updates.events[0].id, 7777);
    bar->scrollTo(99999, SCROLL_TO_TOP);  // clamped to the largest position
    drain();
    EXPECT_EQ(bar->getPosition(), 1500);
    EXPECT_TRUE(thumbPainted(wxRect(0, 300, 16, 100)));
    bar->scrollTo(1500, SCROLL_TO_TOP);  // no change: no event
    drain();
    EXPECT_EQ(updates.count(), 2u);
}

TEST_F(ScrollTest, AlignmentFlags)
{
    makeBar(500, 2000, 400);
    bar->scrollTo(300, SCROLL_TO_CENTRE | SCROLL_ONLY_IF_HIDDEN);  // visible already
    EXPECT_EQ(bar->getPosition(), 0);
    bar->scrollTo(1000, SCROLL_TO_CENTRE | SCROLL_ONLY_IF_HIDDEN);
    EXPECT_EQ(bar->getPosition(), 750);
    bar->scrollTo(1000, SCROLL_TO_BOTTOM);
    EXPECT_EQ(bar->getPosition(), 500);
    bar->scrollBy(-600);
    EXPECT_EQ(bar->getPosition(), 0);
}

TEST_F(ScrollTest, PressOnTheTrackCentresTheViewThere)
{
    makeBar(100, 10000, 400);
    clickAt(bar, wxPoint(8, 200));
    EXPECT_EQ(bar->getPosition(), 4950);
    EXPECT_EQ(bar->positionAt(200), 5000);
}

TEST_F(ScrollTest, DraggingTheThumbMovesThePositionEvenOutsideTheBar)
{
    makeBar(500, 2000, 400);
    moveTo(bar, wxPoint(8, 50));  // the thumb's centre
    press();
    moveTo(bar, wxPoint(8, 100));
    moveTo(bar, wxPoint(60, 200));  // off the bar, still dragging
    EXPECT_EQ(bar->getPosition(), 750);
    release();
    moveTo(bar, wxPoint(8, 300));
    EXPECT_EQ(bar->getPosition(), 750);
}

TEST_F(ScrollTest, WheelNotchesScrollTowardsTheStart)
{
    makeBar(500, 2000, 400);
    bar->scrollTo(600, SCROLL_TO_TOP);
    moveToCentre(target);
    wheel(false);  // towards the user: further into the content
    const int down = bar->getPosition();
    EXPECT_GT(down, 600);
    wheel(true);
    EXPECT_EQ(bar->getPosition(), 600);
    // With Ctrl the wheel is left to the window.
    velloro::test::keyDown(WXK_CONTROL);
    wheel(true, wxMOD_CONTROL);
    velloro::test::keyUp(WXK_CONTROL);
    EXPECT_EQ(bar->getPosition(), 600);
    // Away from the target nothing scrolls.
    moveTo(panel, wxPoint(600, 400));
    wheel(true);
    EXPECT_EQ(bar->getPosition(), 600);
}

TEST_F(ScrollTest, FineWheelStepsAddUpToNotches)
{
    makeBar(500, 2000, 400);
    bar->scrollTo(600, SCROLL_TO_TOP);
    moveToCentre(target);
    for (int i = 0; i < 4; ++i) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = 10;
        wheel.m_wheelDelta = 120;
        wheel.m_linesPerAction = 3;
        wheel.SetEventObject(target);
        EXPECT_FALSE(bar->onGlobalEvent(wheel));  // consumed
        EXPECT_EQ(bar->getPosition(), i < 3 ? 600 : 570) << i;
    }
}

TEST_F(ScrollTest, SecondBarForTheSameTargetIsRefused)
{
    makeBar(500, 2000, 400);
    auto* second = new ScrollBar(panel, wxID_ANY);
    second->setTarget(target, true);
    EXPECT_EQ(second->getTarget(), nullptr);
}

TEST_F(ScrollTest, PanelMovesItsContentWithTheBar)
{
    ScrollPanel* sp = makePanel(40, 30);  // 1200 px of content in a 300 px view
    ScrollBar* spBar = sp->getScrollBar();
    EXPECT_TRUE(spBar->IsShown());
    sp->scrollTo(450, SCROLL_TO_TOP);
    EXPECT_TRUE(waitUntil([&] { return sp->getContentPanel()->GetPosition().y == -450; }, 5000,
                          "the content moves with the bar"));
    const int viewWidth = sp->getViewport()->GetSize().x;
    // One pixel wider than the view, reaching past its bottom edge, rows at their full heights.
    EXPECT_EQ(sp->getContentPanel()->GetSize().x, viewWidth + 1);
    EXPECT_GE(sp->getContentPanel()->GetSize().y, 750);
    EXPECT_EQ(sp->getContentPanel()->GetChildren()[39]->GetPosition().y, 39 * 30);
    EXPECT_EQ(sp->virtualSize().y, 1200);

    // Content twice as tall: the position doubles at the next relayout.
    for (int i = 0; i < 40; ++i)
        sp->getContentPanel()->GetSizer()->Add(new wxPanel(sp->getContentPanel(), wxID_ANY, wxDefaultPosition,
                                                           wxSize(150, 30)));
    sp->relayout();
    EXPECT_EQ(spBar->getPosition(), 900);

    // Wheel over the panel's own bar scrolls it (the bar lies inside its target).
    moveToCentre(spBar);
    wheel(true);
    EXPECT_LT(spBar->getPosition(), 900);
}

TEST_F(ScrollTest, ShortContentHidesTheBar)
{
    ScrollPanel* sp = makePanel(3, 30, false);
    EXPECT_FALSE(sp->getScrollBar()->IsShown());
    EXPECT_EQ(sp->getViewport()->GetSize().x, 200);  // the whole width without a filler
    sp->setShowScrollBar(true);
    sp->relayout();
    EXPECT_EQ(sp->getViewport()->GetSize().x, 200 - 24);
}

// A panel whose bar is switched off never shows it, however tall the content grows or the panel
// is resized; the content still scrolls.
TEST_F(ScrollTest, ABarSwitchedOffStaysHiddenWhileTheContentScrolls)
{
    ScrollPanel* sp = makePanel(40, 30, false);  // 1200 px of content in a 300 px view
    ScrollBar* spBar = sp->getScrollBar();
    EXPECT_FALSE(spBar->IsShown());
    EXPECT_EQ(sp->getViewport()->GetSize().x, 200);
    sp->SetSize(200, 250);
    sp->relayout();
    drain();
    EXPECT_FALSE(spBar->IsShown());
    EXPECT_EQ(sp->getViewport()->GetSize().x, 200);
    sp->scrollTo(450, SCROLL_TO_TOP);
    EXPECT_TRUE(waitUntil([&] { return sp->getContentPanel()->GetPosition().y == -450; }, 5000,
                          "the content moves with the hidden bar"));
    // Switched on again, the bar shows for the tall content.
    sp->setShowScrollBar(true);
    sp->relayout();
    EXPECT_TRUE(spBar->IsShown());
    EXPECT_EQ(sp->getViewport()->GetSize().x, 200 - 16);
}

TEST_F(ScrollTest, ScrollToFocusBringsTheFocusedRowIntoView)
{
    auto* sp = new ScrollPanel(panel, wxPoint(300, 10), wxSize(200, 300), 100);
    sp->SetSize(200, 300);
    auto* top = new wxPanel(sp->getContentPanel(), wxID_ANY, wxDefaultPosition, wxSize(150, 1000));
    auto* row = new LvButton(sp->getContentPanel(), wxID_ANY, wxDefaultPosition, wxSize(150, 30), "row");
    auto* bottom = new wxPanel(sp->getContentPanel(), wxID_ANY, wxDefaultPosition, wxSize(150, 1000));
    for (wxWindow* w : std::vector<wxWindow*>{top, row, bottom})
        sp->getContentPanel()->GetSizer()->Add(w, 0);
    sp->relayout();
    drain();
    ASSERT_TRUE(focus(row));
    sp->scrollToFocus(true);
    EXPECT_EQ(sp->getScrollBar()->getPosition(), 1030 - 150);
    sp->scrollToFocus(true);
    EXPECT_EQ(sp->getScrollBar()->getPosition(), 880);

    EXPECT_EQ(findAncestor<ScrollPanel>(row, true), sp);
    EXPECT_EQ(findAncestor<ScrollPanel>(sp, true), sp);
    sp->getViewport()->Hide();
    EXPECT_EQ(findAncestor<ScrollPanel>(row, true), nullptr);
    EXPECT_EQ(findAncestor<ScrollPanel>(row, false), sp);
}
