// The transcript panel on a real window with a 3-hour transcript (2,000 paragraphs, 250,000 characters,
// 3,000 stamps, speaker names): opening the RTF file into the panel up to the first paint, one Enter at
// its end (stamps, next speaker, layout and repaint), and one follow-playback tick in synchro mode.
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

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "testsupport/TestSupport.h"
#include "transcript/ParTimeManager.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextCtrls.h"
#include "transcript/TextPanel.h"
#include "transcript/formats/TranscriptHandlers.h"
#include "widgets/ScrollBar.h"

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

struct PanelSetup {
    Preferences prefs, hotkeys, translations;
    wxCommandProcessor processor{150};
    wxFrame* frame = nullptr;
    TextCtrls* bar = nullptr;
    TextPanel* panel = nullptr;
    velloro::test::TempDir dir;
    std::string path;

    PanelSetup()
    {
        AppFonts::init();
        prefs.setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
        prefs.setString(TIMESTAMP_FONT, CommonUtil::fontToString(wxFont(wxFontInfo(10).FaceName("Liberation Mono"))));
        prefs.setString(TIMESTAMP_COLOUR, "0,0,255");
        prefs.setString(TEXTPANEL_BASIC_FONT, CommonUtil::fontToString(wxFont(wxFontInfo(12).FaceName("Liberation Sans"))));
        prefs.setString(TEXTPANEL_BASIC_COLOUR, "0,0,0");
        prefs.setString(SAVE_WITH_TIMESTAMPS, "1");
        for (const char* key : {"TIMESTAMP_ON_PARAEND", "NEWLINE_ON_PARAEND", "SPEAKERCHANGE", "SPEAKERMARK"})
            prefs.setString(key, "1");
        registerHotkeyDefaults(hotkeys, translations);
        prefsStore = &prefs;
        hotkeyStore = &hotkeys;
        translationStore = &translations;
        sharedCommandProcessor = &processor;
        registerTranscriptFormats();
        SpeakerRegistry::instance().addSpeaker("Maria Lopez")->setColour(200, 40, 40);
        SpeakerRegistry::instance().addSpeaker("Interviewer")->setColour(40, 90, 200);

        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(900, 700));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        bar = TextCtrls::createForToolbar(frame);
        auto* scroll = new ScrollBar(frame, LvRichTextCtrl::SCROLLBAR_ID, wxDefaultPosition, wxSize(16, 16));
        panel = new TextPanel(frame, bar, scroll);
        scroll->setTarget(panel, true);
        transcriptCtrl = panel;
        sizer->Add(panel, 1, wxEXPAND);
        sizer->Add(scroll, 0, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        writeTranscript();
        settle();
    }

    // A 3-hour transcript: 2,000 paragraphs of about 125 characters, a name and one or two stamps each.
    void writeTranscript()
    {
        const wxString words = "so we talked about the plan for the next weeks and what everybody would need to do first ";
        const wxFont nameFont(wxFontInfo(12).FaceName("Liberation Sans").Bold());
        panel->Freeze();
        panel->BeginSuppressUndo();
        long stamps = 0;
        for (int p = 0; p < 2000; ++p) {
            if (p > 0)
                panel->Newline();
            panel->writeLiteralText(p % 2 ? "Interviewer:" : "Maria Lopez:", nameFont, wxColour(160, 20, 20), false, true);
            panel->insertTimestamp(false, true, 5400L * p);
            ++stamps;
            panel->WriteText(words);
            if (stamps < 3000 && p % 2 == 0) {
                panel->insertTimestamp(false, true, 5400L * p + 2700);
                ++stamps;
            }
        }
        panel->EndSuppressUndo();
        panel->Thaw();
        path = dir.file("three-hours.rtf");
        panel->SaveFile(path, wxRICHTEXT_TYPE_ANY);
        std::fprintf(stderr, "transcript: %zu characters, %ld stamps\n", panel->GetValue().length(), stamps);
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

void BM_PanelEnterAtEnd(benchmark::State& state)
{
    if (!needsDisplay(state))
        return;
    TextPanel* panel = setup->panel;
    panel->setMediaTime(3 * 3600 * 1000);
    for (auto _ : state) {
        panel->SetCaretPosition(panel->GetLastPosition() - 1);
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_RETURN;
        key.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(key);
        // The layout the new paragraphs asked for and the repaint of what changed.
        panel->Update();
    }
    setup->settle();
}
BENCHMARK(BM_PanelEnterAtEnd)->Unit(benchmark::kMillisecond)->Iterations(50);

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

}  // namespace

// This program's main(): the panel benchmarks get a toolkit application on the display; the file
// benchmarks of the folder run in it too.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (std::getenv("DISPLAY")) {
        gdk_set_allowed_backends("x11");
        wxApp::SetInstance(new BenchApp);
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
            return 2;
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxLog::SetLogLevel(wxLOG_Warning);
        setup = new PanelSetup;
    } else {
        std::fprintf(stderr, "panel benchmarks need a display (run them under Xvfb); skipped\n");
    }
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
