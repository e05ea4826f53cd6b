// Thumb geometry of the scroll bar (no display needed).
#include <gtest/gtest.h>

#include "widgets/ScrollBar.h"

TEST(ScrollGeometry, NaturalThumbRunsOverTheWholeTrack)
{
    // visible 500 of 2000 on a 400 px track: a 100 px thumb.
    struct Case {
        int position, start;
    };
    for (const Case& c : {Case{0, 0}, Case{750, 150}, Case{1500, 300}}) {
        const auto t = ScrollBar::thumbGeometry(400, 500, 2000, c.position);
        EXPECT_EQ(t.length, 100);
        EXPECT_EQ(t.start, c.start) << c.position;
        EXPECT_DOUBLE_EQ(t.effectiveTrack, 400);
    }
}

TEST(ScrollGeometry, ShortThumbIsEnlargedTo32Pixels)
{
    const auto t = ScrollBar::thumbGeometry(400, 100, 10000, 9900);
    EXPECT_EQ(t.length, 32);
    EXPECT_EQ(t.start, 368);
    EXPECT_DOUBLE_EQ(t.effectiveTrack, 372);
    // A position beyond the range (set from outside) keeps the thumb inside the track.
    EXPECT_EQ(ScrollBar::thumbGeometry(400, 100, 10000, 50000).start, 368);
}

TEST(ScrollGeometry, NoThumbWhenNothingScrollsOrThereIsNoTrack)
{
    EXPECT_EQ(ScrollBar::thumbGeometry(400, 500, 500, 0).length, 0);
    EXPECT_EQ(ScrollBar::thumbGeometry(400, 600, 500, 0).length, 0);
    EXPECT_EQ(ScrollBar::thumbGeometry(0, 100, 500, 0).length, 0);
    EXPECT_EQ(ScrollBar::thumbGeometry(-5, 100, 500, 0).length, 0);
    // A track shorter than the smallest thumb: the thumb fills it.
    const auto tiny = ScrollBar::thumbGeometry(20, 100, 10000, 5000);
    EXPECT_EQ(tiny.length, 20);
    EXPECT_EQ(tiny.start, 0);
}
