#pragma once
// What both sample sources share for handing their engine's reports to the GUI thread: the report sink
// of the playback back ends (player/EngineReport.h, a GuiHandOff) with the generation of the running
// extraction, the store generation its decoder appends with, a throttle for progress reports and a
// watchdog that ends an extraction whose engine has gone silent.
#include "player/EngineReport.h"

#include <wx/timer.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace lv::player::waveform {

class SourceChannel {
public:
    // Report kinds the sources use.
    enum Kind { K_TIME = 1, K_LENGTH, K_END, K_ERROR, K_NO_AUDIO, K_DATA };

    // receiver: called on the GUI thread with every report of the current generation.
    // onSilence: called on the GUI thread when the engine reported nothing for silenceMs while running.
    SourceChannel(std::function<void(const EngineReport&)> receiver, std::function<void()> onSilence);
    ~SourceChannel();
    SourceChannel(const SourceChannel&) = delete;
    SourceChannel& operator=(const SourceChannel&) = delete;

    // GUI thread: a new extraction begins, appending to the store with storeGeneration (returns the
    // generation of its reports), or ends (its reports still queued are dropped).
    uint64_t begin(uint64_t storeGeneration);
    void end();
    // Any thread: the generation to post reports with, and the store generation to append with.
    uint64_t generation() const { return sink_->generation(); }
    uint64_t storeGeneration() const { return storeGeneration_.load(); }

    // Any thread: hands a report over.
    void post(int kind, int64_t value, uint64_t generation);
    // Any thread: hands a progress-like report over at most every intervalMs (the first always passes).
    void postThrottled(int kind, int64_t value, uint64_t generation);
    // Any thread: the engine is alive (keeps the watchdog quiet).
    void alive() { lastSign_.store(steadyNowNs(), std::memory_order_relaxed); }

    static constexpr int kIntervalMs = 40;
    static constexpr int kSilenceMs = 20000;

private:
    void onReport(const EngineReport& report);
    std::function<void(const EngineReport&)> receiver_;
    std::function<void()> onSilence_;
    std::unique_ptr<ReportSink> sink_;
    wxTimer watchdog_;
    std::atomic<uint64_t> storeGeneration_{0};
    std::atomic<bool> running_{false};
    std::atomic<int64_t> lastSign_{0};
    std::atomic<int64_t> lastPost_{0};
};

}  // namespace lv::player::waveform
