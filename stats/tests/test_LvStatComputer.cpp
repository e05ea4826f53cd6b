// The typing-statistics computer on a virtual monotonic clock and a fake media window: the mean, the
// figures, the measure's states, and the samples it refuses.
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "stats/LvStatComputer.h"

namespace {

constexpr std::int64_t kSecond = 1000000000;

struct Bench {
    std::int64_t clock = 1000 * kSecond;
    bool media = true;
    int positionMs = 0;
    int lengthMs = 0;
    bool priming = false;
    std::vector<StatisticValues> published;
    std::vector<bool> ticking;  // what the computer told the owner of its task, in order
    LvStatComputer computer{[this] { return clock; }};

    Bench()
    {
        computer.setMediaSource({[this] { return media; }, [this] { return positionMs; }, [this] { return lengthMs; },
                                 [this] { return priming; }, [this](bool on) { priming = on; }});
        computer.setPublisher([this](const StatisticValues& v) { published.push_back(v); });
        computer.setTicking([this](bool on) { ticking.push_back(on); });
    }
    void wait(int seconds) { clock += seconds * kSecond; }
    // One 20-second period in which the media moved on by mediaSeconds, then the task run.
    void period(int mediaSeconds, int seconds = 20)
    {
        wait(seconds);
        positionMs += mediaSeconds * 1000;
        computer.onTask(-1);
    }
    const StatisticValues& last() const { return published.back(); }
};

TEST(LvStatComputer, InterquartileMeanKeepsPositionsQuarterToThreeQuarters)
{
    const struct {
        std::vector<double> samples;
        double mean;
    } cases[] = {
        {{2.0}, 2.0},
        {{3.0, 1.0, 2.0}, 2.0},
        {{10.0, 1.0, 2.0, 3.0}, 5.0},                          // n = 4: the three largest
        {{8, 7, 6, 5, 4, 3, 2, 1}, (3 + 4 + 5 + 6 + 7) / 5.0},  // n = 8: positions 2..6
        {{100.0, 0.25, -1.0, 0.25, 0.25}, 0.25},  // n = 5: q = 1, positions 1..3, both outliers dropped
    };
    for (const auto& c : cases) {
        LvStatComputer computer([] { return std::int64_t(0); });
        computer.setSamples(c.samples);
        EXPECT_DOUBLE_EQ(computer.interquartileMean(), c.mean) << c.samples.size();
        EXPECT_TRUE(std::is_sorted(computer.samples().begin(), computer.samples().end()));
    }
}

TEST(LvStatComputer, FiguresConvertWithTruncationAndMarkTheImpossible)
{
    const struct {
        double value;
        std::int32_t figure;
    } cases[] = {{4.0, 4},
                 {4.99, 4},
                 {-3.7, -3},
                 {std::numeric_limits<double>::infinity(), INT_MIN},
                 {std::nan(""), INT_MIN},
                 {3e9, INT_MIN},
                 {-3e9, INT_MIN},
                 {2147483647.0, INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(LvStatComputer::toFigure(c.value), c.figure) << c.value;
}

// A quarter of a media second per second of work over an hour-long recording: 4 minutes of work per
// media minute, 240 minutes in all, less the minute already worked.
TEST(LvStatComputer, AMinuteOfWorkGivesTheFigures)
{
    Bench b;
    b.lengthMs = 3600 * 1000;
    b.computer.onKey();
    ASSERT_EQ(b.last().state(), StatisticValues::COLLECTING);
    EXPECT_EQ(b.last().workPerMedia(), -1);
    b.period(5);
    b.computer.onKey();
    EXPECT_EQ(b.last().state(), StatisticValues::COLLECTING);  // 20 s worked: not enough data yet
    EXPECT_EQ(b.last().workPerMedia(), 4);                     // but the figures are not held back
    b.period(5);
    b.computer.onKey();
    b.period(5);
    EXPECT_EQ(b.last().state(), StatisticValues::RUNNING);
    EXPECT_EQ(b.last().workPerMedia(), 4);
    EXPECT_EQ(b.last().eta(), (14400 - 60) / 60);
}

TEST(LvStatComputer, IdlenessPausesAndTypingResumes)
{
    Bench b;
    b.lengthMs = 600 * 1000;
    b.computer.onKey();
    for (int i = 0; i < 3; ++i) {
        b.period(10);
        b.computer.onKey();
    }
    EXPECT_EQ(b.computer.samples().size(), 3u);
    const std::int32_t work = b.last().workPerMedia();

    b.wait(31);  // 31 s without a key
    b.computer.onTask(-1);
    EXPECT_EQ(b.last().state(), StatisticValues::PAUSED);
    EXPECT_TRUE(b.computer.isPaused());
    b.period(50);  // paused runs drop their samples and keep the figures
    EXPECT_EQ(b.computer.samples().size(), 3u);
    EXPECT_EQ(b.last().workPerMedia(), work);

    b.computer.onKey();
    EXPECT_FALSE(b.computer.isPaused());
    EXPECT_EQ(b.last().state(), StatisticValues::RUNNING);
    b.period(10);
    EXPECT_EQ(b.computer.samples().size(), 4u);
}

TEST(LvStatComputer, PlaybackKeepsTheMeasureAwakeAndWarmUpsAreIgnored)
{
    Bench b;
    b.priming = true;
    b.computer.onPlaybackStarted();
    EXPECT_FALSE(b.computer.isRunning());
    b.computer.onPlaybackStopped();
    EXPECT_FALSE(b.priming);  // the warm-up's end only clears the flag
    EXPECT_TRUE(b.published.empty());

    b.computer.onPlaybackStarted();
    EXPECT_TRUE(b.computer.isRunning());
    EXPECT_TRUE(b.computer.isPlaying());
    b.period(20, 60);  // a minute of listening without a key
    EXPECT_FALSE(b.computer.isPaused());
    b.computer.onPlaybackStopped();
    b.period(0, 31);
    EXPECT_TRUE(b.computer.isPaused());
}

// The periodic sample is wanted from the start of a measure to its reset, and not for a warm-up or
// a key typed without a recording.
TEST(LvStatComputer, TheSampleTaskIsWantedOnlyWhileAMeasureRuns)
{
    Bench b;
    b.priming = true;
    b.computer.onPlaybackStarted();
    b.computer.onPlaybackStopped();
    b.media = false;
    b.computer.onKey();
    EXPECT_TRUE(b.ticking.empty());

    b.media = true;
    b.computer.onKey();
    b.computer.onKey();
    b.period(10, 40);
    b.period(10, 40);  // idle: paused, the measure still runs
    ASSERT_TRUE(b.computer.isPaused());
    b.computer.onKey();
    EXPECT_EQ(b.ticking, std::vector<bool>{true});
    b.computer.reset();
    b.computer.onPlaybackStarted();
    EXPECT_EQ(b.ticking, (std::vector<bool>{true, false, true}));
}

TEST(LvStatComputer, TypingWithoutMediaStartsNothingAndResetClearsAll)
{
    Bench b;
    b.media = false;
    b.computer.onKey();
    EXPECT_FALSE(b.computer.isRunning());
    b.computer.onTask(-1);
    EXPECT_EQ(b.last().state(), StatisticValues::UNSTARTED);
    EXPECT_EQ(b.last().eta(), -1);

    b.media = true;
    b.computer.onKey();
    b.period(10, 40);
    b.period(10, 40);  // idle: paused
    ASSERT_TRUE(b.computer.isPaused());
    b.computer.reset();
    EXPECT_FALSE(b.computer.isRunning());
    EXPECT_FALSE(b.computer.isPaused());
    EXPECT_TRUE(b.computer.samples().empty());
    EXPECT_EQ(b.last().state(), StatisticValues::UNSTARTED);
    EXPECT_EQ(b.last().workPerMedia(), -1);
}

TEST(LvStatComputer, RunsWithoutAWholeSecondOrWithAJumpBackGiveNoFigure)
{
    Bench b;
    b.lengthMs = 60000;
    b.computer.onKey();
    b.computer.onTask(-1);  // same instant: no finite rate, nothing kept
    b.wait(0);
    EXPECT_TRUE(b.computer.samples().empty());
    EXPECT_EQ(b.last().workPerMedia(), -1);

    b.positionMs = 30000;
    b.period(-30);  // jump back to 0: a negative rate
    EXPECT_EQ(b.computer.samples().size(), 1u);
    EXPECT_LT(b.last().workPerMedia(), 0);
    EXPECT_LT(b.last().eta(), 0);
}

}  // namespace
