// Loading and saving a store of 10,000 keys.
#include "core/Preferences.h"

#include "testsupport/TestSupport.h"

#include <benchmark/benchmark.h>
#include <wx/log.h>

namespace {

void fill(Preferences& p, int n)
{
    for (int i = 0; i < n; ++i)
        p.setString(Preferences::numberedKey("SOME_SETTING_KEY_", i), wxString::Format("value %d with some text", i * 7));
}

void BM_SaveStore(benchmark::State& state)
{
    // Silences toolkit logging for the benchmark's lifetime, so messages the store logs do not
    // enter the timings.
    wxLogNull noLog;
    velloro::test::TempDir dir;
    Preferences p(wxFileName(wxString::FromUTF8(dir.file("prefs.pref"))));
    fill(p, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(p.save());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadStore(benchmark::State& state)
{
    wxLogNull noLog;
    velloro::test::TempDir dir;
    const wxFileName file(wxString::FromUTF8(dir.file("prefs.pref")));
    {
        // The writing store lives in its own block and is destroyed before timing, so each timed
        // load reads only the file that save wrote.
        Preferences p(file);
        fill(p, static_cast<int>(state.range(0)));
        p.save();
    }
    for (auto _ : state) {
        // A new store per iteration, so each load starts on a fresh object; its construction is
        // timed along with the load.
        Preferences p(file);
        benchmark::DoNotOptimize(p.load());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_SaveStore)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStore)->Arg(10000)->Unit(benchmark::kMillisecond);
