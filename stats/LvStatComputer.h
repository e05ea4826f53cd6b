#pragma once
// Typing statistics: while a measure runs, every 20 s the computer compares how far the recording has
// advanced with how much working time has passed, keeps these rates (media seconds per second of
// work) and derives from their interquartile mean the minutes of work per media minute and the
// minutes of work left for the whole recording. Typing and playback start and resume the measure;
// more than 30 s with neither pause it; loading media or a transcript and a new transcript reset it.
// The figures go to the statistics panel (window id 262) as a StatisticValues record.
//
// Times come from a monotonic clock (changing the system time does not disturb a measure); rates that
// are not finite numbers (a run less than a second after the start) are not kept. The media window is
// reached through a MediaSource that the main window installs. GUI thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/TaskScheduler.h"
#include "stats/StatisticValues.h"

namespace Poco {
class Logger;
}

class LvStatComputer : public TaskHandler {
public:
    // What the computer reads of the media window (positions and lengths in ms, 0 without a player).
    struct MediaSource {
        std::function<bool()> hasMedia;
        std::function<int()> positionMs;
        std::function<int()> lengthMs;
        std::function<bool()> isPriming;
        std::function<void(bool)> setPriming;
    };
    // Monotonic time in nanoseconds.
    using Clock = std::function<std::int64_t()>;

    static constexpr int kIntervalMs = 20000;
    static constexpr int kStatisticPanelId = 262;
    static constexpr std::int64_t kMaxIdleSeconds = 30;
    static constexpr std::int64_t kMinWorkedSeconds = 60;

    // The program's computer, created on first use.
    static LvStatComputer& instance();
    // A shared pointer to it that never deletes it (for the task scheduler's bookkeeping).
    static std::shared_ptr<LvStatComputer> sharedInstance();
    static int interval() { return kIntervalMs; }

    explicit LvStatComputer(Clock clock = Clock());

    void setMediaSource(MediaSource source) { media_ = std::move(source); }

    void onKey();
    void onPlaybackStarted();
    void onPlaybackStopped();
    void reset();
    void onTask(int id) override;

    // Mean of the middle samples: with n > 3, the sorted samples at positions n/4 .. 3*(n/4); else all.
    // Sorts the samples in place. No samples: 0.
    double interquartileMean();

    StatisticValues values() const { return StatisticValues(state_, workPerMedia_, eta_); }
    int state() const { return state_; }
    bool isRunning() const { return running_; }
    bool isPaused() const { return paused_; }
    bool isPlaying() const { return playing_; }
    const std::vector<double>& samples() const { return samples_; }
    // Replaces the samples (benchmarks and tests).
    void setSamples(std::vector<double> samples) { samples_ = std::move(samples); }
    // Where the record goes; by default the window with id 262 when it is a StatisticPanel.
    void setPublisher(std::function<void(const StatisticValues&)> publisher) { publisher_ = std::move(publisher); }
    // Told true when a measure starts and false when it is reset: the owner of the periodic task runs
    // it only while a measure runs, so that nothing wakes the program for it while none does.
    void setTicking(std::function<void(bool)> ticking) { ticking_ = std::move(ticking); }
    // Hands the current record to the publisher.
    void publish();

    // A double quotient as a 32-bit figure: truncated; not finite or out of range: INT32_MIN.
    static std::int32_t toFigure(double value);

private:
    void start();
    void resume();
    std::int64_t now() const;
    bool hasMedia() const { return media_.hasMedia && media_.hasMedia(); }
    bool isPriming() const { return media_.isPriming && media_.isPriming(); }

    bool running_ = false;
    bool playing_ = false;
    bool paused_ = false;
    std::int32_t lastMediaSecond_ = 0;
    std::vector<double> samples_;
    std::int64_t startTime_ = 0;
    std::int64_t lastTickTime_ = 0;
    std::int64_t lastKeyTime_ = 0;
    std::int64_t pausedSeconds_ = 0;
    std::int64_t idleSeconds_ = 0;
    std::int32_t mediaLengthSeconds_ = 0;
    Poco::Logger* logger_ = nullptr;
    std::int32_t state_ = StatisticValues::UNSTARTED;
    std::int32_t workPerMedia_ = -1;
    std::int32_t eta_ = -1;
    MediaSource media_;
    Clock clock_;
    std::function<void(const StatisticValues&)> publisher_;
    std::function<void(bool)> ticking_;
};
