// The arithmetic of the time slider and the tables of the media settings, without a display.
#include <gtest/gtest.h>

#include "player/MediaSettings.h"
#include "player/MediaSliderMath.h"

namespace {

TEST(MediaSliderMath, PlayedWidthUsesASinglePrecisionScaleAndTruncates)
{
    struct Case {
        int width, length, position, expected;
    };
    for (const Case& c : {
             Case{400, 800000, 200000, 100},
             Case{400, 600000, 150000, 99},  // the scale rounded to float gives 99.99999...
             Case{400, 600000, 600000, 399},  // even the whole length falls short by the rounding
             Case{400, 600000, 0, 0},
             Case{1000, 3, 1, 333},
             Case{400, 10800000, 5400000, 199},  // three hours, half played: 199.99999...
             Case{400, 0, 100, 0},              // empty range: nothing is drawn
         }) {
        const float s = MediaSliderMath::scale(c.width, 0, c.length);
        EXPECT_EQ(MediaSliderMath::xOf(c.position, 0, s), c.expected)
            << c.width << " px, " << c.length << " ms at " << c.position;
    }
}

TEST(MediaSliderMath, HoverBoxStaysInsideTheTrack)
{
    struct Case {
        int trackX, trackWidth, hoverX, expected;
    };
    for (const Case& c : {
             Case{0, 400, 380, 328},  // would pass the right end: 400 - 72
             Case{0, 400, 100, 110},  // right of the pointer
             Case{0, 400, 319, 329},  // the box just fits: 400 is not less than 319 + 81
             Case{0, 400, 320, 328},
             Case{0, 400, 0, 10},
             Case{20, 400, 300, 310},
             Case{20, 400, 340, 348},
         }) {
        EXPECT_EQ(MediaSliderMath::boxX(c.trackX, c.trackWidth, c.hoverX), c.expected)
            << "track " << c.trackX << "+" << c.trackWidth << ", pointer at " << c.hoverX;
    }
    EXPECT_EQ(MediaSliderMath::boxY(0, MediaSliderMath::TRACK_HEIGHT), 15);
}

TEST(MediaSliderMath, SelectionEndCapsTheValue)
{
    struct Case {
        int value, selectionEnd, expected;
    };
    for (const Case& c : {
             Case{95000, 90000, 90000},
             Case{90000, 90000, 90000},
             Case{85000, 90000, 85000},
             Case{95000, -1, 95000},  // no selection
             Case{95000, 0, 95000},   // an end of 0 caps nothing
         }) {
        EXPECT_EQ(MediaSliderMath::capAtSelectionEnd(c.value, c.selectionEnd), c.expected)
            << c.value << " with the selection ending at " << c.selectionEnd;
    }
}

TEST(MediaSliderMath, SpanBetweenTwoPositionsInEitherOrder)
{
    EXPECT_EQ(MediaSliderMath::between(50, 100).x, 50);
    EXPECT_EQ(MediaSliderMath::between(50, 100).width, 50);
    EXPECT_EQ(MediaSliderMath::between(100, 50).x, 50);
    EXPECT_EQ(MediaSliderMath::between(100, 50).width, 50);
    EXPECT_EQ(MediaSliderMath::between(7, 7).width, 0);
}

TEST(MediaSettings, ValueTexts)
{
    const auto& s = MediaSettings::settings();
    struct Case {
        MediaSettings::Index setting;
        long value;
        const char* expected;
    };
    for (const Case& c : {
             Case{MediaSettings::VOLUME, 105, "105%"},
             Case{MediaSettings::VOLUME, 0, "0%"},
             Case{MediaSettings::RATE, 30, "30%"},
             Case{MediaSettings::REWIND, 3000, "3s"},
             Case{MediaSettings::REWIND, 2999, "2s"},
             Case{MediaSettings::REWIND, 0, "0s"},
         }) {
        EXPECT_EQ(MediaSettings::valueText(s[c.setting], c.value), c.expected) << c.value;
    }
}

}  // namespace
