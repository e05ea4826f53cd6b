// The main window's keys and pedals, wired as the main window wires them: F9 sent while another
// program's window has the focus reaches the play action; pedals of a foot switch (through a fake HID
// back end) play while held, skip repeatedly, and send the time-stamp hotkey through the window.
#include <deque>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/log.h>

#include <X11/Xlib.h>

#include "app/InputWiring.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "input/GlobalHotkeys.h"
#include "input/Hotkeys.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

using velloro::test::destroyAndWait;
using velloro::test::drain;
using velloro::test::waitUntil;

namespace {

// One RS-31 (four pedals) whose reports the test queues.
struct ScriptedPedal : HidDevice {
    // This points at the queue owned by the fixture. The backend hands it to every device it
    // opens, so each test step feeds the open pedal.
    std::deque<std::vector<std::uint8_t>>* reports;
    // Hands out one queued report per call and returns 0 when the queue is empty. It copies at
    // most size bytes but returns the report's own length; a 4-byte report read into a 64-byte
    // buffer copies 4 and returns 4.
    int read(std::uint8_t* buffer, std::size_t size) override
    {
        if (reports->empty())
            return 0;
        const auto r = reports->front();
        reports->pop_front();
        std::copy(r.begin(), r.begin() + static_cast<long>(std::min(size, r.size())), buffer);
        return static_cast<int>(r.size());
    }
    // Claims that every byte was written and keeps none of them.
    int write(const std::uint8_t*, std::size_t size) override { return static_cast<int>(size); }
};
struct ScriptedBackend : HidBackend {
    std::deque<std::vector<std::uint8_t>>* reports;
    // One interface with a fixed path and fixed ids is always found, and open ignores the path it
    // is given.
    std::vector<HidInterfaceInfo> enumerate() override { return {{"/dev/hidraw9", 0x07B4, 0x025F, 0x100}}; }
    std::unique_ptr<HidDevice> open(const std::string&) override
    {
        auto d = std::make_unique<ScriptedPedal>();
        d->reports = reports;
        return d;
    }
};

// Polls only when the test says so.
class QuietScheduler : public TaskScheduler {
protected:
    // The timers never fire, so the foot switch is polled only when a test calls poll().
    void startTimer(int) override {}
    void stopTimer() override {}
};

class InputWiringTest : public ::testing::Test {
protected:
    velloro::test::ScopedStores stores_;
    Preferences& prefs = stores_.prefs();
    Preferences& hotkeys = stores_.hotkeys();
    Preferences& translations = stores_.translations();
    wxFrame* frame = nullptr;
    std::vector<std::string> calls;
    std::vector<int> keys;
    std::deque<std::vector<std::uint8_t>> reports;

    void SetUp() override
    {
        delete wxLog::SetActiveTarget(new wxLogStderr);
        registerHotkeyDefaults(hotkeys, translations);
        // Pedal functions 1, 3 and 4 are mapped to play, rewind and time stamp; function 2 keeps
        // its default.
        prefs.setString(FS_FUNCTION01, PLAY_HOTKEY);
        prefs.setString(FS_FUNCTION03, REWIND_HOTKEY);
        prefs.setString(FS_FUNCTION04, TIMESTAMP_HOTKEY);
        frame = new wxFrame(nullptr, 99, "Velloro", wxPoint(20, 20), wxSize(300, 200));
        // Only keys that match the time-stamp hotkey are recorded, so keys shows just what the
        // pedal sends.
        frame->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            if (hotkeyMatches(hotkeys.getString(TIMESTAMP_HOTKEY), e))
                keys.push_back(e.GetKeyCode());
        });
        frame->Show();
        ASSERT_TRUE(waitUntil([this] { return velloro::test::isMapped(frame); }, 10000, "the window shows"));
    }
    void TearDown() override
    {
        destroyAndWait(frame);
    }
    // Each action appends its name to calls, so a test can compare both the order and the count of
    // actions.
    InputWiring::Actions recorder()
    {
        InputWiring::Actions a;
        a.play = [this] { calls.push_back("play"); };
        a.pause = [this] { calls.push_back("pause"); };
        a.stop = [this] { calls.push_back("stop"); };
        a.skipBack = [this] { calls.push_back("back"); };
        a.skipForward = [this] { calls.push_back("forward"); };
        a.globalHotkey = [this](int id) { calls.push_back("hotkey " + std::to_string(id)); };
        a.showFootSwitch = [this](const FootSwitchDevice* d, bool lost) {
            calls.push_back(d ? "device " + d->name : std::string(lost ? "lost" : "none"));
        };
        return a;
    }
};

}  // namespace

TEST_F(InputWiringTest, F9FromAnotherProgramPlays)
{
    // This second X connection owns a window that takes the input focus, so F9 goes to another
    // client and not to the frame.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(other, window);
    XSync(other, False);
    XSetInputFocus(other, window, RevertToParent, CurrentTime);
    XSync(other, False);
    {
        // A null backend means no foot switch. The inner scope ends before XCloseDisplay, so the
        // wiring is destroyed first.
        InputWiring wiring(frame, recorder(), nullptr, std::make_shared<QuietScheduler>());
        EXPECT_TRUE(wiring.failedHotkeys().empty());
        ASSERT_EQ(wxExecute("xdotool key F9", wxEXEC_SYNC), 0);
        EXPECT_TRUE(waitUntil([&] { return !calls.empty(); }, 5000, "F9 sent to another program's window reaches the wiring"));
        // F9 must arrive as exactly one global-hotkey call and not as a direct play.
        EXPECT_EQ(calls, std::vector<std::string>{"hotkey 189"});
    }
    XCloseDisplay(other);
}

TEST_F(InputWiringTest, PedalsPlaySkipAndSendTheirHotkey)
{
    auto backend = std::make_unique<ScriptedBackend>();
    backend->reports = &reports;
    InputWiring wiring(frame, recorder(), std::move(backend), std::make_shared<QuietScheduler>());
    FootCtrl& foot = wiring.footCtrl();
    // Queues the report if there is one, polls once, then drains the event queue so the resulting
    // actions run before the next step.
    auto step = [&](std::vector<std::uint8_t> report) {
        if (!report.empty())
            reports.push_back(report);
        foot.poll();
        drain();
    };
    // This first poll has no report; it finds the device and produces the "device" entry.
    step({});
    step({0, 0, 4, 0});  // pedal 1: play while held
    step({0, 0, 0, 0});
    step({0, 0, 2, 0});  // pedal 4 is FS_FUNCTION02 (nothing), pedal 2 rewinds:
    step({0, 0, 1, 0});
    // No new report arrives, so the pedal still counts as held and rewinding repeats, which gives
    // the second "back".
    step({});            // held: repeated
    step({0, 0, 0, 0});
    step({0, 0, 0, 2});  // pedal 8: the time-stamp hotkey, as the keyboard sends it
    EXPECT_EQ(calls, (std::vector<std::string>{"device OLYMPUS - RS-31", "play", "pause", "back", "back"}));
    // The time-stamp key travels through the window's event queue, so the test waits for it
    // instead of checking at once.
    EXPECT_TRUE(waitUntil([&] { return !keys.empty(); }, 5000, "the pedal's time-stamp key reaches the window"));
    EXPECT_EQ(keys, std::vector<int>{WXK_F8});
}
