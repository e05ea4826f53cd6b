// Invisible splitter (drag with preview and live, minimums, collapse), self-hiding tooltip and the
// file drop target.
#include <wx/sizer.h>

#include "core/CursorManager.h"
#include "widgets/DialogRegistry.h"
#include "widgets/FileDropPanel.h"
#include "widgets/LvAutoToolTip.h"
#include "widgets/LvInvisibleSplitter.h"
#include "widgets/tests/WidgetTestSupport.h"

using namespace widgettest;
using velloro::test::drain;
using velloro::test::waitUntil;

namespace {
// Fixture that lays two coloured panes in a box sizer on the test panel and drives the pointer
// across the border between them.
class SplitterTest : public WidgetTest {
protected:
    void SetUp() override
    {
        // Resizing the frame takes effect asynchronously, so the wait makes sure the panel is wide
        // enough for panes of 600 and 300 px before any test builds them.
        WidgetTest::SetUp();
        frame->SetSize(1000, 600);
        waitUntil([this] { return panel->GetSize().x >= 900; }, 10000, "the frame takes its test size");
    }
    // Two panes side by side (or one above the other), both of fixed size in a box sizer.
    void build(int orientation, int first, int second)
    {
        // A vertical split has a vertical border between panes side by side, so it needs a
        // horizontal box sizer; vertical() reads the split back from the sizer's orientation.
        const bool vertical = orientation == wxVERTICAL;
        sizer = new wxBoxSizer(vertical ? wxHORIZONTAL : wxVERTICAL);
        a = new wxPanel(panel, wxID_ANY);
        b = new wxPanel(panel, wxID_ANY);
        a->SetBackgroundColour(*wxBLUE);
        b->SetBackgroundColour(*wxGREEN);
        // With proportion 0 the panes are sized along the split axis only by their minimum sizes;
        // across it they are 100 px and stretched by wxEXPAND.
        a->SetMinSize(vertical ? wxSize(first, 100) : wxSize(100, first));
        b->SetMinSize(vertical ? wxSize(second, 100) : wxSize(100, second));
        sizer->Add(a, 0, wxEXPAND);
        sizer->Add(b, 0, wxEXPAND);
        panel->SetSizer(sizer);
        panel->Layout();
        drain();
    }
    // The pane's size along the drag axis: width for a vertical split, height for a horizontal
    // one.
    int extent(wxWindow* w) const { return vertical() ? w->GetSize().x : w->GetSize().y; }
    bool vertical() const { return sizer->GetOrientation() == wxHORIZONTAL; }
    // Presses on the border and moves the pointer by `distance` along the axis in even steps.
    void drag(int distance, bool doRelease = true)
    {
        // Where the second pane is on the screen once the toolkit has placed it (after a drag before,
        // it moves in the toolkit's next frame).
        const wxPoint start = velloro::test::settledScreenRect(b).GetPosition();
        // The press lands on the second pane's leading edge, 40 px along the border from its
        // corner.
        const wxPoint gap = vertical() ? wxPoint(start.x, start.y + 40) : wxPoint(start.x + 40, start.y);
        moveTo(gap);
        press();
        const int steps = 4;
        for (int i = 1; i <= steps; ++i) {
            // Integer division truncates towards zero and the last step is always the full
            // distance. Example: 100 moves to 25, 50, 75, 100; −2 moves to 0, −1, −1, −2.
            const int d = distance * i / steps;
            moveTo(vertical() ? gap + wxPoint(d, 0) : gap + wxPoint(0, d));
        }
        // Without a release the button stays down, so a test can look at the splitter in the
        // middle of a drag.
        if (doRelease)
            release();
    }

    wxBoxSizer* sizer = nullptr;
    wxPanel* a = nullptr;
    wxPanel* b = nullptr;
};
}  // namespace

TEST_F(SplitterTest, PreviewDragAppliesOnReleaseWithACollapsibleSecondSide)
{
    build(wxVERTICAL, 600, 300);
    // Constructed with false, a drag shows a preview line and resizes nothing until the release,
    // as the checks below show.
    LvInvisibleSplitter splitter(wxVERTICAL, false);
    splitter.addLeft(a, true);
    splitter.addRight(b, true);
    splitter.addSizer(sizer);
    splitter.setFirstMinimum(0, false);
    // The second side's minimum is 150 with true, which the later drags show makes it collapsible:
    // moved below 150 it closes to 0.
    splitter.setSecondMinimum(150, true);
    int pressesSeen = 0;
    // Counts presses that reach either pane; the press that starts the drag must not be one of
    // them.
    a->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) { ++pressesSeen; e.Skip(); });
    b->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) { ++pressesSeen; e.Skip(); });

    drag(100, false);
    EXPECT_TRUE(splitter.isDragging());
    ASSERT_NE(splitter.getPreviewLine(), nullptr);
    EXPECT_TRUE(splitter.getPreviewLine()->IsShown());
    // The preview line stands 100 px right of the second pane's edge, which has not moved yet.
    EXPECT_EQ(splitter.getPreviewLine()->GetScreenPosition().x, b->GetScreenPosition().x + 100);
    EXPECT_EQ(extent(a), 600);  // nothing moves before the release
    EXPECT_TRUE(CursorManager::instance().isLocked());
    release();
    EXPECT_FALSE(splitter.isDragging());
    EXPECT_EQ(splitter.getPreviewLine(), nullptr);
    EXPECT_EQ(extent(a), 700);
    EXPECT_EQ(extent(b), 200);
    EXPECT_EQ(pressesSeen, 0);  // the press that started the drag reached no window

    // The second pane, now 200, would shrink to 0 under a 200 px drag, below its minimum of 150,
    // so it collapses and the first takes all 900 px.
    drag(200);  // below the second side's minimum, towards it: it collapses
    EXPECT_EQ(extent(a), 900);
    EXPECT_EQ(extent(b), 0);

    // A 2 px drag back out opens the collapsed side at its minimum of 150, leaving 900 − 150 =
    // 750.
    drag(-2);  // reopens at its minimum
    EXPECT_EQ(extent(a), 750);
    EXPECT_EQ(extent(b), 150);
    moveTo(panel, wxPoint(300, 400));
    EXPECT_FALSE(CursorManager::instance().isLocked());
}

TEST_F(SplitterTest, MinimumsStopTheBorder)
{
    build(wxVERTICAL, 600, 300);
    LvInvisibleSplitter splitter(wxVERTICAL, false);
    splitter.addLeft(a, true);
    splitter.addRight(b, true);
    splitter.addSizer(sizer);
    // Not collapsible here: a 200 px drag that would leave 100 stops at 150, so the first pane
    // gets 750.
    splitter.setSecondMinimum(150, false);
    drag(200);
    EXPECT_EQ(extent(a), 750);
    EXPECT_EQ(extent(b), 150);

    // Now the first pane may not go below 700, so dragging back 100 from 750 stops at 700, leaving
    // 200.
    splitter.setFirstMinimum(700, false);
    drag(-100);
    EXPECT_EQ(extent(a), 700);
    EXPECT_EQ(extent(b), 200);
}

TEST_F(SplitterTest, LiveDragResizesWhileMovingAndRestoreOnReleaseUndoes)
{
    build(wxHORIZONTAL, 300, 200);
    // Constructed with true, the panes follow the pointer during the drag and no preview line is
    // made.
    LvInvisibleSplitter splitter(wxHORIZONTAL, true);
    splitter.addTop(a, true);
    splitter.addBottom(b, true);
    splitter.addSizer(sizer);
    splitter.setTopMinimum(100, false);
    splitter.setBottomMinimum(80, false);
    drag(-60, false);
    EXPECT_EQ(extent(a), 240);  // already while dragging
    EXPECT_EQ(splitter.getPreviewLine(), nullptr);
    release();
    EXPECT_EQ(extent(a), 240);
    // The 60 px taken from the top pane (300 → 240) go to the bottom one (200 → 260).
    EXPECT_EQ(extent(b), 260);

    // With drag limits of -10, panes with no free pixels between them offer no grab zone at all.
    const wxPoint border = b->GetScreenPosition() + wxPoint(40, 0);
    EXPECT_TRUE(splitter.isPointerOnGap(border));
    // None of the 25 points from 12 px above to 12 px below the border counts as the gap once the
    // limits are −10.
    splitter.setDragLimits(-10);
    for (int dy = -12; dy <= 12; ++dy)
        EXPECT_FALSE(splitter.isPointerOnGap(border + wxPoint(0, dy))) << dy;

    // The limits go back to 10 so the press finds the gap; with restore on release the 40 px drag
    // is undone and the sizes stay 240 and 260.
    splitter.setRestoreOnRelease(true);
    splitter.setDragLimits(10);
    drag(40);
    EXPECT_EQ(extent(a), 240);
    EXPECT_EQ(extent(b), 260);
}

TEST_F(SplitterTest, NoGapUnderADialogNorWhenDisabled)
{
    build(wxVERTICAL, 600, 300);
    LvInvisibleSplitter splitter(wxVERTICAL, true);
    splitter.addLeft(a, true);
    splitter.addRight(b, true);
    splitter.addSizer(sizer);
    const wxPoint gap = b->GetScreenPosition() + wxPoint(0, 40);
    EXPECT_TRUE(splitter.isPointerOnGap(gap));
    EXPECT_TRUE(splitter.isPointerAtEdge(a, false, gap));
    // A frame placed over the gap point; it is registered only once it is mapped, and while
    // registered the point no longer counts as the gap.
    auto* dialog = new wxFrame(frame, wxID_ANY, "dialog", gap - wxPoint(50, 20), wxSize(100, 60));
    dialog->Show();
    waitUntil([&] { return velloro::test::isMapped(dialog); }, 10000, "the dialog is on the screen");
    DialogRegistry::add(dialog);
    EXPECT_FALSE(splitter.isPointerOnGap(gap));
    DialogRegistry::remove(dialog);
    dialog->Destroy();
    EXPECT_TRUE(splitter.isPointerOnGap(gap));

    splitter.setEnabled(false);
    // While disabled, a 60 px drag leaves the first pane at 600; enabled again, the same drag
    // makes it 660.
    drag(60);
    EXPECT_EQ(extent(a), 600);
    splitter.setEnabled(true);
    drag(60);
    EXPECT_EQ(extent(a), 660);
}

TEST_F(SplitterTest, OddStepsAndForbiddenDirectionsDoNotMove)
{
    build(wxVERTICAL, 600, 300);
    LvInvisibleSplitter splitter(wxVERTICAL, true);
    splitter.addLeft(a, true);
    splitter.addRight(b, true);
    splitter.addSizer(sizer);
    // Only leftward moves are allowed: a move to the right changes nothing, a move of an odd 31 px
    // is not applied either, and 30 px to the left is.
    splitter.setDragDirections(wxLEFT);
    const wxPoint gap = b->GetScreenPosition() + wxPoint(0, 40);
    moveTo(gap);
    press();
    moveTo(gap + wxPoint(31, 0));  // right: not allowed
    EXPECT_EQ(extent(a), 600);
    moveTo(gap + wxPoint(-31, 0));  // odd distance
    EXPECT_EQ(extent(a), 600);
    moveTo(gap + wxPoint(-30, 0));
    EXPECT_EQ(extent(a), 570);
    release();
}

TEST_F(SplitterTest, WindowTooSmallGivesBackImposedMinimums)
{
    build(wxVERTICAL, 600, 300);
    LvInvisibleSplitter splitter(wxVERTICAL, true);
    splitter.addLeft(a, true);
    splitter.addRight(b, true);
    splitter.addSizer(sizer);
    splitter.setFirstMinimum(100, false);
    splitter.setSecondMinimum(100, false);
    // The panes want 600 + 300 = 900 px in a 700 px panel; the second gives up 200 down to its
    // minimum of 100 and the first keeps 600.
    panel->SetSize(700, 500);  // 200 short: the second side gives back first
    drain();
    EXPECT_EQ(b->GetMinSize().x, 100);
    EXPECT_EQ(a->GetMinSize().x, 600);
}

class PopupTest : public WidgetTest {};

TEST_F(PopupTest, ToolTipShowsCentredAndHidesItself)
{
    auto* tip = new LvAutoToolTip(panel);
    EXPECT_FALSE(tip->IsShown());
    tip->showFor("Zoom 120 %", 300);
    EXPECT_TRUE(tip->IsShown());
    const wxSize s = tip->GetSize();
    // Centred in the panel: each coordinate is half the difference between the panel's size and
    // the tip's.
    EXPECT_EQ(tip->GetPosition(), wxPoint((panel->GetSize().x - s.x) / 2, (panel->GetSize().y - s.y) / 2));
    tip->showFor("Zoom 150 %", 300);  // replaces the text and restarts the time
    EXPECT_EQ(tip->getText(), "Zoom 150 %");
    // Shown for 300, the tip hides itself within the 5 s wait.
    EXPECT_TRUE(waitUntil([&] { return !tip->IsShown(); }, 5000, "the tooltip hides itself"));

    // Shown without a time, the tip stays until it is clicked.
    tip->show("Click me");
    drain();
    clickCentre(tip);
    EXPECT_FALSE(tip->IsShown());
}

TEST_F(PopupTest, DroppedFilesArriveOneEventEachInOrder)
{
    // 167 becomes the id of every event the drop target sends, as checked below.
    auto* target = new FileDropPanel(panel, 167);
    panel->SetDropTarget(target);
    Recorder drops;
    // Listening on the frame catches the events as they propagate up from the panel.
    drops.listen(frame, wxEVT_COMMAND_ENTER);
    wxArrayString files;
    files.Add("/tmp/a.wav");
    files.Add("/tmp/folder");
    files.Add("/tmp/c.rtf");
    // The drop returns true at once and only queues the events, one per file in the given order;
    // they are handled when events are drained.
    EXPECT_TRUE(target->OnDropFiles(10, 10, files));
    EXPECT_EQ(drops.count(), 0u);  // queued, not handled inside the drop
    drain();
    ASSERT_EQ(drops.count(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(drops.events[i].id, 167);
        EXPECT_EQ(drops.events[i].string, files[i]);
    }
    // An empty list is accepted and sends nothing.
    EXPECT_TRUE(target->OnDropFiles(0, 0, wxArrayString()));
    drain();
    EXPECT_EQ(drops.count(), 3u);
}
