// One periodic run of the statistics computer after eight hours of measuring (1,440 samples, all of
// them sorted again by the run), without a panel to publish to. Goal: well under 1 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "stats/LvStatComputer.h"

namespace {

void BM_StatisticsTick(benchmark::State& state)
{
    std::int64_t clock = 0;
    int positionMs = 0;
    LvStatComputer computer([&] { return clock; });
    computer.setMediaSource({[] { return true; }, [&] { return positionMs; }, [] { return 3600 * 1000; },
                             [] { return false; }, [](bool) {}});
    computer.setPublisher([](const StatisticValues&) {});
    std::mt19937 random(7);
    std::uniform_real_distribution<double> rate(0.05, 0.6);
    std::vector<double> samples(static_cast<size_t>(state.range(0)));
    for (double& s : samples)
        s = rate(random);
    computer.onKey();
    for (auto _ : state) {
        state.PauseTiming();
        computer.setSamples(samples);
        clock += 20 * std::int64_t(1000000000);
        positionMs += 5000;
        computer.onKey();
        state.ResumeTiming();
        computer.onTask(-1);
    }
}
BENCHMARK(BM_StatisticsTick)->Arg(180)->Arg(1440)->Unit(benchmark::kMicrosecond);

}  // namespace
