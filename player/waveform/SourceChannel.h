#pragma once
// What both sample sources share: the report sink of the playback back ends (player/EngineReport.h, a
// GuiHandOff) with the generation of the running extraction, the store generation its decoder writes
// with, a watchdog that ends an extraction whose engine has gone silent (it runs only while an
// extraction does), and the decoder-thread side of an extraction (ChannelPort, RangeFolder).
#include "player/EngineReport.h"
#include "player/waveform/EngineThread.h"
#include "player/waveform/Waveform.h"

#include <wx/timer.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace lv::player::waveform {

// The decoder threads' way to the GUI thread. It may outlive its source (a decoder is stopped on the
// engine thread after its source has gone): once detached, reports go nowhere.
class ChannelPort {
public:
    explicit ChannelPort(ReportSink* sink) : sink_(sink) {}
    // Any thread: hands a report over.
    void post(int kind, int64_t value, uint64_t generation);
    // Any thread: hands a progress-like report over at most every intervalMs (the first always passes).
    void postThrottled(int kind, int64_t value, uint64_t generation);
    // Any thread: the engine is alive (keeps the watchdog quiet).
    void alive() { lastSign_.store(steadyNowNs(), std::memory_order_relaxed); }
    int64_t lastSign() const { return lastSign_.load(std::memory_order_relaxed); }
    void resetThrottle() { lastPost_.store(0); }
    // GUI thread, before the sink goes: nothing is handed over any more.
    void detach();

    static constexpr int kIntervalMs = 40;

private:
    std::mutex mutex_;
    ReportSink* sink_;
    std::atomic<int64_t> lastSign_{0};
    std::atomic<int64_t> lastPost_{0};
};

class SourceChannel {
public:
    // Report kinds the sources use.
    enum Kind { K_TIME = 1, K_LENGTH, K_END, K_ERROR, K_NO_AUDIO, K_DATA, K_DAMAGE };

    // receiver: called on the GUI thread with every report of the current generation.
    // onSilence: called on the GUI thread when the engine reported nothing for silenceMs while running.
    SourceChannel(std::function<void(const EngineReport&)> receiver, std::function<void()> onSilence);
    ~SourceChannel();
    SourceChannel(const SourceChannel&) = delete;
    SourceChannel& operator=(const SourceChannel&) = delete;

    // GUI thread: a new extraction begins, writing to the store with storeGeneration (returns the
    // generation of its reports), or ends (its reports still queued are dropped).
    uint64_t begin(uint64_t storeGeneration);
    void end();
    // Any thread: the generation to post reports with, and the store generation to write with.
    uint64_t generation() const { return sink_->generation(); }
    uint64_t storeGeneration() const { return storeGeneration_.load(); }
    // The decoder threads' side, shared with the running decoder.
    const std::shared_ptr<ChannelPort>& port() const { return port_; }
    // True while the watchdog runs (an extraction is under way).

    // Ends the running range of a source: its reports are dropped from now on, and the engine thread
    // stops and releases its engine (Run: a source's engine with an atomic `closed` and close()).
    template <typename Run>
    void retire(std::shared_ptr<Run>& run);

    static constexpr int kSilenceMs = 20000;

private:
    void onReport(const EngineReport& report);
    std::function<void(const EngineReport&)> receiver_;
    std::function<void()> onSilence_;
    std::unique_ptr<ReportSink> sink_;
    std::shared_ptr<ChannelPort> port_;
    wxTimer watchdog_;
    std::atomic<uint64_t> storeGeneration_{0};
    std::atomic<bool> running_{false};
};

// One range of an extraction on the decoder's thread: trims each block of decoded sound to the range,
// places it by the decoder's own time stamp (a jump forward is damage: the sound after it keeps its
// time and the gap stays silent), folds it and writes its pairs to the store, and reports the time
// reached (K_TIME, throttled) and the first damage (K_DAMAGE) through the port. One thread at a time.
class RangeFolder {
public:
    struct Range {
        uint64_t generation = 0;       // of the reports
        uint64_t storeGeneration = 0;  // of the store writes
        int bucketsPerSecond = 64;
        int startMs = 0;
        int endMs = -1;  // -1: to the end of the recording
    };
    RangeFolder(std::shared_ptr<ChannelPort> port, const Range& range);
    // GUI thread: the numbers of a range that begins now on the channel (SourceChannel::begin()).
    static Range begin(SourceChannel& channel, uint64_t storeGeneration, int bucketsPerSecond, int startMs, int endMs);

    // A block of whole frames that begins at timeMs of the recording. False once blocks lie past the
    // end of the range (nothing more is wanted).
    bool block(const void* data, size_t bytes, BucketFolder::Format format, int channels, int rate, double timeMs);
    // Before the first block: the decoder sends nothing for silence (AMR's pauses), so a jump of its time
    // forward is a pause, not damage.
    void setJumpsAreSilence() { jumpsAreSilence_ = true; }
    // Before the first block: where the decoder's time falls behind the recording's, in ms of its own
    // time, and by how much (it gives the sound after damage the time the sound before it reached): its
    // blocks from there on are placed that much later, and the jump is damage.
    struct Lag {
        double atMs = 0;
        double lagMs = 0;
    };
    void setLags(std::vector<Lag> lags) { lags_ = std::move(lags); }
    // Any thread: end of the last pair written, in ms of the recording (the start of the range before).
    int reachedMs() const { return reached_.load(); }
    bool wroteAny() const { return wrote_.load(); }
    const Range& range() const { return range_; }

    // A jump of the decoder's time by more than this (forward) is damage; by more than this either way
    // the pairs are placed anew.
    static constexpr int kGapMs = 250;

private:
    void place(double timeMs);
    std::shared_ptr<ChannelPort> port_;
    Range range_;
    BucketFolder folder_;
    int rate_ = 0;
    bool placed_ = false;
    bool damageReported_ = false;
    bool jumpsAreSilence_ = false;
    std::vector<Lag> lags_;
    std::vector<int32_t> pairs_;
    std::atomic<int> reached_{0};
    std::atomic<bool> wrote_{false};
};

template <typename Run>
void SourceChannel::retire(std::shared_ptr<Run>& run)
{
    end();
    if (!run)
        return;
    run->closed.store(true);
    // Closing joins the engine's threads: no callback of this range runs after the job.
    EngineThread::post([r = std::move(run)] { r->close(); });
    run.reset();
}

}  // namespace lv::player::waveform
