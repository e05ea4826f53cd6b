// Benchmarks of the side bar: putting every hotkey back to its default while a key picker shows each
// (as on the hotkey page), "set to default" through the real hotkey page in the side bar, and adding
// 50 speakers to the speakers page (rows, keys, layout, repaint).
// Goals: a reset under 300 ms (through the page too), 50 speakers under 200 ms.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <map>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/DefaultPreferences.h"
#include "core/Stores.h"
#include "i18n/Translations.h"
#include "input/Hotkeys.h"
#include "options/HidingBar.h"
#include "options/HotkeyOptPanel.h"
#include "options/InputPages.h"
#include "widgets/LvButton.h"
#include "options/KeyPicker.h"
#include "options/OptionServices.h"
#include "transcript/SpeakerRegistry.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

namespace {

struct BenchStores {
    BenchStores()
    {
        translations.putAll(fillEnglishTexts());
        registerDefaultPreferences(prefs, CommonUtil::fontToString(AppFonts::largeFont), dir.path());
        registerHotkeyDefaults(hotkeys, translations);
    }
    velloro::test::TempDir dir;
    velloro::test::ScopedStores stores;
    Preferences& prefs = stores.prefs();
    Preferences& hotkeys = stores.hotkeys();
    Preferences& translations = stores.translations();
};

// Gives every hotkey a key other than its default (a reset then changes all of them).
void changeEveryHotkey(const std::map<wxString, wxString>& defaults)
{
    int n = 0;
    for (const auto& entry : defaults)
        hotkeyStore->setString(entry.first, wxString::Format("CTRL+ALT+SHIFT+%d", 340 + (n++ % 12)));
}

// Shows the frame and waits until it is on the screen with everything its showing started served.
void showAndServe(wxFrame* frame)
{
    frame->Show();
    velloro::test::waitUntil([frame] { return velloro::test::isMapped(frame); }, 10000, "the frame is on the screen");
    velloro::test::drain();
}

// Destroys the frame and serves what that does, so that the next benchmark starts from a calm program.
void destroyAndServe(wxFrame* frame)
{
    velloro::test::destroyAndWait(frame);
    velloro::test::drain();
}

void BM_ResetAllHotkeys(benchmark::State& state)
{
    BenchStores stores;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "hotkeys", wxPoint(0, 0), wxSize(320, 900));
    auto* column = new wxBoxSizer(wxVERTICAL);
    const auto defaults = defaultHotkeys();
    for (const auto& entry : defaults)
        column->Add(new KeyPicker(frame, entry.first, wxDefaultPosition, wxSize(-1, 25), wxID_ANY), 0, wxEXPAND);
    frame->SetSizer(column);
    showAndServe(frame);
    for (auto _ : state) {
        state.PauseTiming();
        changeEveryHotkey(defaults);
        velloro::test::drain();
        state.ResumeTiming();
        OptionServices::resetHotkeysToDefaults(*hotkeyStore);
        frame->Update();
    }
    state.counters["actions"] = static_cast<double>(defaults.size());
    destroyAndServe(frame);
}

// "set to default" as its button does it on the hotkey page of a side bar (every page built, the hotkey
// page expanded), with all 57 hotkeys changed before: the reset, the notification of every field and of
// the page, and what the toolkit then has to do (pending events, layout, repaint), served to the end.
void BM_SetToDefaultThroughHotkeyPage(benchmark::State& state)
{
    BenchStores stores;
    registerInputPages();
    auto* frame = new wxFrame(nullptr, 99, "Velloro", wxPoint(0, 0), wxSize(900, 900));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* bar = new HidingBar(frame, wxDefaultPosition, wxSize(320, -1), nullptr, frame);
    sizer->Add(bar, 0, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    auto* page = dynamic_cast<HotkeyOptPanel*>(bar->page(OptionPageSlot::Hotkeys));
    page->setExpanded(true);
    bar->scrollTo(page->GetPosition().y, 1);
    showAndServe(frame);
    const auto defaults = defaultHotkeys();
    for (auto _ : state) {
        state.PauseTiming();
        changeEveryHotkey(defaults);
        velloro::test::drain();
        state.ResumeTiming();
        wxCommandEvent click(wxEVT_BUTTON, HotkeyOptPanel::SET_DEFAULT_ID);
        click.SetEventObject(page->defaultButton());
        page->GetEventHandler()->ProcessEvent(click);
        wxTheApp->ProcessPendingEvents();
        frame->Update();
    }
    if (hotkeyStore->getString("SAVE_KEY") != defaults.at("SAVE_KEY"))
        state.SkipWithError("the reset did not give the keys their defaults");
    state.counters["actions"] = static_cast<double>(defaults.size());
    destroyAndServe(frame);
    HidingBar::unregisterPages();
}

double fastest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

double slowest(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

void BM_AddFiftySpeakers(benchmark::State& state)
{
    BenchStores stores;
    auto* frame = new wxFrame(nullptr, 99, "Velloro", wxPoint(0, 0), wxSize(900, 900));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* bar = new HidingBar(frame, wxDefaultPosition, wxSize(320, -1), nullptr, frame);
    sizer->Add(bar, 0, wxEXPAND);
    frame->SetSizer(sizer);
    showAndServe(frame);
    SpeakerRegistry& registry = SpeakerRegistry::instance();
    for (auto _ : state) {
        state.PauseTiming();
        registry.removeAllSpeakers();
        for (int i = 0; i < 50; ++i)
            hotkeyStore->remove(wxString::Format("SPEAKER_KEY_%d", i));
        velloro::test::drain();
        state.ResumeTiming();
        for (int i = 0; i < 50; ++i)
            registry.addSpeaker("Speaker " + std::to_string(i + 1) + ":");
        wxTheApp->ProcessPendingEvents();  // the page's layout after the rows
        frame->Update();
    }
    registry.removeAllSpeakers();
    destroyAndServe(frame);
}

BENCHMARK(BM_ResetAllHotkeys)->Unit(benchmark::kMillisecond)->Iterations(10);
// One reset per repetition: the median and the range (min, max) of 15.
BENCHMARK(BM_SetToDefaultThroughHotkeyPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", slowest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AddFiftySpeakers)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!velloro::test::startToolkitOnDisplay(argc, argv)) {
        std::fprintf(stderr, "the side-bar benchmarks need a display (run them under Xvfb); skipped\n");
        return 0;
    }
    AppFonts::init();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    velloro::test::stopToolkit();
    return 0;
}
