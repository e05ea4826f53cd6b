// Finding and stripping the stamps of a long transcript.
#include <benchmark/benchmark.h>

#include "core/CommonUtil.h"

namespace {

// About 400 KB of text with 5,000 stamps of the default template.
const wxString& transcript()
{
    // Built once in a function-local static on the first call, which comes before each benchmark's
    // timed loop, so every iteration searches the same text and building it is never timed.
    static const wxString text = [] {
        wxString t;
        const wxString words = wxString::FromUTF8(
            "und dann haben wir gesagt, dass das so nicht weitergeht, und \xC3\xBC"
            "berhaupt ");
        for (int i = 0; i < 5000; ++i) {
            // Stamps step by 1,700 ms, from 0 up to 4,999 × 1,700 = 8,498,300 ms, so each stamp is
            // formatted from a different time.
            t << CommonUtil::formatTime(i * 1700, CommonUtil::defaultTemplate()) << ' ';
            t << words;
            if (i % 3 == 0)
                t << "\n";
        }
        return t;
    }();
    return text;
}

void BM_FindEveryStamp(benchmark::State& state)
{
    const wxString& text = transcript();
    int found = 0;
    for (auto _ : state) {
        found = 0;
        wxString stamp;
        int ms = 0;
        int pos = 0;
        while ((pos = CommonUtil::findTimestamp(text, pos, CommonUtil::defaultTemplate(), stamp, ms)) >= 0) {
            ++found;
            // Resuming past the matched stamp keeps the next search from finding it again; found
            // is reset each iteration, so the counter reports one full pass.
            pos += static_cast<int>(stamp.length());
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["stamps"] = found;
    state.counters["KB"] = static_cast<double>(text.utf8_string().size()) / 1024;
}
BENCHMARK(BM_FindEveryStamp)->Unit(benchmark::kMillisecond);

void BM_StripEveryStamp(benchmark::State& state)
{
    const wxString& text = transcript();
    // Arguments 0 and 1 run the stripping with the blank flag off and on over the same text.
    const bool blank = state.range(0) != 0;
    for (auto _ : state) {
        wxString out = CommonUtil::stripTimestamps(text, CommonUtil::defaultTemplate(), blank);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_StripEveryStamp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
