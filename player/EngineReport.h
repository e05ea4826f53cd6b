#pragma once
// How the playback engines' threads hand their reports to the GUI thread. An engine callback posts the
// report's kind and value with the load generation to the back end's ReportSink (a GuiHandOff); the
// sink drops reports of an earlier load (another generation) and hands the others, on the GUI thread,
// to the back end, which only then updates its state and calls its handler. A back end starts a new
// generation with nextGeneration() when it loads, before the new recording can report anything.
#include <cstdint>

#include "core/GuiHandOff.h"

namespace lv::player {

struct EngineReport {
    int kind = 0;
    int64_t value = 0;
    int64_t stampNs = 0;  // steady clock at the moment the engine reported
};

// Nanoseconds of the steady (monotonic) clock.
int64_t steadyNowNs();

// Receives engine reports on the GUI thread. post() may be called from any thread; the sink must outlive
// every engine thread that posts to it (back ends stop their engines before they delete the sink).
class ReportSink : public GuiHandOff<EngineReport> {
public:
    using GuiHandOff<EngineReport>::GuiHandOff;
    using GuiHandOff<EngineReport>::post;
    // Thread-safe: queues the report, stamped with the steady clock now.
    void post(int kind, int64_t value, uint64_t generation)
    {
        post(EngineReport{kind, value, steadyNowNs()}, generation);
    }
};

}  // namespace lv::player
