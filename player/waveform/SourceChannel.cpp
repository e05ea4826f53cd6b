/*
 * Carries the reports of decoder threads to the GUI thread and turns decoded blocks into stored
 * pairs. ChannelPort forwards each report to the ReportSink under its mutex until it is detached,
 * and stamps a sign of life on every post. SourceChannel owns the sink, the port and a one-second
 * timer that ends the extraction after kSilenceMs without a sign. begin() and end() move the sink
 * to a new generation, so reports of an earlier extraction are dropped. RangeFolder works on the
 * decoder's thread: it corrects each block's time, trims the block to the range, places and folds
 * it, writes the pairs to the store and posts the time reached.
 */
#include "player/waveform/SourceChannel.h"

#include <algorithm>
#include <cmath>

namespace lv::player::waveform {

// ---- port ----

void ChannelPort::post(int kind, int64_t value, uint64_t generation)
{
    // Marked alive before the lock, so a post counts as a sign of life even after the port is
    // detached.
    alive();
    std::lock_guard<std::mutex> lock(mutex_);
    if (sink_)
        sink_->post(kind, value, generation);
}

void ChannelPort::postThrottled(int kind, int64_t value, uint64_t generation)
{
    const int64_t now = steadyNowNs();
    lastSign_.store(now, std::memory_order_relaxed);
    int64_t last = lastPost_.load(std::memory_order_relaxed);
    // A post within 40 ms of the last one is dropped, for example one at 130 ms after one at 100
    // ms; a post at 145 ms passes. A zero left by resetThrottle() lets the first post through.
    if (last != 0 && now - last < int64_t(kIntervalMs) * 1000000)
        return;
    // Of threads that pass the check together, only the one whose exchange succeeds posts.
    if (!lastPost_.compare_exchange_strong(last, now))
        return;  // another thread posted just now
    std::lock_guard<std::mutex> lock(mutex_);
    if (sink_)
        sink_->post(kind, value, generation);
}

void ChannelPort::detach()
{
    std::lock_guard<std::mutex> lock(mutex_);
    sink_ = nullptr;
}

// ---- channel ----

SourceChannel::SourceChannel(std::function<void(const EngineReport&)> receiver, std::function<void()> onSilence)
    : receiver_(std::move(receiver)), onSilence_(std::move(onSilence))
{
    sink_ = std::make_unique<ReportSink>([this](const EngineReport& r) { onReport(r); });
    // The port keeps a raw pointer to the sink, so the destructor detaches it before the sink is
    // destroyed.
    port_ = std::make_shared<ChannelPort>(sink_.get());
    watchdog_.SetOwner(sink_.get());
    sink_->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (!running_.load())
            return;
        // For example, with the last sign 20.5 s ago, end() stops the timer first, so onSilence_
        // runs once.
        if (steadyNowNs() - port_->lastSign() > int64_t(kSilenceMs) * 1000000) {
            end();
            if (onSilence_)
                onSilence_();
        }
    });
}

SourceChannel::~SourceChannel()
{
    watchdog_.Stop();
    // A decoder that still holds the shared port posts nowhere from now on.
    port_->detach();
}

uint64_t SourceChannel::begin(uint64_t storeGeneration)
{
    storeGeneration_.store(storeGeneration);
    // The throttle is reset so the first K_TIME of the new range passes, and alive() keeps an old
    // stamp from tripping the watchdog at once.
    port_->resetThrottle();
    port_->alive();
    running_.store(true);
    watchdog_.Start(1000);
    return sink_->nextGeneration();
}

void SourceChannel::end()
{
    running_.store(false);
    watchdog_.Stop();
    // Moving the generation on drops the queued reports of the ended extraction.
    sink_->nextGeneration();
}

void SourceChannel::onReport(const EngineReport& report)
{
    if (!running_.load())
        return;  // an extraction that has ended (the sink drops those of earlier ones)
    if (receiver_)
        receiver_(report);
}

// ---- range folder ----

RangeFolder::RangeFolder(std::shared_ptr<ChannelPort> port, const Range& range)
    : port_(std::move(port)), range_(range), reached_(std::max(0, range.startMs))
{
}

RangeFolder::Range RangeFolder::begin(SourceChannel& channel, uint64_t storeGeneration, int bucketsPerSecond,
                                      int startMs, int endMs)
{
    Range range;
    range.storeGeneration = storeGeneration;
    range.bucketsPerSecond = bucketsPerSecond;
    range.startMs = startMs;
    range.endMs = endMs;
    range.generation = channel.begin(storeGeneration);
    return range;
}

void RangeFolder::place(double timeMs)
{
    // The bucket is the time scaled by buckets per second; for example, 1500 ms at 64 gives bucket
    // 96.
    folder_.placeAt(static_cast<size_t>(std::llround(std::max(0.0, timeMs) * range_.bucketsPerSecond / 1000.0)));
    placed_ = true;
}

bool RangeFolder::block(const void* data, size_t bytes, BucketFolder::Format format, int channels, int rate, double timeMs)
{
    // An unusable block is skipped, but the extraction goes on.
    if (!data || rate <= 0 || channels < 1 || range_.bucketsPerSecond <= 0)
        return true;
    const size_t frameBytes = (format == BucketFolder::S16 ? 2u : 1u) * static_cast<size_t>(channels);
    size_t frames = bytes / frameBytes;
    const auto* p = static_cast<const unsigned char*>(data);
    // A new rate sets samples per bucket to rate / bucketsPerSecond (44100 / 64 = 689.0625) and
    // keeps the bucket already reached.
    if (rate != rate_) {
        rate_ = rate;
        const size_t next = folder_.nextBucket();
        folder_.reset(static_cast<double>(rate) / range_.bucketsPerSecond);
        folder_.placeAt(next);
    }
    if (!lags_.empty() && !std::isnan(timeMs)) {
        // The lag of the last place the decoder's time has passed (a block that begins a hair before it,
        // by the rounding of its stamp, has passed it too).
        const auto passed = std::upper_bound(lags_.begin(), lags_.end(), timeMs + 1.0,
                                             [](double t, const Lag& lag) { return t < lag.atMs; });
        // With lags at 1000 ms (+200) and 5000 ms (+300), a block at 999.5 ms searches 1000.5,
        // finds the first lag and becomes 1199.5 ms.
        if (passed != lags_.begin())
            timeMs += std::prev(passed)->lagMs;
    }
    const double t = folder_.samplesPerBucket();
    // The time where the next frame falls; for example, bucket 96 plus 344.5 of 689.0625 samples
    // gives 96.5 buckets, about 1507.8 ms.
    const double expectedMs = (static_cast<double>(folder_.nextBucket()) + folder_.filled() / t) * 1000.0 / range_.bucketsPerSecond;
    if (std::isnan(timeMs))  // a block without a time stamp follows the one before
        timeMs = placed_ ? expectedMs : range_.startMs;
    // Trimmed to the range: what lies before its start, and after its end.
    if (timeMs < range_.startMs) {
        // With the start at 1000 ms, a block at 990 ms and a rate of 44100, 441 frames are skipped
        // and the block begins at 1000 ms.
        const auto skip = static_cast<size_t>(std::ceil((range_.startMs - timeMs) * rate / 1000.0));
        if (skip >= frames) {
            // A block that lies wholly before the range still counts as a sign of life.
            port_->alive();
            return true;
        }
        p += skip * frameBytes;
        frames -= skip;
        timeMs += skip * 1000.0 / rate;
    }
    if (range_.endMs >= 0) {
        if (timeMs >= range_.endMs)
            return false;
        // With the end at 2000 ms and the block at 1990 ms, at most 441 frames are kept.
        frames = std::min(frames, static_cast<size_t>(std::ceil((range_.endMs - timeMs) * rate / 1000.0)));
    }
    if (!placed_) {
        place(timeMs);
    } else if (timeMs - expectedMs > kGapMs) {
        // The decoder skipped a stretch it could not read: what follows keeps its own time.
        if (!damageReported_ && !jumpsAreSilence_) {
            damageReported_ = true;
            // The damage is reported at the time the sound stopped, and only once per range.
            port_->post(SourceChannel::K_DAMAGE, static_cast<int64_t>(expectedMs), range_.generation);
        }
        place(timeMs);
    } else if (expectedMs - timeMs > kGapMs) {
        place(timeMs);
    }
    pairs_.clear();
    // Taken before folding: the store index of the first new pair.
    const size_t first = folder_.nextBucket();
    folder_.foldFrames(p, frames * frameBytes, format, channels, pairs_);
    if (!pairs_.empty()) {
        Waveform::store().put(range_.storeGeneration, first, pairs_.data(), pairs_.size());
        wrote_.store(true);
    }
    const int reached = static_cast<int>(static_cast<int64_t>(folder_.nextBucket()) * 1000 / range_.bucketsPerSecond);
    // Only the one decoder thread writes, so reached_ never falls when the pairs are placed
    // further back.
    reached_.store(std::max(reached_.load(), reached));
    port_->postThrottled(SourceChannel::K_TIME, reached_.load(), range_.generation);
    return true;
}

}  // namespace lv::player::waveform
