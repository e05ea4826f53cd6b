// Importing a substitution file of 1,000 entries: reading and checking the file alone, and the whole
// import into the autotext list (store, registry and 1,000 rows). Goal: under 1 s. The list needs a
// display (run under Xvfb); without one only the file benchmark runs.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <cstdio>

#include "autotext/AutoTextOptPanel.h"
#include "autotext/AutoTextRegistry.h"
#include "autotext/SubstitutionFile.h"
#include "core/AppFonts.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "testsupport/TestSupport.h"

namespace {

// Builds the file bytes with the writer itself, so both benchmarks read exactly the format the
// program writes. With i = 7, the entry's text is "Text element number 7 with a few words and
// %time%" (the doubled %% is Format's escape) and its mnemonic is "m7", so all 1,000 mnemonics
// differ.
std::string thousandEntries()
{
    std::vector<SubstitutionFile::Entry> entries;
    for (int i = 0; i < 1000; ++i)
        entries.push_back({wxString::Format("Text element number %d with a few words and %%time%%", i),
                           wxString::Format("m%d", i)});
    return SubstitutionFile::formatSubstitutions(entries);
}

void BM_ParseThousandEntries(benchmark::State& state)
{
    // Formatted once, outside the timed loop, so only decoding is measured.
    const std::string bytes = thousandEntries();
    for (auto _ : state)
        benchmark::DoNotOptimize(SubstitutionFile::parseSubstitutions(bytes));
}
BENCHMARK(BM_ParseThousandEntries)->Unit(benchmark::kMillisecond);

// Start-up: reading the mnemonics of 200 entries, including the check for stale keys behind the run.
void BM_RegistryLoad(benchmark::State& state)
{
    Preferences prefs;
    for (int n = 0; n < 200; ++n)
        prefs.setString(Preferences::numberedKey("AUTOTEXT_MNEMONIC_", n), wxString::Format("m%d", n));
    // The registry reads the store passed here; each load() in the loop sees the same 200 keys.
    AutoTextRegistry registry(&prefs);
    for (auto _ : state)
        registry.load();
}
BENCHMARK(BM_RegistryLoad)->Unit(benchmark::kMillisecond);

// Built once in main, before any benchmark runs: the stores, the file on disk and the page in a
// shown frame.
struct Page {
    velloro::test::ScopedStores stores{velloro::test::ScopedStores::PREFS | velloro::test::ScopedStores::TRANSLATIONS};
    velloro::test::TempDir dir;
    wxFrame* frame = nullptr;
    AutoTextOptPanel* page = nullptr;
    wxString path;
    Page()
    {
        AppFonts::init();
        UserMessages::Handlers answers;
        // Answering yes lets the import's question before replacing the list return without a
        // dialog.
        answers.askYesNo = [](wxWindow*, const wxString&, bool) { return true; };
        UserMessages::install(answers);
        velloro::test::writeFile(dir.file("thousand.lvSubstitutions"), thousandEntries());
        path = wxString::FromUTF8(dir.file("thousand.lvSubstitutions"));
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(360, 700));
        page = new AutoTextOptPanel(frame, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
    }
};
// Stays null when no display could be started; the list benchmark then reports a skip instead of
// running.
Page* page = nullptr;

void BM_ImportThousandEntriesIntoTheList(benchmark::State& state)
{
    if (!page) {
        state.SkipWithError("needs a display");
        return;
    }
    for (auto _ : state) {
        if (!page->page->importFile(page->path))
            state.SkipWithError("import failed");
        // Runs the events posted by the import inside the timed loop, so their cost counts too.
        wxTheApp->ProcessPendingEvents();
    }
    // built_rows can be below entries, because rows are built as they come into view.
    state.counters["entries"] = double(page->page->entryRows().size());
    state.counters["built_rows"] = double(page->page->builtRowCount());
}
// A single import per repetition, measured three times.
BENCHMARK(BM_ImportThousandEntriesIntoTheList)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (velloro::test::startToolkitOnDisplay(argc, argv))
        page = new Page;
    else
        std::fprintf(stderr, "the list benchmark needs a display (run it under Xvfb); skipped\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The frame goes before the toolkit is stopped.
    if (page)
        page->frame->Destroy();
    velloro::test::stopToolkit();
    return 0;
}
