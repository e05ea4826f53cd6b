// Opening a large plain-text transcript in the panel on a real window, through the program's own file
// handlers: 1 MB and 16 MB opened until the window has taken a real key (the time measured; the peak
// resident memory of the process then as a counter), then until the whole text is laid out (the time
// from the open as a counter, -1 when not within two minutes; the peak memory after it, and the resident
// memory and the heap in use then, as at the key). The reference (toolkit:1) is the toolkit's own
// wxRichTextCtrl loading the same file with its own plain-text handler. Run each case in a process of
// its own for a clean memory figure, e.g.
//   scripts/with-xvfb.sh build-release/transcript/formats/formats_bench --benchmark_filter='BigOpen.*MB:16/toolkit:0/'
// Needs a display (run under Xvfb); without one it reports that and runs the other benchmarks.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/frame.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextCtrls.h"
#include "transcript/TextPanel.h"
#include "transcript/bench/BenchSupport.h"
#include "transcript/bench/RealKeys.h"
#include "transcript/formats/TranscriptHandlers.h"

namespace {

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The resident memory now (not the peak), in MB.
double residentMb()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The heap in use now (glibc's own count, without what it keeps free), in MB.
double heapMb()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

bool displayed = false;

void BM_BigOpenUntilKey(benchmark::State& state)
{
    if (!displayed) {
        state.SkipWithError("needs a display");
        return;
    }
    velloro::test::ScopedStores stores;
    Preferences& prefs = stores.prefs();
    prefs.setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
    prefs.setString(TIMESTAMP_FONT, CommonUtil::fontToString(wxFont(wxFontInfo(10).FaceName("Liberation Mono"))));
    prefs.setString(TIMESTAMP_COLOUR, "0,0,255");
    prefs.setString(TEXTPANEL_BASIC_FONT, CommonUtil::fontToString(wxFont(wxFontInfo(12).FaceName("Liberation Sans"))));
    prefs.setString(TEXTPANEL_BASIC_COLOUR, "0,0,0");
    AppFonts::init();
    const bool toolkit = state.range(1) == 1;
    if (toolkit)
        wxRichTextBuffer::InitStandardHandlers();
    else
        installTranscriptHandlers();
    wxCommandProcessor processor(150);
    sharedCommandProcessor = &processor;

    velloro::test::TempDir dir;
    const std::string path = dir.file("big.txt");
    benchsupport::writePlainTranscript(path, static_cast<size_t>(state.range(0)) * 1024 * 1024);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "big transcript", wxPoint(0, 0), wxSize(900, 700));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    TextPanel* panel = nullptr;
    wxRichTextCtrl* editor = nullptr;
    if (toolkit) {
        editor = new wxRichTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxWANTS_CHARS);
    } else {
        TextCtrls* bar = TextCtrls::createForToolbar(frame);
        editor = panel = new TextPanel(frame, bar, nullptr);
    }
    sizer->Add(editor, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    if (!velloro::test::focus(editor, 10000))
        state.SkipWithError("the panel does not take the keyboard");
    velloro::test::drain();

    using Clock = std::chrono::steady_clock;
    double laidOut = -1;
    double peakAtKey = 0;
    double residentLaidOut = 0;
    double heapAtKey = 0;
    double heapLaidOut = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (!(toolkit ? editor->LoadFile(path, wxRICHTEXT_TYPE_TEXT) : panel->loadTranscript(path))) {
            state.SkipWithError("load failed");
            break;
        }
        const long before = editor->GetLastPosition();
        // Through the X server's test extension: the toolkit's key simulator waits a fixed time per key,
        // which would be measured with the key.
        if (!benchsupport::sendRealKey('k') ||
            !velloro::test::waitUntil([&] { return editor->GetLastPosition() != before; }, 600000, "the key reaches the editor")) {
            state.SkipWithError("the key never arrived");
            break;
        }
        state.PauseTiming();
        peakAtKey = peakMb();
        heapAtKey = heapMb();
        // Until the rest is laid out (the window answers keys meanwhile); -1: not within two minutes.
        if (velloro::test::runLoopUntil([panel] { return !panel || !panel->isLayoutPending(); }, 120000))
            laidOut = std::chrono::duration<double>(Clock::now() - start).count();
        // What stays once the load's passing copies are gone (once the idle work that follows is done).
        velloro::test::drain();
        residentLaidOut = residentMb();
        heapLaidOut = heapMb();
        state.ResumeTiming();
    }
    state.counters["key_peak_MB"] = peakAtKey;
    state.counters["laid_out_s"] = laidOut;
    state.counters["peak_MB"] = peakMb();
    state.counters["laid_out_rss_MB"] = residentLaidOut;
    state.counters["key_heap_MB"] = heapAtKey;
    state.counters["laid_out_heap_MB"] = heapLaidOut;
    state.counters["paragraphs"] = static_cast<double>(editor->GetBuffer().GetChildCount());
    state.SetLabel(toolkit ? "toolkit's own control" : "transcript panel");
    frame->Destroy();
    velloro::test::waitUntil([frame] { return !wxTheApp->IsScheduledForDestruction(frame); }, 10000,
                             "the window is deleted");
    sharedCommandProcessor = nullptr;
    wxRichTextBuffer::CleanUpHandlers();
}
BENCHMARK(BM_BigOpenUntilKey)->ArgNames({"MB", "toolkit"})->Args({1, 0})->Args({16, 0})->Args({16, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// This program's main() (the format benchmarks run in it too): a toolkit application on the display
// for the window benchmark; without a display that one reports it and is skipped.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    displayed = velloro::test::startToolkitOnDisplay(argc, argv);
    if (!displayed)
        std::fprintf(stderr, "the window benchmark needs a display (run it under Xvfb); skipped\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (displayed)
        velloro::test::stopToolkit();
    return 0;
}
