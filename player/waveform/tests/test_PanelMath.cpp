// The panel's arithmetic that needs no window: columns per zoom, the placeholder band, the texts.
#include "player/waveform/WaveformPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <utility>
#include <vector>

TEST(PanelMath, ColumnsPerZoom)
{
    // Pair k is (k + 1, -(k + 1)): a column holds its group's last (largest) values.
    std::vector<int> pairs;
    for (int k = 0; k < 16; ++k) {
        pairs.push_back(k + 1);
        pairs.push_back(-(k + 1));
    }
    struct Case {
        double zoom;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {16, {}},  // filled below: one column per pair
        {4, {4, -4, 8, -8, 12, -12, 16, -16}},
        {3, {6, -6, 11, -11, 16, -16}},  // groups of 6, 5, 5 pairs (5 1/3 each)
        {2, {8, -8, 16, -16}},
        {0.75, {}},  // 21 1/3 pairs per column: the unfinished group is dropped
    };
    for (const Case& c : cases) {
        const std::vector<int> expected = c.zoom == 16 ? pairs : c.columns;
        EXPECT_EQ(expected, Waveform::reduceToZoom(pairs, c.zoom)) << "zoom " << c.zoom;
    }
    EXPECT_TRUE(Waveform::reduceToZoom({}, 4).empty());
    // A group keeps the highest value above and the lowest below, wherever they lie in it.
    EXPECT_EQ((std::vector<int>{9, -7}), Waveform::reduceToZoom({9, 0, 1, -7, 0, 0, 2, -1}, 4));
}

TEST(PanelMath, ColumnsOfPairsFedInPartsAreTheColumnsOfAllAtOnce)
{
    std::vector<int> pairs;
    for (int k = 0; k < 200; ++k) {
        pairs.push_back((k * 37) % 23);
        pairs.push_back(-((k * 11) % 19));
    }
    for (double zoom : {0.25, 0.75, 3.0, 4.0, 16.0}) {
        for (size_t cut : {size_t(1), size_t(7), size_t(64), size_t(199)}) {
            Waveform::ColumnReducer reducer(zoom);
            std::vector<int> out;
            reducer.feed(pairs.data(), cut, out);
            reducer.feed(pairs.data() + 2 * cut, pairs.size() / 2 - cut, out);
            EXPECT_EQ(Waveform::reduceToZoom(pairs, zoom), out) << "zoom " << zoom << ", cut after " << cut;
        }
    }
}

TEST(PanelMath, ColumnsFoldedByStretchesAndScaledLaterAreTheScaledPairsReduced)
{
    // The panel folds each stretch as it is decoded (the view first, then what lies before it; louder
    // pairs arriving late) and scales only when it draws. The columns must be those of scaling all pairs
    // against the final largest magnitude and then reducing them. Near one pixel's worth the scale dips
    // (at 23 pixels against 110: magnitude 4 gives 1 pixel, 5 gives 0), so groups mix those too.
    std::mt19937 random(11);
    const size_t count = 3000;
    std::vector<int> all(2 * count);
    for (size_t k = 0; k < count; ++k) {
        const bool quiet = (k / 50) % 2 == 0;
        const int range = quiet ? 7 : 111;
        all[2 * k] = static_cast<int>(random() % range) - (quiet ? 1 : 0);  // now and then below zero
        all[2 * k + 1] = -static_cast<int>(random() % range) + (quiet ? 1 : 0);
    }
    all[2 * (count - 10)] = 110;  // the loudest arrives last
    // Stretches in the order they arrive, in pairs: from the middle to the end, then the start.
    const std::vector<std::pair<size_t, size_t>> order = {{1500, 1800}, {1800, 2999}, {2999, 3000}, {0, 700}, {700, 1500}};
    // A fold used before and reset for the zoom (as the panel keeps its memory) folds the same.
    Waveform::ColumnFold reused(3.0);
    for (double zoom : {0.25, 3.0, 4.0, 16.0}) {
        for (unsigned height : {23u, 73u}) {
            Waveform::ColumnFold fold(zoom);
            reused.reset(zoom);
            std::vector<int> delivered;
            for (const auto& [from, to] : order) {
                if (delivered.size() < 2 * to)
                    delivered.resize(2 * to, 0);
                std::copy(all.begin() + 2 * from, all.begin() + 2 * to, delivered.begin() + 2 * from);
                fold.fold(delivered, from, to);
                reused.fold(delivered, from, to);
                const int largest = lv::player::waveform::largestMagnitude(delivered.data(), delivered.size());
                std::vector<int> scaled = delivered;
                lv::player::waveform::scaleSamples(scaled, height, largest);
                const std::vector<int> expected = Waveform::reduceToZoom(scaled, zoom);
                ASSERT_EQ(expected, fold.scaled(0, fold.size(), height, largest))
                    << "zoom " << zoom << ", height " << height << ", after pairs " << from << "-" << to;
                ASSERT_EQ(expected, reused.scaled(0, reused.size(), height, largest)) << "reset for zoom " << zoom;
                // A stretch in view is the same as that part of the whole.
                const size_t a = fold.size() / 3, b = fold.size() / 2;
                EXPECT_EQ(std::vector<int>(expected.begin() + 2 * a, expected.begin() + 2 * b),
                          fold.scaled(a, b, height, largest));
            }
        }
    }
}

TEST(PanelMath, TheRepaintOfNewPairsCoversEveryColumnTheyChange)
{
    // While decoding runs, only the x range over the new pairs is repainted: every column whose value
    // the stretch changes must lie in it, at any zoom and view, and the range stays near those columns.
    const size_t count = 3000;
    for (double zoom : {0.25, 0.75, 3.0, 4.0, 7.0, 16.0}) {
        for (long firstColumn : {0L, 5L, 333L}) {
            for (const std::pair<size_t, size_t>& stretch : {std::pair<size_t, size_t>{0, 1}, {1, 2}, {17, 18},
                                                            {100, 164}, {1234, 1301}, {2999, 3000}}) {
                std::vector<int> pairs(2 * count, 0);
                const std::vector<int> before = Waveform::reduceToZoom(pairs, zoom);
                for (size_t k = stretch.first; k < stretch.second; ++k) {
                    pairs[2 * k] = 9;
                    pairs[2 * k + 1] = -9;
                }
                const std::vector<int> after = Waveform::reduceToZoom(pairs, zoom);
                const int width = 640;
                const std::pair<int, int> x =
                    Waveform::columnsInView(stretch.first, stretch.second, zoom, firstColumn, width);
                int lo = INT_MAX, hi = INT_MIN;
                for (size_t c = 0; c < after.size() / 2; ++c) {
                    if (after[2 * c] == before[2 * c])
                        continue;
                    const long at = static_cast<long>(c) - firstColumn;
                    if (at < 0 || at >= width)
                        continue;
                    EXPECT_TRUE(x.first <= at && at <= x.second)
                        << "zoom " << zoom << ", view at column " << firstColumn << ", pairs " << stretch.first
                        << ".." << stretch.second << ": column at " << at << " outside " << x.first << ".." << x.second;
                    lo = std::min(lo, static_cast<int>(at));
                    hi = std::max(hi, static_cast<int>(at));
                }
                if (lo <= hi) {
                    EXPECT_GE(x.first, lo - 2) << "zoom " << zoom;
                    EXPECT_LE(x.second, hi + 2) << "zoom " << zoom;
                }
            }
        }
    }
    // Pairs beyond the view, or none: nothing to repaint.
    const std::pair<int, int> beyond = Waveform::columnsInView(40000, 40064, 4.0, 0, 640);
    EXPECT_GT(beyond.first, beyond.second);
    const std::pair<int, int> before = Waveform::columnsInView(0, 64, 4.0, 1000, 640);
    EXPECT_GT(before.first, before.second);
    const std::pair<int, int> none = Waveform::columnsInView(10, 10, 4.0, 0, 640);
    EXPECT_GT(none.first, none.second);
}

TEST(PanelMath, PlaceholderBand)
{
    struct Case {
        int lengthMs, height;
        double zoom;
        size_t pairs;
        int value;
    };
    const Case cases[] = {
        {10000, 47, 4, 640, 5},   // 1.3125 x zoom
        {10000, 47, 2, 640, 2},   // never below 2
        {10000, 47, 16, 640, 21},
        {2500, 47, 4, 128, 5},    // whole seconds only
        {999, 47, 4, 0, 0},       // shorter than a second: no band
    };
    for (const Case& c : cases) {
        const std::vector<int> band = Waveform::placeholder(c.lengthMs, c.height, c.zoom);
        ASSERT_EQ(c.pairs * 2, band.size()) << c.lengthMs << " ms";
        if (!band.empty()) {
            EXPECT_EQ(c.value, band.front()) << "zoom " << c.zoom;
            EXPECT_EQ(-c.value, band.back()) << "zoom " << c.zoom;
        }
    }
}

// The band's columns are counted, not folded from an hour of pairs: at every zoom step they are the
// columns the pairs would fold into.
TEST(PanelMath, PlaceholderBandIsTheFoldedBand)
{
    const int lengths[] = {0, 999, 2500, 61000, 3600040};
    const double zooms[] = {0.25, 0.75, 1, 3, 4, 7, 16};
    for (int lengthMs : lengths)
        for (double zoom : zooms)
            for (int height : {47, 123}) {
                const std::vector<int> folded = Waveform::reduceToZoom(Waveform::placeholder(lengthMs, height, zoom), zoom);
                const Waveform::Band band = Waveform::placeholderBand(lengthMs, height, zoom);
                ASSERT_EQ(folded.size(), 2 * band.columns) << lengthMs << " ms at zoom " << zoom;
                if (!folded.empty()) {
                    EXPECT_EQ(folded.front(), band.value) << lengthMs << " ms at zoom " << zoom;
                    EXPECT_EQ(folded.back(), -band.value) << lengthMs << " ms at zoom " << zoom;
                }
            }
}

TEST(PanelMath, Texts)
{
    struct Case {
        int progress;
        const char* text;
    };
    const Case cases[] = {
        {450, "Waveform is loading 45.0 %"},
        {0, "Waveform is loading"},
        {5, "Waveform is loading 0.5 %"},
        {999, "Waveform is loading 99.9 %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxString(c.text), Waveform::loadingText("Waveform is loading", c.progress)) << c.progress;

    // Labels stay inside the wave area (0 .. 600): one pixel inside the right edge, from the left edge.
    EXPECT_EQ(528, Waveform::holdInside(560, 0, 600));
    EXPECT_EQ(0, Waveform::holdInside(-35, 0, 600));
    EXPECT_EQ(200, Waveform::holdInside(200, 0, 600));
}

TEST(PanelMath, TheNextStretchToDecodeStartsAtTheView)
{
    using Span = Waveform::Span;
    constexpr int E = Waveform::kToEnd;
    struct Case {
        const char* what;
        std::vector<Span> decoded;
        int focus;
        Span next;
    };
    const Case cases[] = {
        {"nothing yet, view at the start", {}, 0, {0, E}},
        {"nothing yet, view at 30 min", {}, 1800000, {1800000, E}},
        {"from the view to the end done: the part before it", {{1800000, E}}, 1800000, {0, 1800000}},
        {"the view moved on meanwhile", {{1800000, E}}, 2400000, {0, 1800000}},
        {"a stretch halted by a jump: on from its end", {{0, 90000}}, 0, {90000, E}},
        {"up to the next stretch done", {{0, 90000}, {1800000, E}}, 0, {90000, 1800000}},
        {"from the view up to a stretch done after it", {{2000000, E}}, 1800000, {1800000, 2000000}},
        {"overlapping stretches", {{0, 5000}, {4000, 9000}, {9000, E}}, 0, {-1, -1}},
        {"all done", {{0, E}}, 1800000, {-1, -1}},
        {"a negative focus counts as the start", {}, -300, {0, E}},
    };
    for (const Case& c : cases) {
        const Span next = Waveform::nextRange(c.decoded, c.focus);
        EXPECT_EQ(c.next.start, next.start) << c.what;
        EXPECT_EQ(c.next.end, next.end) << c.what;
    }
}

TEST(PanelMath, DamageNote)
{
    struct Case {
        const char* words;
        int ms;
        const char* text;
    };
    const Case cases[] = {
        {"damaged after %s", 3990, "damaged after 00:03"},
        {"damaged after %s", 754000, "damaged after 12:34"},
        {"damaged after %s", 3723000, "damaged after 1:02:03"},
        {"%s \u0f62\u0f97\u0f7a\u0f66", 61000, "01:01 \u0f62\u0f97\u0f7a\u0f66"},  // the time first
        {"damaged", 5000, "damaged 00:05"},  // a translation without the place holder still says when
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxString::FromUTF8(c.text), Waveform::damageText(wxString::FromUTF8(c.words), c.ms)) << c.ms;
}
