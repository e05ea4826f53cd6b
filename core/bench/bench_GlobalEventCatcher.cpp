// One dispatch of an event to 100 registered catchers.
#include "core/GlobalEventCatcher.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Passing : GlobalEventCatcher {
    int calls = 0;
    bool onGlobalEvent(wxEvent&) override
    {
        ++calls;
        return true;
    }
};

void BM_DispatchToCatchers(benchmark::State& state)
{
    // Registration and disconnection sit outside the timed loop, so only dispatch is measured; the
    // vector is not resized while connected, so the registered addresses keep pointing at these
    // catchers.
    std::vector<Passing> catchers(static_cast<std::size_t>(state.range(0)));
    for (Passing& c : catchers)
        GlobalEventCatcher::connectGlobal(&c, wxEVT_MOTION, false);
    wxMouseEvent event(wxEVT_MOTION);
    for (auto _ : state)
        benchmark::DoNotOptimize(GlobalEventCatcher::dispatchGlobal(event, nullptr));
    for (Passing& c : catchers)
        GlobalEventCatcher::disconnectAll(&c);
}

void BM_DispatchWithoutCatchers(benchmark::State& state)
{
    wxMouseEvent event(wxEVT_MOTION);
    // The baseline: no catchers connected, so the timing shows dispatch's own fixed cost.
    for (auto _ : state)
        benchmark::DoNotOptimize(GlobalEventCatcher::dispatchGlobal(event, nullptr));
}

}  // namespace

BENCHMARK(BM_DispatchToCatchers)->Arg(100);
BENCHMARK(BM_DispatchWithoutCatchers);
