/*
 * Estimates how fast media is worked through and how long the rest will take, from the media
 * position sampled on each onTask call. Key presses and playback events start the measure, resume
 * it after a pause and mark when the user was last active; onTask, while nothing plays, pauses it
 * after kMaxIdleSeconds without activity, and resume adds that idle time to pausedSeconds_, which
 * is taken off the worked time. Each tick's rate goes into samples_, and their interquartile mean
 * gives the figures. Every change is published through publisher_ when set, otherwise to the
 * statistic panel found by its window id.
 */
#include "stats/LvStatComputer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include <Poco/Logger.h>
#include <wx/app.h>
#include <wx/window.h>

#include "stats/StatisticPanel.h"

namespace {
constexpr std::int64_t kNanosPerSecond = 1000000000;

std::int64_t steadyNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

LvStatComputer& LvStatComputer::instance()
{
    static LvStatComputer computer;
    return computer;
}

std::shared_ptr<LvStatComputer> LvStatComputer::sharedInstance()
{
    // The no-op deleter lets callers share the static instance without the last shared_ptr
    // deleting it.
    static std::shared_ptr<LvStatComputer> pointer(&instance(), [](LvStatComputer*) {});
    return pointer;
}

LvStatComputer::LvStatComputer(Clock clock) : clock_(clock ? std::move(clock) : Clock(steadyNanos))
{
    logger_ = &Poco::Logger::get("StatComputer");
    startTime_ = lastTickTime_ = lastKeyTime_ = now();
}

std::int64_t LvStatComputer::now() const { return clock_(); }

std::int32_t LvStatComputer::toFigure(double value)
{
    // NaN, infinite and out-of-range values become INT32_MIN instead of going through an undefined
    // conversion; a mean of 0 gives 1 / 0, infinity, and so INT32_MIN.
    if (!std::isfinite(value) || value < double(std::numeric_limits<std::int32_t>::min()) ||
        value >= double(std::numeric_limits<std::int32_t>::max()) + 1.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);  // truncates toward zero
}

void LvStatComputer::onKey()
{
    if (!running_ && hasMedia())
        start();
    if (paused_)
        resume();
    lastKeyTime_ = now();
}

void LvStatComputer::onPlaybackStarted()
{
    if (isPriming())
        return;
    if (!running_)
        start();
    if (paused_)
        resume();
    playing_ = true;
}

void LvStatComputer::onPlaybackStopped()
{
    if (isPriming()) {
        if (media_.setPriming)
            media_.setPriming(false);
        return;
    }
    playing_ = false;
    lastKeyTime_ = now();
}

void LvStatComputer::start()
{
    logger_->trace("Measure started...");
    startTime_ = lastTickTime_ = now();
    lastMediaSecond_ = 0;
    running_ = true;
    state_ = StatisticValues::COLLECTING;
    workPerMedia_ = eta_ = -1;
    if (ticking_)
        ticking_(true);
    publish();
}

void LvStatComputer::resume()
{
    pausedSeconds_ += idleSeconds_;
    idleSeconds_ = 0;
    paused_ = false;
    state_ = StatisticValues::RUNNING;
    publish();
    logger_->trace("Measure resumed.");
}

void LvStatComputer::reset()
{
    logger_->trace("Measure resetted.");
    samples_.clear();
    running_ = playing_ = paused_ = false;
    idleSeconds_ = pausedSeconds_ = 0;
    state_ = StatisticValues::UNSTARTED;
    workPerMedia_ = eta_ = -1;
    if (ticking_)
        ticking_(false);
    publish();
}

void LvStatComputer::onTask(int)
{
    if (!running_) {
        publish();
        finishTask(-1);
        return;
    }
    state_ = StatisticValues::RUNNING;
    const std::int64_t time = now();
    // While playing, idleSeconds_ keeps its last value, so playback adds no idle time.
    if (!playing_)
        idleSeconds_ = (time - lastKeyTime_) / kNanosPerSecond;
    if (idleSeconds_ > kMaxIdleSeconds) {
        state_ = StatisticValues::PAUSED;
        paused_ = true;
        logger_->trace("Measure paused.");
    }
    const std::int32_t position = media_.positionMs ? media_.positionMs() / 1000 : 0;
    const std::int64_t worked = (time - startTime_) / kNanosPerSecond - pausedSeconds_;
    mediaLengthSeconds_ = media_.lengthMs ? media_.lengthMs() / 1000 : 0;

    // Media seconds advanced per whole wall second: position 120 after 60, 30 s later, gives 2.0.
    const double sample =
        double(position - lastMediaSecond_) / double((time - lastTickTime_) / kNanosPerSecond);
    // A run less than a second after the last one gives no rate; it is not kept.
    if (!paused_ && std::isfinite(sample)) {
        samples_.push_back(sample);
        const double mean = interquartileMean();
        workPerMedia_ = toFigure(1.0 / mean);
        const std::int32_t total = toFigure(double(mediaLengthSeconds_) / mean);
        // With mean 2.0 a 3600 s medium takes 1800 s in all, and after 600 s worked the ETA is
        // (1800 - 600) / 60 = 20 minutes.
        eta_ = static_cast<std::int32_t>((std::int64_t(total) - worked) / 60);
    }
    lastMediaSecond_ = position;
    lastTickTime_ = time;
    // The figures are still published, but the state reads COLLECTING until kMinWorkedSeconds of
    // unpaused time have passed.
    if (worked < kMinWorkedSeconds) {
        logger_->trace("Not enough data.");
        state_ = StatisticValues::COLLECTING;
    }
    publish();
    finishTask(-1);
}

double LvStatComputer::interquartileMean()
{
    // Sorts samples_ in place; beyond three samples only indexes n/4 to 3·n/4 are averaged, so
    // eight samples average indexes 2 to 6, five of them.
    std::sort(samples_.begin(), samples_.end());
    const std::size_t n = samples_.size();
    if (n == 0)
        return 0.0;
    std::size_t first = 0, last = n - 1;
    if (n > 3) {
        const std::size_t q = n / 4;
        first = q;
        last = 3 * q;
    }
    long double sum = 0;
    for (std::size_t i = first; i <= last; ++i)
        sum += samples_[i];
    return double(sum / (last - first + 1));
}

void LvStatComputer::publish()
{
    const StatisticValues record = values();
    // A set publisher takes the record instead of the panel, and without an application object
    // nothing is shown.
    if (publisher_) {
        publisher_(record);
        return;
    }
    if (!wxTheApp)
        return;
    if (auto* panel = dynamic_cast<StatisticPanel*>(wxWindow::FindWindowById(kStatisticPanelId)))
        panel->update(record);
}
