// The slider's nearest snap point (no display needed).
#include <gtest/gtest.h>

#include "widgets/Slider.h"

TEST(SliderSnap, NearestPointEarlierWinsTiesAndZeroCounts)
{
    std::vector<int> thousands;
    for (int p = 0; p <= 10000; p += 1000)
        thousands.push_back(p);
    struct Case {
        std::vector<int> points;
        int value, snapped;
    };
    const std::vector<Case> cases = {
        {thousands, 1499, 1000}, {thousands, 1500, 1000}, {thousands, 1501, 2000},
        {{300, 400}, 100, 0},      // no listed point nearer than 0
        {{300, 400}, 151, 300},    // strictly nearer than 0
        {{200, 100}, 150, 200},    // the earlier of two equally near points
        {{100, 100}, 90, 100},     // duplicates are harmless
        {{}, 1234, 0},
        {{-50}, -40, -50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Slider::nearestSnap(c.points, c.value), c.snapped) << c.value;
}
