// The transcript panel on a real window with a 3-hour transcript (2,000 paragraphs, 250,000 characters,
// 3,000 stamps, speaker names): opening the RTF file into the panel up to the first paint, one Enter at
// its end (stamps, next speaker, layout and repaint), one autotext expansion at its end, one
// follow-playback tick in synchro mode, replacing 2,000 hits at once, and writing the automatic
// paragraph stamps of 2,000 paragraphs.
// Needs a display (run under Xvfb); without one these report that and the other benchmarks of the
// program still run.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/AutotextWiring.h"
#include "app/CrashGuard.h"
#include "app/CrashRecovery.h"
#include "autotext/AutoTextRegistry.h"
#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "testsupport/TestSupport.h"
#include "transcript/ParTimeManager.h"
#include "transcript/SearchBar.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextCtrls.h"
#include "transcript/TextPanel.h"
#include "transcript/bench/BenchSupport.h"
#include "transcript/formats/TranscriptHandlers.h"

namespace {

struct PanelSetup {
    velloro::test::ScopedStores stores;
    Preferences& prefs = stores.prefs();
    Preferences& hotkeys = stores.hotkeys();
    Preferences& translations = stores.translations();
    wxCommandProcessor processor{150};
    wxFrame* frame = nullptr;
    TextCtrls* bar = nullptr;
    TextPanel* panel = nullptr;
    velloro::test::TempDir dir;
    std::string path;

    PanelSetup()
    {
        AppFonts::init();
        benchsupport::setEditorPreferences(prefs);
        prefs.setString(SAVE_WITH_TIMESTAMPS, "1");
        for (const char* key : {"TIMESTAMP_ON_PARAEND", "NEWLINE_ON_PARAEND", "SPEAKERCHANGE", "SPEAKERMARK"})
            prefs.setString(key, "1");
        sharedCommandProcessor = &processor;
        registerTranscriptFormats();
        SpeakerRegistry::instance().addSpeaker("Maria Lopez")->setColour(200, 40, 40);
        SpeakerRegistry::instance().addSpeaker("Interviewer")->setColour(40, 90, 200);

        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(900, 700));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        bar = TextCtrls::createForToolbar(frame);
        panel = new TextPanel(frame, bar, nullptr);
        transcriptCtrl = panel;
        sizer->Add(panel, 1, wxEXPAND);
        // The format bar stands above the editor, as in the main window.
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(bar->getSizer(), 0, wxEXPAND);
        column->Add(sizer, 1, wxEXPAND);
        frame->SetSizer(column);
        frame->Show();
        writeTranscript();
        settle();
    }

    // A 3-hour transcript (a paragraph every 5.4 s), saved as RTF.
    void writeTranscript()
    {
        benchsupport::writeLongTranscript(panel, 5400);
        path = dir.file("three-hours.rtf");
        panel->SaveFile(path, wxRICHTEXT_TYPE_ANY);
    }

    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            wxTheApp->ProcessPendingEvents();
            while (wxTheApp->Pending())
                wxTheApp->Dispatch();
        }
        panel->Update();
    }
};

PanelSetup* setup = nullptr;

bool needsDisplay(benchmark::State& state)
{
    if (!setup)
        state.SkipWithError("needs a display");
    return setup != nullptr;
}

void BM_PanelOpenThreeHourTranscript(benchmark::State& state)
{
    if (!needsDisplay(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        setup->panel->clearContent();
        setup->settle();
        state.ResumeTiming();
        if (!setup->panel->loadTranscript(setup->path))
            state.SkipWithError("load failed");
        // The first paint of the loaded transcript.
        setup->panel->Update();
    }
    setup->settle();
}
BENCHMARK(BM_PanelOpenThreeHourTranscript)->Unit(benchmark::kMillisecond)->Iterations(3);

// The panel with the keyboard, as the window tests give it, and the caret at the end of the text.
bool focusAtEnd(TextPanel* panel)
{
    setup->frame->Raise();
    panel->SetFocus();
    if (!velloro::test::runLoopUntil([panel] { return wxWindow::FindFocus() == panel; }, 5000))
        return false;
    panel->SetCaretPosition(panel->GetLastPosition() - 1);
    panel->ShowPosition(panel->GetLastPosition());
    panel->Update();
    return true;
}

// One Enter at the end, sent in code to the panel's handler (key:0) or pressed as a real key through the
// X server and the event loop (key:1); either way with the repaint and what the key left queued.
void BM_PanelEnterAtEnd(benchmark::State& state)
{
    if (!needsDisplay(state))
        return;
    TextPanel* panel = setup->panel;
    panel->setMediaTime(3 * 3600 * 1000);
    const bool realKey = state.range(0) != 0;
    if (realKey && !focusAtEnd(panel))
        return state.SkipWithError("the panel does not take the keyboard");
    for (auto _ : state) {
        panel->SetCaretPosition(panel->GetLastPosition() - 1);
        if (realKey) {
            const long before = panel->GetLastPosition();
            if (!benchsupport::pressUntil(WXK_RETURN, [&] { return panel->GetLastPosition() != before; }, panel))
                return state.SkipWithError("the key never arrived");
            continue;
        }
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_RETURN;
        key.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(key);
        // The layout the new paragraphs asked for and the repaint of what changed.
        panel->Update();
    }
    setup->settle();
}
BENCHMARK(BM_PanelEnterAtEnd)->ArgName("key")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

// One autotext expansion at the end, as a user makes it: the mnemonic typed, then the space after it
// pressed as a real key; timed is the space (the expansion and its repaint).
void BM_PanelExpandAtEnd(benchmark::State& state)
{
    if (!needsDisplay(state))
        return;
    TextPanel* panel = setup->panel;
    installAutotextHooks();
    const wxString text = "the interviewer asked about the plan for the next weeks";
    setup->prefs.setString(AUTOTEXT_ + "3", text);
    AutoTextRegistry::instance().assign(3, "ip");
    if (!focusAtEnd(panel))
        return state.SkipWithError("the panel does not take the keyboard");
    auto grows = [panel](long by) {
        const long before = panel->GetLastPosition();
        return [panel, before, by] { return panel->GetLastPosition() >= before + by; };
    };
    for (auto _ : state) {
        state.PauseTiming();
        bool typed = benchsupport::pressUntil(' ', grows(1), panel);
        typed = typed && benchsupport::pressUntil('i', grows(1), panel);
        typed = typed && benchsupport::pressUntil('p', grows(1), panel);
        setup->settle();
        state.ResumeTiming();
        // The space ends the word: "ip" becomes the text, the space stays after it.
        if (!typed || !benchsupport::pressUntil(' ', grows(static_cast<long>(text.length()) - 1), panel))
            return state.SkipWithError("the keys never arrived");
    }
    const wxString end = panel->GetRange(panel->GetLastPosition() - static_cast<long>(text.length()) - 1,
                                         panel->GetLastPosition());
    if (end != text + " ")
        state.SkipWithError("not expanded");
    AutoTextRegistry::instance().unassign(3);
    setup->settle();
}
BENCHMARK(BM_PanelExpandAtEnd)->Unit(benchmark::kMillisecond)->Iterations(30);

// One playback position in synchro mode, as the media window reports several a second: most ticks
// fall on the word already marked; the others move the mark (and scroll to it).
void BM_PanelFollowPlaybackTick(benchmark::State& state)
{
    if (!needsDisplay(state))
        return;
    TextPanel* panel = setup->panel;
    ParTimeManager::instance()->analyse(panel->GetValue().utf8_string(), 3 * 3600 * 1000);
    panel->setSynchro(true);
    long ms = 0;
    for (auto _ : state) {
        panel->setMediaTime(ms);
        ms = (ms + 100) % (3L * 3600 * 1000);
    }
    panel->stopSynchro();
    setup->settle();
}
BENCHMARK(BM_PanelFollowPlaybackTick)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// One autosave of the 3-hour transcript on the GUI thread: the text and RTF copies made from the
// buffer, written to disk and named in the lock file.
void BM_AutosaveThreeHourTranscript(benchmark::State& state)
{
    if (!needsDisplay(state))
        return;
    velloro::test::TempDir folder;
    CrashGuard guard(4711);
    if (!guard.init(wxString::FromUTF8(folder.path())))
        return state.SkipWithError("no autosave folder");
    std::tm now{};
    now.tm_year = 124;
    for (auto _ : state) {
        const CrashRecovery::AutosaveResult result = CrashRecovery::autosaveBuffer(
            guard, setup->panel->GetBuffer(), wxString::FromUTF8(setup->path), now, "/media/talk.mp3", 600000);
        if (!result.ok)
            state.SkipWithError("autosave failed");
        ++now.tm_min;
    }
}
BENCHMARK(BM_AutosaveThreeHourTranscript)->Unit(benchmark::kMillisecond)->Iterations(5);

// Replace all with 2,000 hits (one "plan" a paragraph) in the 3-hour transcript: one find over one copy
// of the text, the edits from the end in one frozen pass, one undo step.
void BM_PanelReplaceAll(benchmark::State& state)
{
    if (!needsDisplay(state))
        return;
    TextPanel* panel = setup->panel;
    panel->setLastSearchText("plan");
    panel->setCaseSensitive(false);
    int replaced = 0;
    for (auto _ : state) {
        replaced = textsearch::replaceAll(*panel, "schedule");
        panel->Update();
        state.PauseTiming();
        panel->Undo();
        setup->settle();
        state.ResumeTiming();
    }
    state.counters["hits"] = replaced;
    setup->settle();
}
BENCHMARK(BM_PanelReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// The automatic paragraph stamps of a 3-hour transcript of 2,000 paragraphs without stamps, a start
// and an end stamp each (4,000 stamps): the plan and the stamps written in one frozen pass as one undo
// step; with analysis:1 also the estimate of the text that the automatic time-stamp page's button
// runs first.
void BM_PanelAutowriteTimestamps(benchmark::State& state)
{
    if (!needsDisplay(state))
        return;
    TextPanel* panel = setup->panel;
    panel->clearContent();
    const wxString words = "so we talked about the plan for the next weeks and what everybody would need to do first";
    const wxFont nameFont(wxFontInfo(12).FaceName("Liberation Sans").Bold());
    panel->Freeze();
    panel->BeginSuppressUndo();
    for (int p = 0; p < 2000; ++p) {
        if (p > 0)
            panel->Newline();
        panel->writeLiteralText(p % 2 ? "Interviewer:" : "Maria Lopez:", nameFont, wxColour(160, 20, 20), false, true);
        panel->WriteText(words);
    }
    panel->EndSuppressUndo();
    panel->Thaw();
    setup->settle();
    setup->prefs.setString("TIMESTAMP_ON_PARASTART", "1");
    setup->prefs.setString("TIMESTAMP_ON_PARAEND", "1");
    const long before = panel->GetLastPosition();
    long written = 0;
    const bool withAnalysis = state.range(0) != 0;
    if (!withAnalysis)
        ParTimeManager::instance()->analyse(panel->GetValue().utf8_string(), 3 * 3600 * 1000);
    for (auto _ : state) {
        if (withAnalysis)
            ParTimeManager::instance()->analyse(panel->GetValue().utf8_string(), 3 * 3600 * 1000);
        panel->autowriteTimestamps();
        panel->Update();
        state.PauseTiming();
        written = panel->GetLastPosition() - before;
        panel->Undo();
        setup->settle();
        state.ResumeTiming();
    }
    state.counters["stamps"] = static_cast<double>(written) / 14;  // " #HH:MM:SS-m# "
    setup->prefs.setString("TIMESTAMP_ON_PARASTART", "0");
    setup->settle();
}
BENCHMARK(BM_PanelAutowriteTimestamps)->ArgName("analysis")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// This program's main(): the panel benchmarks get a toolkit application on the display; the file
// benchmarks of the folder run in it too.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchsupport::startToolkit(argc, argv, "panel benchmarks"))
        setup = new PanelSetup;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (setup) {
        ParTimeManager::shutdownInstance();
        setup->frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        wxEntryCleanup();
    }
    return 0;
}
