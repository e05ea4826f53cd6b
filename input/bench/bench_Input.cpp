// Costs on the GUI thread: one foot-switch search and one read poll, and matching one key event
// against every hotkey.
#include "core/Stores.h"
#include "input/FootCtrl.h"
#include "input/Hotkeys.h"
#include "testsupport/TestSupport.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

namespace {

// A scheduler that never starts a timer (the polls are called directly).
class QuietScheduler : public TaskScheduler {
protected:
    void startTimer(int) override {}
    void stopTimer() override {}
};

// One search through hidapi's hidraw back end: one enumeration of the system's HID devices, matched
// against the table (no foot switch present here).
void BM_PedalSearchHidraw(benchmark::State& state)
{
    wxInitializer init;
    wxEvtHandler owner;
    FootCtrl ctrl(&owner, makeHidrawBackend(), std::make_shared<QuietScheduler>());
    for (auto _ : state)
        ctrl.poll();
    benchmark::DoNotOptimize(ctrl.device());
}
BENCHMARK(BM_PedalSearchHidraw)->Unit(benchmark::kMicrosecond);

// One 40 ms read poll of an open device that has no report waiting (the common case while the pedals
// rest): the controller's part of it, over a device that answers at once.
struct IdleDevice : HidDevice {
    int read(std::uint8_t*, std::size_t) override { return 0; }
    int write(const std::uint8_t*, std::size_t size) override { return static_cast<int>(size); }
};
struct OneDeviceBackend : HidBackend {
    std::vector<HidInterfaceInfo> enumerate() override { return {{"/dev/hidraw0", 0x05F3, 0x00FF, 0x100}}; }
    std::unique_ptr<HidDevice> open(const std::string&) override { return std::make_unique<IdleDevice>(); }
};
void BM_PedalReadPoll(benchmark::State& state)
{
    wxInitializer init;
    wxEvtHandler owner;
    FootCtrl ctrl(&owner, std::make_unique<OneDeviceBackend>(), std::make_shared<QuietScheduler>());
    ctrl.poll();  // opens the device
    for (auto _ : state)
        ctrl.poll();
}
BENCHMARK(BM_PedalReadPoll)->Unit(benchmark::kMicrosecond);

// The event filter's question for one key: does it match any action's hotkey? F9 (a direct match),
// Ctrl with keypad 0 (a twin, which looks for an owner of the pressed combination) and a key no
// hotkey uses.
void BM_MatchKeyAgainstAllHotkeys(benchmark::State& state)
{
    wxInitializer init;
    velloro::test::ScopedStores stores(velloro::test::ScopedStores::HOTKEYS);
    Preferences& store = stores.hotkeys();
    Preferences translations;
    registerHotkeyDefaults(store, translations);
    std::vector<wxString> values;
    for (const auto& entry : defaultHotkeys())
        values.push_back(store.getString(entry.first));
    wxKeyEvent event(wxEVT_KEY_DOWN);
    const int codes[] = {WXK_F9, WXK_NUMPAD0, 'Q'};
    event.m_keyCode = codes[state.range(0)];
    event.SetControlDown(state.range(0) == 1);
    int matches = 0;
    for (auto _ : state)
        for (const wxString& value : values)
            matches += hotkeyMatches(value, event) ? 1 : 0;
    benchmark::DoNotOptimize(matches);
}
BENCHMARK(BM_MatchKeyAgainstAllHotkeys)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
