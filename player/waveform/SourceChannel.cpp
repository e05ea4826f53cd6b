#include "player/waveform/SourceChannel.h"

namespace lv::player::waveform {

SourceChannel::SourceChannel(std::function<void(const EngineReport&)> receiver, std::function<void()> onSilence)
    : receiver_(std::move(receiver)), onSilence_(std::move(onSilence))
{
    sink_ = std::make_unique<ReportSink>([this](const EngineReport& r) { onReport(r); });
    watchdog_.SetOwner(sink_.get());
    sink_->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (!running_.load())
            return;
        if (steadyNowNs() - lastSign_.load() > int64_t(kSilenceMs) * 1000000) {
            end();
            if (onSilence_)
                onSilence_();
        }
    });
}

SourceChannel::~SourceChannel()
{
    watchdog_.Stop();
}

uint64_t SourceChannel::begin(uint64_t storeGeneration)
{
    storeGeneration_.store(storeGeneration);
    lastPost_.store(0);
    alive();
    running_.store(true);
    watchdog_.Start(1000);
    return sink_->nextGeneration();
}

void SourceChannel::end()
{
    running_.store(false);
    watchdog_.Stop();
    sink_->nextGeneration();
}

void SourceChannel::post(int kind, int64_t value, uint64_t generation)
{
    alive();
    sink_->post(kind, value, generation);
}

void SourceChannel::postThrottled(int kind, int64_t value, uint64_t generation)
{
    const int64_t now = steadyNowNs();
    lastSign_.store(now, std::memory_order_relaxed);
    int64_t last = lastPost_.load(std::memory_order_relaxed);
    if (last != 0 && now - last < int64_t(kIntervalMs) * 1000000)
        return;
    if (!lastPost_.compare_exchange_strong(last, now))
        return;  // another thread posted just now
    sink_->post(kind, value, generation);
}

void SourceChannel::onReport(const EngineReport& report)
{
    if (!running_.load())
        return;  // an extraction that has ended (the sink drops those of earlier ones)
    if (receiver_)
        receiver_(report);
}

}  // namespace lv::player::waveform
