// What the typist waits for, on a real window, the transcript panel (toolkit:0) beside the toolkit's
// own wxRichTextCtrl (toolkit:1) on the same text in the same run:
//  - Enter on screen at the end of the 3-hour transcript: from the real key sent through the X server
//    until the program has nothing left to do, the repaints and what the key left for later included;
//    median, shortest and longest of 20 Enters a run;
//  - typing with Enter for 30 s at 10 keys a second: the longest stall of the event loop;
//  - the GUI thread's part of the text-to-time analysis after a key at the end of the 3-hour transcript
//    (the main window runs it a moment after every change): what it reads again now (the changed
//    paragraphs), beside what it read before (every speaker line, the whole text copied twice, the
//    transcript drawn again whole), median, shortest and longest of 20 keys a run;
//  - opening a large plain text: the longest stall of the event loop after the window's first answer
//    to a key, until the text is laid out (a bound of 10 minutes).
// A stall is measured by a timer of 2 ms of high priority in the event loop: the longest time it was
// late. Each figure comes with the machine's load (1-minute average). Needs a display (run under Xvfb),
// e.g. scripts/with-xvfb.sh build-release/transcript/transcript_bench --benchmark_filter=Stall
#include <benchmark/benchmark.h>
#include <glib.h>
#include <wx/app.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/ParTimeManager.h"
#include "transcript/TextPanel.h"
#include "transcript/bench/BenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double load()
{
    double average[1] = {0};
    return getloadavg(average, 1) == 1 ? average[0] : -1;
}

// The last key the typing benchmark sent, and how many it sent, for the report of a stall.
char lastKey = ' ';
long lastKeyCount = 0;

// The longest time a 2 ms timer of high priority was late while the meter lived (or since reset()).
class StallMeter {
public:
    StallMeter() : last_(Clock::now()) { id_ = g_timeout_add_full(G_PRIORITY_HIGH, 2, &StallMeter::tick, this, nullptr); }
    ~StallMeter() { g_source_remove(id_); }
    void reset()
    {
        last_ = Clock::now();
        longest_ = 0;
    }
    double longestMs() const { return longest_; }

private:
    static gboolean tick(gpointer self)
    {
        auto* meter = static_cast<StallMeter*>(self);
        const Clock::time_point now = Clock::now();
        const double late = std::chrono::duration<double, std::milli>(now - meter->last_).count() - 2;
        meter->longest_ = std::max(meter->longest_, late);
        if (late > 50 && std::getenv("VELLORO_BENCH_STALLS"))
            std::fprintf(stderr, "stall %.0f ms after key %ld ('%c')\n", late, lastKeyCount, lastKey == '\r' ? '@' : lastKey);
        meter->last_ = now;
        return G_SOURCE_CONTINUE;
    }
    guint id_ = 0;
    Clock::time_point last_;
    double longest_ = 0;
};

// Serves the event loop until it has nothing to do (two rounds in a row with nothing dispatched).
void untilQuiet()
{
    int quiet = 0;
    while (quiet < 2) {
        wxTheApp->ProcessPendingEvents();
        quiet = g_main_context_iteration(nullptr, FALSE) ? 0 : quiet + 1;
    }
}

// Serves the event loop until done() holds or the bound passes; false then.
bool serveUntil(const std::function<bool()>& done, double boundMs)
{
    const Clock::time_point start = Clock::now();
    while (!done()) {
        if (msSince(start) > boundMs)
            return false;
        g_main_context_iteration(nullptr, TRUE);
        wxTheApp->ProcessPendingEvents();
    }
    return true;
}

struct StallSetup : benchsupport::SideBySide {
    std::string threeHours;

    StallSetup() : SideBySide("stalls")
    {
        // 2,000 lines with a speaker and a stamp each, 3,000 stamps in all (one line in two has two).
        threeHours = benchsupport::writePlainTranscript(dir.file("three-hours.txt"), 2000 * 109 + 1000 * 13, true);
        untilQuiet();
    }

    bool focus(wxWindow* window)
    {
        frame->Raise();
        window->SetFocus();
        return serveUntil([window] { return wxWindow::FindFocus() == window; }, 5000);
    }

    // Opens the file in the editor; the panel's text laid out completely when `whole`.
    bool open(bool toolkit, const std::string& path, bool whole)
    {
        panel->clearContent();
        plain->Clear();
        untilQuiet();
        const bool loaded = toolkit ? plain->LoadFile(path, wxRICHTEXT_TYPE_TEXT) : panel->loadTranscript(path);
        if (loaded && whole && !toolkit)
            panel->finishLayout();
        return loaded;
    }

    // The 3-hour transcript laid out whole, the caret at its end; the benchmark fails when it cannot.
    bool openAtEnd(benchmark::State& state, bool toolkit)
    {
        if (open(toolkit, threeHours, true) && toEnd(toolkit))
            return true;
        state.SkipWithError("the transcript could not be opened");
        return false;
    }

    // The caret at the end of the text, shown, everything drawn.
    bool toEnd(bool toolkit)
    {
        wxRichTextCtrl* text = editor(toolkit);
        if (!focus(text))
            return false;
        text->SetCaretPosition(text->GetLastPosition() - 1);
        text->ShowPosition(text->GetLastPosition());
        text->Update();
        untilQuiet();
        return true;
    }
};

StallSetup* setup = nullptr;

bool ready(benchmark::State& state)
{
    if (!setup && wxTheApp)
        setup = new StallSetup;
    if (!setup)
        state.SkipWithError("needs a display");
    return setup != nullptr;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_StallEnterOnScreen(benchmark::State& state)
{
    if (!ready(state))
        return;
    const bool toolkit = state.range(0) != 0;
    wxRichTextCtrl* text = setup->editor(toolkit);
    if (!setup->openAtEnd(state, toolkit))
        return;
    setup->panel->setMediaTime(3 * 3600 * 1000);
    std::vector<double> times;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            const long before = text->GetLastPosition();
            const Clock::time_point start = Clock::now();
            if (!benchsupport::sendRealKey(WXK_RETURN)
                || !serveUntil([&] { return text->GetLastPosition() != before; }, 20000)) {
                state.SkipWithError("the key never arrived");
                return;
            }
            untilQuiet();
            times.push_back(msSince(start));
        }
    }
    state.counters["median_ms"] = median(times);
    state.counters["min_ms"] = *std::min_element(times.begin(), times.end());
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["load"] = load();
}
BENCHMARK(BM_StallEnterOnScreen)->ArgName("toolkit")->Arg(0)->Arg(1)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// A typist's line: words, then Enter.
const char kTyped[] = "we will see what comes next\r";

void BM_StallTyping30s(benchmark::State& state)
{
    if (!ready(state))
        return;
    const bool toolkit = state.range(0) != 0;
    wxRichTextCtrl* text = setup->editor(toolkit);
    if (!setup->openAtEnd(state, toolkit))
        return;
    double longest = 0;
    long keys = 0;
    for (auto _ : state) {
        StallMeter meter;
        const Clock::time_point start = Clock::now();
        size_t next = 0;
        Clock::time_point due = start;
        while (msSince(start) < 30000) {
            if (Clock::now() >= due) {
                const char c = kTyped[next++ % (sizeof kTyped - 1)];
                benchsupport::sendRealKey(c == '\r' ? int(WXK_RETURN) : int(c));
                ++keys;
                lastKey = c;
                lastKeyCount = keys;
                due += std::chrono::milliseconds(100);
            }
            g_main_context_iteration(nullptr, TRUE);
            wxTheApp->ProcessPendingEvents();
        }
        untilQuiet();
        longest = meter.longestMs();
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["chars"] = static_cast<double>(text->GetLastPosition());
    state.counters["load"] = load();
}
BENCHMARK(BM_StallTyping30s)->ArgName("toolkit")->Arg(0)->Arg(1)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void BM_StallAnalysisOnGuiThread(benchmark::State& state)
{
    if (!ready(state))
        return;
    const bool whole = state.range(0) != 0;
    TextPanel* panel = setup->panel;
    if (!setup->open(false, setup->threeHours, true) || !setup->toEnd(false)) {
        state.SkipWithError("the transcript could not be opened");
        return;
    }
    auto manager = ParTimeManager::create();
    panel->textForAnalysis();
    panel->updateSpeakers();
    std::vector<double> times;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            panel->SetInsertionPointEnd();
            panel->WriteText("x");
            untilQuiet();
            const Clock::time_point start = Clock::now();
            if (whole) {
                panel->scanSpeakers();
                manager->update(panel->GetValue().utf8_string(), -1);
                panel->Refresh(true);
                panel->Update();
            } else {
                panel->updateSpeakers();
                manager->update(panel->textForAnalysis(), -1);
                panel->Update();
            }
            times.push_back(msSince(start));
            manager->waitUntilCurrent(60000);
        }
    }
    state.counters["median_ms"] = median(times);
    state.counters["min_ms"] = *std::min_element(times.begin(), times.end());
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["load"] = load();
}
BENCHMARK(BM_StallAnalysisOnGuiThread)->ArgName("whole")->Arg(0)->Arg(1)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void BM_StallOpenPlainText(benchmark::State& state)
{
    if (!ready(state))
        return;
    const bool toolkit = state.range(0) != 0;
    const size_t mb = static_cast<size_t>(state.range(1));
    const std::string path = setup->dir.file("plain-" + std::to_string(mb) + ".txt");
    if (!std::filesystem::exists(path))
        benchsupport::writePlainTranscript(path, mb * 1024 * 1024);
    wxRichTextCtrl* text = setup->editor(toolkit);
    double longest = 0, firstAnswer = 0, laidOut = 0;
    for (auto _ : state) {
        if (!setup->focus(text)) {
            state.SkipWithError("the editor does not take the keyboard");
            return;
        }
        StallMeter meter;
        const Clock::time_point start = Clock::now();
        if (!setup->open(toolkit, path, false)) {
            state.SkipWithError("load failed");
            return;
        }
        const long before = text->GetLastPosition();
        benchsupport::sendRealKey('k');
        if (!serveUntil([&] { return text->GetLastPosition() != before; }, 600000)) {
            state.SkipWithError("the key never arrived");
            return;
        }
        firstAnswer = msSince(start);
        meter.reset();
        serveUntil([&] { return !setup->panel->isLayoutPending(); }, 600000);
        untilQuiet();
        laidOut = msSince(start);
        longest = meter.longestMs();
    }
    state.counters["first_answer_ms"] = firstAnswer;
    state.counters["laid_out_ms"] = laidOut;
    state.counters["longest_stall_ms"] = longest;
    state.counters["paragraphs"] = static_cast<double>(text->GetBuffer().GetChildCount());
    state.counters["load"] = load();
    setup->panel->clearContent();
    setup->plain->Clear();
}
BENCHMARK(BM_StallOpenPlainText)
    ->ArgNames({"toolkit", "MB"})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 4})
    ->Args({1, 2})
    ->Args({0, 7})  // the largest size of this kind below the program's limit (a larger file is refused)
    ->Args({1, 16})
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
