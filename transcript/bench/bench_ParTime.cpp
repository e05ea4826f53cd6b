// The estimator: a full analysis of a long transcript, and the lookup done on every playback tick.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/CommonUtil.h"
#include "transcript/ParTimeManager.h"

namespace {

// 70,000 words, 5,000 stamps, 20 speakers, one line per stamp.
const ParTimeManager::Input& input()
{
    // Built once on first use and shared by both benchmarks, so building the text is never timed.
    static const ParTimeManager::Input in = [] {
        ParTimeManager::Input i;
        for (int s = 0; s < 20; ++s)
            i.speakerNames.push_back("Speaker" + std::to_string(s) + ":");
        i.tmpl = CommonUtil::defaultTemplate();
        // Stamps 4,000 ms apart end at 4,999 × 4,000 = 19,996,000 ms; the extra 60,000 ms lets the
        // media run a minute past the last stamp.
        i.mediaLength = 5000 * 4000 + 60000;
        const char* words[] = {"well", "the", "interview", "was", "long", "and", "\xC3\xBC" "ber", "it", "(..)", "so"};
        int w = 0;
        for (int line = 0; line < 5000; ++line) {
            i.text += i.speakerNames[static_cast<size_t>(line % 20)] + " ";
            i.text += CommonUtil::formatTime(line * 4000, i.tmpl).utf8_string();
            // 14 words on each of 5,000 lines gives the 70,000 words.
            for (int k = 0; k < 14; ++k) {
                i.text += ' ';
                i.text += words[w++ % 10];
            }
            i.text += "\r\n";
        }
        return i;
    }();
    return in;
}

void BM_FullAnalysis(benchmark::State& state)
{
    const ParTimeManager::Input& in = input();
    size_t records = 0;
    for (auto _ : state) {
        ParTimeManager::Table table;
        ParTimeManager::buildTable(in, table);
        // Only the last iteration's table size is kept; every iteration builds from the same
        // input.
        records = table.size();
        benchmark::DoNotOptimize(table);
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["KB"] = static_cast<double>(in.text.size()) / 1024;
}
BENCHMARK(BM_FullAnalysis)->Unit(benchmark::kMillisecond);

void BM_WordAt(benchmark::State& state)
{
    auto manager = ParTimeManager::create();
    manager->analyse(input().text, input().mediaLength);  // template and offset of a fresh program
    const size_t records = manager->paragraphs().size();
    int t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager->wordAt(t));
        // Steps 7,919 ms modulo 20,000,000 (0, 7,919, 15,838, …), so the lookups spread over the
        // whole media instead of one spot.
        t = (t + 7919) % (5000 * 4000);
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_WordAt)->Unit(benchmark::kMicrosecond);

}  // namespace
