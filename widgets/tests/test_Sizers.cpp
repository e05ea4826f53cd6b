// Wrapping and priority sizers laid out with spacer items (no display needed).
#include <gtest/gtest.h>

#include "widgets/Sizers.h"

namespace {
// Collects each child's top-left corner in the sizer's own order, hidden children included, so a
// test can compare a whole layout at once.
std::vector<wxPoint> positions(wxSizer& sizer)
{
    std::vector<wxPoint> out;
    for (wxSizerItem* item : sizer.GetChildren())
        out.push_back(item->GetPosition());
    return out;
}

// SetDimension lays the sizer out at the origin, so positions and shown states follow from the
// width and height alone.
void layout(wxSizer& sizer, int width, int height)
{
    sizer.SetDimension(wxPoint(0, 0), wxSize(width, height));
}
}  // namespace

TEST(WrapSizerTest, ItemsWrapIntoRows)
{
    WrapSizer sizer;
    for (int i = 0; i < 3; ++i)
        sizer.Add(40, 10);
    layout(sizer, 100, 50);
    // At width 100 two items of 40 fit in row one (80); the third would reach 120, so it starts
    // row two at y 10. The minimum is the widest item by two rows of 10.
    EXPECT_EQ(positions(sizer), (std::vector<wxPoint>{{0, 0}, {40, 0}, {0, 10}}));
    EXPECT_EQ(sizer.CalcMin(), wxSize(40, 20));
}

TEST(WrapSizerTest, GapsBetweenItemsAndRows)
{
    WrapSizer sizer;
    sizer.SetSpacing(5, 3);
    for (int i = 0; i < 3; ++i)
        sizer.Add(40, 10);
    layout(sizer, 90, 50);
    // With a gap of 5, 40 + 5 + 40 = 85 fits in 90; the row gap of 3 puts row two at 10 + 3 = 13.
    EXPECT_EQ(positions(sizer), (std::vector<wxPoint>{{0, 0}, {45, 0}, {0, 13}}));
    EXPECT_EQ(sizer.CalcMin(), wxSize(40, 23));
}

TEST(WrapSizerTest, BeforeTheFirstLayoutEveryItemHasItsOwnRow)
{
    WrapSizer sizer;
    sizer.SetSpacing(0, 4);
    for (int i = 0; i < 3; ++i)
        sizer.Add(40, 10);
    // Three rows of 10, each with a row gap of 4 counted, give 42.
    EXPECT_EQ(sizer.CalcMin(), wxSize(40, 3 * 4 + 3 * 10));
}

TEST(WrapSizerTest, AWideItemOverflowsOnItsOwnRowAndHiddenItemsAreSkipped)
{
    WrapSizer sizer;
    sizer.SetSpacing(0, 4);
    sizer.Add(150, 10);
    sizer.Add(20, 10)->Show(false);
    sizer.Add(20, 10);
    layout(sizer, 100, 50);
    // The 150 item still gets a row, at y 4 because a row gap comes before each row; the hidden
    // item takes no place, so the last one is at 4 + 10 + 4 = 18.
    EXPECT_EQ(sizer.GetChildren()[0]->GetPosition(), wxPoint(0, 4));
    EXPECT_EQ(sizer.GetChildren()[2]->GetPosition(), wxPoint(0, 18));
    WrapSizer empty;
    EXPECT_EQ(empty.CalcMin(), wxSize(0, 0));
}

TEST(WrapSizerTest, AnExpandingItemTakesItsRowsHeight)
{
    WrapSizer sizer;
    sizer.Add(40, 30);
    sizer.Add(40, 10, 0, wxEXPAND);
    sizer.Add(40, 10);
    sizer.Add(40, 20, 0, wxEXPAND);  // alone in the second row
    layout(sizer, 130, 100);
    std::vector<wxSize> sizes;
    for (wxSizerItem* item : sizer.GetChildren())
        sizes.push_back(item->GetSize());
    // Width 130 holds the first three items (120) in one row 30 high; only the expanding item is
    // stretched to 30, and the last item's row is its own 20.
    EXPECT_EQ(sizes, (std::vector<wxSize>{{40, 30}, {40, 30}, {40, 10}, {40, 20}}));
}

TEST(PrioritySizerTest, LowestPriorityGivesWayAndComesBack)
{
    LvPriorityBoxSizer sizer(wxHORIZONTAL);
    LvPrioritySizerItem* a = sizer.addSpacer(2, 120);
    LvPrioritySizerItem* b = sizer.addSpacer(3, 120);
    LvPrioritySizerItem* c = sizer.addSpacer(1, 120);
    // All three need 360, more than 300, so c, with the lowest priority, hides; the other two
    // (240) fit.
    layout(sizer, 300, 120);
    EXPECT_TRUE(a->IsShown());
    EXPECT_TRUE(b->IsShown());
    EXPECT_FALSE(c->IsShown());
    layout(sizer, 360, 120);  // exactly fitting counts as too short
    EXPECT_FALSE(c->IsShown());
    layout(sizer, 361, 120);
    EXPECT_TRUE(c->IsShown());
    // Even 240 exceeds 130, so a hides and b, with the highest priority, stays.
    layout(sizer, 130, 120);
    EXPECT_FALSE(a->IsShown());
    EXPECT_TRUE(b->IsShown());
    layout(sizer, 10, 120);  // the last shown item stays
    EXPECT_TRUE(b->IsShown());
    layout(sizer, 1000, 120);
    EXPECT_TRUE(a->IsShown() && b->IsShown() && c->IsShown());
}

TEST(PrioritySizerTest, EqualPrioritiesGoInOrderAndPlainItemsStayHidden)
{
    LvPriorityBoxSizer sizer(wxVERTICAL);
    LvPrioritySizerItem* first = sizer.addSpacer(1, 50);
    LvPrioritySizerItem* second = sizer.addSpacer(1, 50);
    wxSizerItem* plain = sizer.Add(50, 50);  // counts as priority 0
    // The plain item hides first; the two spacers (100) then fit in 120.
    layout(sizer, 50, 120);
    EXPECT_FALSE(plain->IsShown());
    EXPECT_TRUE(first->IsShown());
    // Two need 100 > 90: of equal priorities the earlier one hides first.
    layout(sizer, 50, 90);
    EXPECT_FALSE(first->IsShown());
    EXPECT_TRUE(second->IsShown());
    layout(sizer, 50, 1000);
    EXPECT_TRUE(first->IsShown());
    // At 1000 the plain item would fit, yet it stays hidden.
    EXPECT_FALSE(plain->IsShown());
}

TEST(PrioritySizerTest, ProportionsCountInTheEstimate)
{
    // Two items of 100 with proportions 1 and 3: the box needs 4 x 100 = 400 for both.
    LvPriorityBoxSizer sizer(wxHORIZONTAL);
    LvPrioritySizerItem* small = sizer.addSpacer(1, 100);
    small->SetProportion(1);
    LvPrioritySizerItem* big = sizer.addSpacer(2, 100);
    big->SetProportion(3);
    // One short of the estimate hides small; one past it shows it again.
    layout(sizer, 399, 100);
    EXPECT_FALSE(small->IsShown());
    layout(sizer, 401, 100);
    EXPECT_TRUE(small->IsShown());
}

TEST(PrioritySizerTest, AnItemThatGrewWhileHiddenCannotFlickerForever)
{
    LvPriorityBoxSizer sizer(wxHORIZONTAL);
    sizer.addSpacer(2, 100);
    LvPrioritySizerItem* grows = sizer.addSpacer(1, 100);
    layout(sizer, 150, 100);
    ASSERT_FALSE(grows->IsShown());
    // While hidden its minimum grows; the last computed one still says it would fit.
    grows->SetMinSize(wxSize(500, 100));
    // The stale minimum says it fits and the real one (500) does not; the layout has to end with
    // the item hidden.
    layout(sizer, 250, 100);  // must return
    EXPECT_FALSE(grows->IsShown());
}
