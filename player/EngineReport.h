#pragma once
// How the playback engines' threads hand their reports to the GUI thread. An engine callback builds an
// EngineReport (kind, value, load generation, monotonic stamp) and posts it with wxQueueEvent to the
// back end's ReportSink; the sink delivers it on the GUI thread, where the back end drops reports of an
// earlier load (another generation) and only then updates its state and calls its handler.
#include <wx/event.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace lv::player {

struct EngineReport {
    int kind = 0;
    int64_t value = 0;
    uint64_t generation = 0;
    int64_t stampNs = 0;  // steady clock at the moment the engine reported
};

// Nanoseconds of the steady (monotonic) clock.
int64_t steadyNowNs();

class EngineReportEvent : public wxEvent {
public:
    EngineReportEvent(wxEventType type, const EngineReport& report) : wxEvent(0, type), report_(report) {}
    wxEvent* Clone() const override { return new EngineReportEvent(*this); }
    const EngineReport& report() const { return report_; }

private:
    EngineReport report_;
};

wxDECLARE_EVENT(EVT_ENGINE_REPORT, EngineReportEvent);

// Receives engine reports on the GUI thread. post() may be called from any thread; the sink must outlive
// every engine thread that posts to it (back ends stop their engines before they delete the sink).
class ReportSink : public wxEvtHandler {
public:
    using Receiver = std::function<void(const EngineReport&)>;
    explicit ReportSink(Receiver receiver);
    ~ReportSink() override;

    // Thread-safe: queues the report for the GUI thread.
    void post(int kind, int64_t value, uint64_t generation);
    // Number of reports delivered so far (for measurements).
    uint64_t delivered() const { return delivered_.load(std::memory_order_relaxed); }

private:
    void onReport(EngineReportEvent& event);
    Receiver receiver_;
    std::atomic<uint64_t> delivered_{0};
};

}  // namespace lv::player
