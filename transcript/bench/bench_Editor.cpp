// Editor speed on a real window: a 250,000-character transcript with 3,000 stamps and styled speaker
// names. Typing one character at the end and in the middle, including the layout and the repaint it
// causes, and rewriting every stamp after a template change. Needs a display (run under Xvfb).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <cstdio>

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "testsupport/TestSupport.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/TextCtrls.h"
#include "testsupport/TestSupport.h"
#include "transcript/TimestampCommands.h"
#include "transcript/bench/BenchSupport.h"
#include "widgets/ScrollBar.h"

namespace {

// One editor window shared by the four benchmarks and built once in main before any runs.
// Characters typed and stamps rewritten by one benchmark stay in the text for the ones after it.
struct Setup {
    velloro::test::ScopedStores stores;
    Preferences& prefs = stores.prefs();
    Preferences& hotkeys = stores.hotkeys();
    Preferences& translations = stores.translations();
    // The wxCommandProcessor argument caps the undo history at 150 commands; the rewrite commands
    // below are submitted and undone through this processor.
    wxCommandProcessor processor{150};
    wxFrame* frame = nullptr;
    TextCtrls* bar = nullptr;
    LvRichTextCtrl* text = nullptr;
    // True means the next rewrite goes from "#HH:MM:SS-m#" to "[HH:MM:SS.m]"; BM_RewriteAllStamps
    // flips it after each rewrite.
    bool withB = true;

    Setup()
    {
        AppFonts::init();
        benchsupport::setEditorPreferences(prefs);
        registerHotkeyDefaults(hotkeys, translations);
        // Points the global at this setup's processor, so code that submits through
        // sharedCommandProcessor reaches the one the benchmarks undo on.
        sharedCommandProcessor = &processor;

        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(900, 700));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        bar = TextCtrls::createForToolbar(frame);
        // The scroll bar exists before the control because the control's constructor takes it;
        // setTarget then links it back to the control.
        auto* scroll = new ScrollBar(frame, LvRichTextCtrl::SCROLLBAR_ID, wxDefaultPosition, wxSize(16, 16));
        text = new LvRichTextCtrl(frame, 206, bar, scroll);
        scroll->setTarget(text, true);
        transcriptCtrl = text;
        sizer->Add(text, 1, wxEXPAND);
        sizer->Add(scroll, 0, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // Fills and lays out the text, then drains the queued window events, so none of the
        // startup work lands in the first timed key.
        fill();
        settle();
    }

    void fill()
    {
        benchsupport::writeLongTranscript(text, 3000);
        // Marks the whole buffer for layout and lays it out now, so the first typed key does not
        // pay for laying out 250,000 characters.
        text->GetBuffer().Invalidate(wxRICHTEXT_ALL);
        text->LayoutContent();
    }

    void settle()
    {
        // Each round handles pending events and dispatches every queued native event; handlers can
        // queue more work, so twenty rounds catch what earlier rounds left.
        for (int i = 0; i < 20; ++i) {
            wxTheApp->ProcessPendingEvents();
            while (wxTheApp->Pending())
                wxTheApp->Dispatch();
        }
        text->Update();
    }

    // The character goes straight to the control's event handler, not through the X server, so the
    // time covers its handling, layout and repaint but not event delivery.
    void typeAt(long caret)
    {
        text->SetCaretPosition(caret);
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = 'x';
        key.m_uniChar = 'x';
        key.SetEventObject(text);
        text->GetEventHandler()->ProcessEvent(key);
        // The layout the insertion asked for, and the repaint of what changed.
        text->Update();
    }
};

Setup* setup = nullptr;

void BM_TypeAtEnd(benchmark::State& state)
{
    if (!setup) {
        state.SkipWithError("needs a display");
        return;
    }
    for (auto _ : state)
        setup->typeAt(setup->text->GetLastPosition());
    // Outside the timed loop: work the keys left queued is served here, so it reaches neither
    // these figures nor the next benchmark.
    setup->settle();
}
BENCHMARK(BM_TypeAtEnd)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_TypeInMiddle(benchmark::State& state)
{
    if (!setup) {
        state.SkipWithError("needs a display");
        return;
    }
    for (auto _ : state)
        setup->typeAt(setup->text->GetLastPosition() / 2);
    setup->settle();
}
BENCHMARK(BM_TypeInMiddle)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_RewriteAllStamps(benchmark::State& state)
{
    if (!setup) {
        state.SkipWithError("needs a display");
        return;
    }
    for (auto _ : state) {
        // Iteration one converts "#HH:MM:SS-m#" to "[HH:MM:SS.m]", iteration two converts back;
        // after the four iterations the stamps are in their starting form.
        const wxString from = setup->withB ? "#HH:MM:SS-m#" : "[HH:MM:SS.m]";
        const wxString to = setup->withB ? "[HH:MM:SS.m]" : "#HH:MM:SS-m#";
        auto* command = new ConvertTimeStampCommand(from, to);
        command->addView(setup->text);
        // Submit performs the rewrite and keeps the command for undo; the processor takes
        // ownership of it.
        setup->processor.Submit(command);
        setup->withB = !setup->withB;
        setup->text->Update();
    }
}
BENCHMARK(BM_RewriteAllStamps)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_UndoRewrite(benchmark::State& state)
{
    if (!setup) {
        state.SkipWithError("needs a display");
        return;
    }
    for (auto _ : state) {
        auto* command = new ConvertTimeStampCommand("#HH:MM:SS-m#", "[HH:MM:SS.m]");
        command->addView(setup->text);
        // The template preference and the rewrite are not timed; only the Undo of that rewrite and
        // the repaint are.
        state.PauseTiming();
        prefsStore->setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
        setup->processor.Submit(command);
        state.ResumeTiming();
        setup->processor.Undo();
        setup->text->Update();
    }
}
BENCHMARK(BM_UndoRewrite)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

// This program's main() (the other benchmarks of the folder run in it too): the editor benchmarks
// get a toolkit application on the display; without a display they report that and are skipped.
int main(int argc, char** argv)
{
    // Initialize takes the benchmark flags out of argc and argv before the toolkit sees the rest.
    benchmark::Initialize(&argc, argv);
    if (!benchsupport::startToolkit(argc, argv, "editor benchmarks")) {
        // Without a display, setup stays null: the editor benchmarks skip with "needs a display"
        // while the rest still run.
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    setup = new Setup;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The frame goes before the toolkit stops.
    setup->frame->Destroy();
    velloro::test::stopToolkit();
    return 0;
}
