/*
 * Tests the foot-switch controller against a fake HID back end and a virtual clock. It also tests
 * the table of known devices, the pedal actions, the hidraw folder watch and the udev rule file.
 * FakeHid holds the plugged devices, their pending reports and a log of opens, writes and reads,
 * and FakeBackend and FakeDevice serve the controller from it. The controller posts to Owner,
 * which keeps the events until take() runs them. VirtualScheduler only moves when advance() ticks
 * it, so every poll happens at a moment the test chooses.
 */
#include "input/FootCtrl.h"
#include "testsupport/BuildPlaces.h"

#include "core/PreferenceKeys.h"
#include "input/FootSwitchActions.h"
#include "input/Hotkeys.h"

#include <gtest/gtest.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <fstream>
#include <regex>
#include <set>
#include <map>
#include <string>
#include <vector>

namespace {

// A HID back end with devices that tests plug in, feed reports to and pull out.
struct FakeHid {
    // A plugged device. present false stands for unplugging: the device is missing from
    // enumeration, and open and read fail. opens false stands for a device that is listed but
    // cannot be opened.
    struct Device {
        HidInterfaceInfo info;
        std::deque<std::vector<std::uint8_t>> reports;
        bool present = true;
        bool opens = true;
    };
    // A reference returned by plug holds only until the next plug may reallocate this vector. Each
    // test uses such a reference before plugging again or after its last plug.
    std::vector<Device> devices;
    int enumerations = 0;
    bool watches = false;             // the back end tells when devices come
    // Set only when watches is true. A test calls it itself to stand for the back end noticing a
    // device.
    std::function<void()> changed;    // what it calls then
    std::vector<std::string> log;  // "open P", "write 3", "read"

    // Paths follow the number of devices: the first plug gives /dev/hidraw0, and after
    // devices.clear() the numbering starts at 0 again.
    Device& plug(int vendor, int product, int release = 0x0100)
    {
        const std::string path = "/dev/hidraw" + std::to_string(devices.size());
        devices.push_back({{path, vendor, product, release}, {}, true, true});
        return devices.back();
    }
    Device* find(const std::string& path)
    {
        for (Device& d : devices)
            if (d.info.path == path)
                return &d;
        return nullptr;
    }
};

// Keeps only the path and looks its device up on every read, so unplugging or clearing is seen by
// a device that is already open.
class FakeDevice : public HidDevice {
public:
    FakeDevice(FakeHid& hid, std::string path) : hid_(hid), path_(std::move(path)) {}
    // Hands out one report per read, front first. It returns -1 when the device is gone or
    // unplugged and 0 when no report waits. Otherwise it returns the first min(size, report size)
    // bytes, so {0, 0, 2} read into a larger buffer returns 3.
    int read(std::uint8_t* buffer, std::size_t size) override
    {
        hid_.log.push_back("read");
        FakeHid::Device* d = hid_.find(path_);
        if (!d || !d->present)
            return -1;
        if (d->reports.empty())
            return 0;
        const std::vector<std::uint8_t> report = d->reports.front();
        d->reports.pop_front();
        const std::size_t n = std::min(size, report.size());
        std::copy(report.begin(), report.begin() + static_cast<long>(n), buffer);
        return static_cast<int>(n);
    }
    // Logs a one-byte write by its value, so the request before each Cleware read shows as "write
    // 3", and logs any other size as -1. Every write claims full success.
    int write(const std::uint8_t* data, std::size_t size) override
    {
        hid_.log.push_back("write " + std::to_string(size == 1 ? data[0] : -1));
        return static_cast<int>(size);
    }

private:
    FakeHid& hid_;
    std::string path_;
};

class FakeBackend : public HidBackend {
public:
    explicit FakeBackend(FakeHid& hid) : hid_(hid) {}
    // Each call is counted so tests can see how often the controller searches. Only present
    // devices are listed, in plug order.
    std::vector<HidInterfaceInfo> enumerate() override
    {
        ++hid_.enumerations;
        std::vector<HidInterfaceInfo> list;
        for (const auto& d : hid_.devices)
            if (d.present)
                list.push_back(d.info);
        return list;
    }
    // The attempt is logged before it can fail, so a failed open still appears as "open P".
    std::unique_ptr<HidDevice> open(const std::string& path) override
    {
        hid_.log.push_back("open " + path);
        FakeHid::Device* d = hid_.find(path);
        if (!d || !d->present || !d->opens)
            return nullptr;
        return std::make_unique<FakeDevice>(hid_, path);
    }
    // Refuses when watches is unset; the tests then expect the controller to search once a second.
    bool watchDevices(std::function<void()> changed) override
    {
        if (!hid_.watches)
            return false;
        hid_.changed = std::move(changed);
        return true;
    }

private:
    FakeHid& hid_;
};

// A scheduler on a clock that the test moves.
class VirtualScheduler : public TaskScheduler {
public:
    // The virtual time in milliseconds that clock() returns; only the test moves it.
    std::int64_t now = 0;

protected:
    // No real timer runs: due tasks run only when the test calls tick.
    void startTimer(int) override {}
    void stopTimer() override {}
    std::int64_t clock() const override { return now; }
};

// The owner: records what the controller posts; queued events wait until the test takes them.
struct Owner : wxEvtHandler {
    std::vector<std::unique_ptr<wxEvent>> queued;
    std::vector<std::string> events;  // "connected", "lost", "pedal N"
    Owner()
    {
        Bind(EVT_FOOTSWITCH_CONNECTED, [this](wxCommandEvent& e) { record("connected", e); });
        Bind(EVT_FOOTSWITCH_LOST, [this](wxCommandEvent& e) { record("lost", e); });
        Bind(EVT_FOOTSWITCH_PEDAL, [this](wxCommandEvent& e) { record("pedal " + std::to_string(e.GetInt()), e); });
    }
    // Holds posted events instead of handing them to the event loop, so they reach the handlers
    // only inside take().
    void QueueEvent(wxEvent* event) override { queued.emplace_back(event); }
    void record(const std::string& what, const wxCommandEvent& e)
    {
        EXPECT_EQ(e.GetId(), FOOTSWITCH_ID);
        events.push_back(what);
    }
    // Runs the held events in posting order, then hands over the recorded names and empties the
    // list.
    std::vector<std::string> take()
    {
        for (auto& e : queued)
            ProcessEvent(*e);
        queued.clear();
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
};

// The controller, counting the polls its task queues.
struct CountingCtrl : FootCtrl {
    using FootCtrl::FootCtrl;
    int queuedPolls = 0;
    // Each run of the task counts one queued poll, which advance must serve with
    // ProcessPendingEvents.
    void onTask(int id) override
    {
        FootCtrl::onTask(id);
        ++queuedPolls;
    }
};

class FootCtrlTest : public ::testing::Test {
protected:
    FakeHid hid;
    Owner owner;
    std::shared_ptr<VirtualScheduler> scheduler = std::make_shared<VirtualScheduler>();
    std::unique_ptr<CountingCtrl> ctrl;

    // Builds a controller on the current FakeHid. Tests that clear the devices call SetUp again,
    // and the new controller replaces the old one.
    void SetUp() override { ctrl = std::make_unique<CountingCtrl>(&owner, std::make_unique<FakeBackend>(hid), scheduler); }
    // The controller goes first, while the FakeHid, owner and scheduler it uses still exist.
    void TearDown() override { ctrl.reset(); }

    // Moves the clock in 10 ms steps, letting every due poll run.
    void advance(int ms)
    {
        // advance(400) runs 40 ticks of 10 ms; with a read every 40 ms, that makes 10 reads.
        for (int t = 0; t < ms; t += 10) {
            scheduler->now += 10;
            scheduler->tick(scheduler->now);
            // Each ProcessPendingEvents call serves one queued poll, so the counter drops back to
            // 0 before the next tick.
            for (; ctrl->queuedPolls > 0; --ctrl->queuedPolls)
                ctrl->ProcessPendingEvents();  // one queued poll per call
        }
    }
    // Each report goes to the last plugged device and is read by a poll of its own, so one report
    // brings at most one pedal event. A first poll that finds the device also brings "connected".
    std::vector<std::string> pedalsFor(const std::vector<std::vector<std::uint8_t>>& reports)
    {
        for (const auto& r : reports) {
            hid.devices.back().reports.push_back(r);
            ctrl->poll();
        }
        return owner.take();
    }
};

// An unknown name throws, which fails the test that asked for it.
const FootSwitchDevice& row(const std::string& name)
{
    for (const FootSwitchDevice& d : knownFootSwitches())
        if (d.name == name)
            return d;
    throw std::runtime_error(name);
}

}  // namespace

TEST(FootSwitchTableTest, PedalCodesOfReports)
{
    struct Case { const char* device; std::vector<std::uint8_t> report; int code; };
    // RS-31 tests several bytes: {0, 0, 2, 2} meets the code-8 test and gives 8. {0, 0, 2} has no
    // byte 3 and gives 4.
    const Case cases[] = {
        {"VEC - OFFICE", {2}, 4}, {"VEC - OFFICE", {4}, 2}, {"VEC - OFFICE", {3}, 0}, {"VEC - OFFICE", {1}, 1},
        {"VEC - SCIENCEII", {2}, 4},
        {"OLYMPUS - RS-28", {0, 0, 4}, 2},
        {"OLYMPUS - RS-31", {0, 0, 2, 2}, 8},     // the code-8 test wins
        {"OLYMPUS - RS-31", {0, 0, 4, 0}, 1},
        {"OLYMPUS - RS-31", {0, 0, 2}, 4},        // byte 3 not received: its test does not hold
        {"OLYMPUS - RS-31H", {0, 64}, 4}, {"OLYMPUS - RS-31H", {0, 16}, 8}, {"OLYMPUS - RS-31H", {0, 8}, 1},
        {"PHILIPS - ACC2310", {2}, 2}, {"PHILIPS - LFH2310", {2}, 4},
        {"PHILIPS - ACC2330", {8}, 8}, {"PHILIPS - LFH5220", {4}, 4}, {"GRUNDIG - GR540", {2}, 2},
        {"CLEWARE - Lv-Footswitch", {129}, 4}, {"CLEWARE - Lv-Footswitch", {128}, 0},
        {"VEC - OFFICE", {}, 0},
    };
    // Each report is passed with its own size, so the empty case asks with size 0 and must give 0.
    for (const Case& c : cases)
        EXPECT_EQ(pedalCode(row(c.device), c.report.data(), c.report.size()), c.code) << c.device << " " << int(c.report.size());

    // Sixteen rows; the udev rule test compares the rules file with this same table.
    EXPECT_EQ(knownFootSwitches().size(), 16u);
    EXPECT_EQ(row("OLYMPUS - RS-31").pedalCount(), 4);
    EXPECT_EQ(row("VEC - SCIENCEII").pedalCount(), 1);
    // The functions do not follow the bit order of the codes: 4 is FS_FUNCTION02 and 2 is
    // FS_FUNCTION03. Codes 0, 3 and 16 have no function.
    const std::pair<int, wxString> keys[] = {{1, FS_FUNCTION01}, {4, FS_FUNCTION02}, {2, FS_FUNCTION03},
                                             {8, FS_FUNCTION04}, {0, ""}, {3, ""}, {16, ""}};
    for (const auto& k : keys)
        EXPECT_EQ(functionKeyForPedal(k.first), k.second) << k.first;
}

TEST_F(FootCtrlTest, PhilipsReleaseChoosesTheRow)
{
    // Both rows share vendor 0x0911 and product 0x1844, so only the release tells them apart. The
    // same report {2} means pedal 2 on one row and pedal 4 on the other.
    for (int release : {0x0303, 0x0302}) {
        hid.devices.clear();
        // A fresh controller makes each release be found by a new search, again at /dev/hidraw0.
        SetUp();
        hid.plug(0x0911, 0x1844, release);
        EXPECT_EQ(pedalsFor({{2}}), (std::vector<std::string>{"connected", release == 0x0303 ? "pedal 2" : "pedal 4"}));
        EXPECT_EQ(ctrl->device()->name, release == 0x0303 ? "PHILIPS - ACC2310" : "PHILIPS - LFH2310");
    }
}

TEST_F(FootCtrlTest, PressReleaseRepeatAndUnplug)
{
    hid.plug(0x1234, 0x0001);  // not a foot switch
    auto& pedal = hid.plug(0x05F3, 0x00FF);
    ctrl->poll();
    // Both devices came from this single enumerate call.
    EXPECT_EQ(hid.enumerations, 1);  // one enumeration for the whole table
    EXPECT_EQ(owner.take(), (std::vector<std::string>{"connected"}));
    ASSERT_NE(ctrl->device(), nullptr);
    EXPECT_EQ(ctrl->device()->name, "VEC - OFFICE");

    // The second {1} repeats the held code and posts nothing. previousPedal then holds 1, the code
    // before the release to 0.
    EXPECT_EQ(pedalsFor({{1}, {1}, {0}}), (std::vector<std::string>{"pedal 1", "pedal 0"}));
    EXPECT_EQ(ctrl->previousPedal(), 1);

    // A held pedal repeats only while the repeat flag is set, and only on polls without a report.
    pedal.reports.push_back({2});
    // Trace: this press posts pedal 4, and the two empty polls after setRepeat each post a repeat.
    // The last poll reads {2}, the same code, and posts nothing, so three events in all.
    ctrl->poll();
    ctrl->setRepeat(true);
    ctrl->poll();
    ctrl->poll();
    pedal.reports.push_back({2});
    ctrl->poll();
    EXPECT_EQ(owner.take(), (std::vector<std::string>{"pedal 4", "pedal 4", "pedal 4"}));

    pedal.present = false;
    // The failed read loses the device: it is dropped and previousPedal goes back to 0.
    ctrl->poll();
    EXPECT_EQ(owner.take(), (std::vector<std::string>{"lost"}));
    EXPECT_EQ(ctrl->device(), nullptr);
    EXPECT_EQ(ctrl->previousPedal(), 0);
    pedal.present = true;
    ctrl->poll();
    EXPECT_EQ(owner.take(), (std::vector<std::string>{"connected"}));
}

TEST_F(FootCtrlTest, ClewareIsAskedBeforeEachReadAndUnreadDevicesAreKept)
{
    hid.plug(0x0D50, 0x0040);
    EXPECT_EQ(pedalsFor({{129}, {7}}), (std::vector<std::string>{"connected", "pedal 4", "pedal 0"}));
    // The device is opened once, and each poll writes the byte 3 before its read.
    EXPECT_EQ(hid.log, (std::vector<std::string>{"open /dev/hidraw0", "write 3", "read", "write 3", "read"}));

    // A recognised device that is never read: connected, then silent, never lost.
    hid.devices.clear();
    hid.log.clear();
    SetUp();
    // This device is opened but never read, so its unplugging goes unnoticed: no "lost" is posted,
    // and the log holds only the open.
    auto& unknown = hid.plug(0x0C45, 0x7404);
    ctrl->poll();
    unknown.present = false;
    ctrl->poll();
    EXPECT_EQ(owner.take(), (std::vector<std::string>{"connected"}));
    EXPECT_EQ(ctrl->device()->name, "UNKNOWN");
    EXPECT_EQ(hid.log, (std::vector<std::string>{"open /dev/hidraw0"}));
}

TEST_F(FootCtrlTest, FirstRowWinsAndAFailedOpenIsAbsent)
{
    // Rows are tried in table order, not plug order. Row 1 fails to open and counts as absent, so
    // row 2 wins over row 4 although it was plugged last.
    auto& broken = hid.plug(0x05F3, 0x00FF);  // row 1, but cannot be opened
    broken.opens = false;
    hid.plug(0x07B4, 0x025F);  // row 4
    hid.plug(0x05F3, 0x00F7);  // row 2
    ctrl->poll();
    EXPECT_EQ(ctrl->device()->name, "VEC - SCIENCEII");
    EXPECT_EQ(hid.enumerations, 1);
}

TEST_F(FootCtrlTest, PollCadenceFollowsTheDevice)
{
    ctrl->start();
    advance(5000);
    // 5000 ms of ticks give 5 enumerations.
    EXPECT_EQ(hid.enumerations, 5);  // searching: once a second

    auto& pedal = hid.plug(0x05F3, 0x00FF);
    advance(1000);
    // The sixth search, within the next second, finds the pedal.
    EXPECT_EQ(hid.enumerations, 6);
    EXPECT_EQ(owner.take(), (std::vector<std::string>{"connected"}));
    const auto reads = [&] { return std::count(hid.log.begin(), hid.log.end(), std::string("read")); };
    const auto before = reads();
    advance(400);
    EXPECT_EQ(reads() - before, 10);  // open: every 40 ms

    pedal.present = false;
    // One 40 ms read interval is enough for the failed read to report the loss.
    advance(40);
    EXPECT_EQ(owner.take(), (std::vector<std::string>{"lost"}));
    advance(2000);
    // After the loss the controller searches once a second again: two more searches in 2000 ms
    // make 8.
    EXPECT_EQ(hid.enumerations, 8);  // back to once a second
}

// With a back end that tells when devices come, nothing polls while no pedal is there.
TEST_F(FootCtrlTest, AWatchedBackEndIsSearchedOnlyWhenADeviceComes)
{
    hid.watches = true;
    // Replaces the fixture's controller with one whose back end has watches set.
    ctrl = std::make_unique<CountingCtrl>(&owner, std::make_unique<FakeBackend>(hid), scheduler);
    ctrl->start();
    EXPECT_TRUE(ctrl->watchesDevices());
    advance(5000);
    // Only the first search runs, and no task of the controller is scheduled while no pedal is
    // there.
    EXPECT_EQ(hid.enumerations, 1);  // the first search only
    EXPECT_FALSE(scheduler->hasTask(ctrl.get(), -1));

    auto& pedal = hid.plug(0x05F3, 0x00FF);
    ASSERT_TRUE(hid.changed);
    // Calling the stored callback stands for the back end's notice, and the controller searches at
    // once and connects.
    hid.changed();
    EXPECT_EQ(owner.take(), (std::vector<std::string>{"connected"}));
    const auto reads = [&] { return std::count(hid.log.begin(), hid.log.end(), std::string("read")); };
    const auto before = reads();
    advance(400);
    EXPECT_EQ(reads() - before, 10);  // open: every 40 ms
    // A notice while a pedal is open costs one search (2 in all) but posts nothing.
    hid.changed();                    // another device node: the open pedal stays
    EXPECT_EQ(hid.enumerations, 2);

    pedal.present = false;
    advance(40);
    EXPECT_EQ(owner.take(), (std::vector<std::string>{"lost"}));
    advance(5000);
    EXPECT_EQ(hid.enumerations, 2);
    // After the loss nothing is scheduled and no search runs until the next notice.
    EXPECT_FALSE(scheduler->hasTask(ctrl.get(), -1));

    pedal.present = true;  // plugged in again
    hid.changed();
    EXPECT_EQ(owner.take(), (std::vector<std::string>{"connected"}));
    // The reconnected pedal has a scheduled task again.
    EXPECT_TRUE(scheduler->hasTask(ctrl.get(), -1));
}

// The hidraw back end watches the device folder: a "hidraw" node that comes, gets its access or goes
// calls back from the main loop; other nodes do not.
TEST(HidrawWatchTest, HidrawNodesOfTheDeviceFolderAreReported)
{
    // mkdtemp writes the real name into this array, which is why it must be writable.
    char folder[] = "/tmp/velloro-dev-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string dir = folder;
    {
        // Scoped so that the back end and its watch are gone before the folder is removed below.
        std::unique_ptr<HidBackend> backend = makeHidrawBackend(dir);
        int calls = 0;
        ASSERT_TRUE(backend->watchDevices([&calls] { ++calls; }));
        // The kernel queues a folder's change before the call that made it returns: the main loop
        // sees it at once, and serving what is ready now serves it.
        auto serve = [] {
            // Runs non-blocking iterations until no source is ready; the iteration itself does the
            // work, so the body is empty.
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
        };
        struct Step { const char* what; std::function<void()> act; int calls; };
        // The counts add up: the ttyS9 file adds no call, while creating, chmod and unlinking
        // hidraw3 add one each.
        const Step steps[] = {
            {"another node comes", [&] { std::ofstream(dir + "/ttyS9") << ""; }, 0},
            {"a hidraw node comes", [&] { std::ofstream(dir + "/hidraw3") << ""; }, 1},
            {"its access changes", [&] { ::chmod((dir + "/hidraw3").c_str(), 0600); }, 2},
            {"it goes", [&] { ::unlink((dir + "/hidraw3").c_str()); }, 3},
        };
        for (const Step& step : steps) {
            step.act();
            serve();
            EXPECT_EQ(calls, step.calls) << step.what;
        }
    }
    ::unlink((dir + "/ttyS9").c_str());
    ::rmdir(folder);
}

TEST(FootSwitchUdevRuleTest, GrantsExactlyTheKnownDevices)
{
    std::ifstream in(velloro::test::sourcePath("input/70-velloro-footswitch.rules"));
    ASSERT_TRUE(in) << velloro::test::sourcePath("input/70-velloro-footswitch.rules");
    std::set<std::pair<int, int>> granted;
    // Every rule line must match this whole form, with four-digit lower-case hex ids, the hidraw
    // subsystem and the uaccess tag. Any other form fails the test.
    const std::regex rule(R"re(^SUBSYSTEM=="hidraw", ATTRS\{idVendor\}=="([0-9a-f]{4})", ATTRS\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess"$)re");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, rule)) << "a rule that is not one known hidraw device: " << line;
        // Ids are parsed as hex, so "05f3" becomes 0x05F3 and compares with the table's numbers.
        granted.insert({std::stoi(m[1], nullptr, 16), std::stoi(m[2], nullptr, 16)});
    }
    std::set<std::pair<int, int>> known;
    for (const FootSwitchDevice& d : knownFootSwitches())
        known.insert({d.vendorId, d.productId});
    // Equal sets mean no rule without a known device and no device without a rule. The two Philips
    // rows that differ only by release share one id pair, so one rule covers both.
    EXPECT_EQ(granted, known);
}

TEST(PedalActionTest, ActionsOfPedals)
{
    Preferences prefs, hotkeys;
    Preferences translations;
    registerHotkeyDefaults(hotkeys, translations);
    // The four function settings name the hotkeys that the pedals stand for.
    prefs.setString(FS_FUNCTION01, "PLAY_HOTKEY");
    prefs.setString(FS_FUNCTION02, "STOP_HOTKEY");
    prefs.setString(FS_FUNCTION03, "REWIND_HOTKEY");
    prefs.setString(FS_FUNCTION04, "TIMESTAMP_HOTKEY");
    using K = PedalAction::Kind;
    struct Case { int code, previous; K kind; bool pause, repeat; };
    // Releasing to 0 after pedal 1 pauses, so playing lasts only while the pedal is held. Pedal 2
    // rewinds with repeat, pedal 8 sends a key, and codes 3 and 16 do nothing.
    const Case cases[] = {
        {1, 0, K::Play, false, false},  {0, 1, K::None, true, false},    // play while held
        {2, 0, K::Rewind, false, true}, {0, 2, K::None, false, false},   // pedal 2 is FS_FUNCTION03
        {4, 0, K::Stop, false, false},  {0, 4, K::None, false, false},
        {8, 0, K::Key, false, false},   {3, 0, K::None, false, false}, {16, 0, K::None, false, false},
    };
    for (const Case& c : cases) {
        const PedalAction a = pedalAction(c.code, c.previous, prefs, hotkeys);
        EXPECT_EQ(a.kind, c.kind) << c.code;
        EXPECT_EQ(a.pause, c.pause) << c.code;
        EXPECT_EQ(a.repeat, c.repeat) << c.code;
    }
    // The time-stamp pedal sends the time-stamp hotkey, whatever it is now.
    hotkeys.setString("TIMESTAMP_HOTKEY", "CTRL+84");
    // The hotkey text is read when the action is chosen, so the stamp carries the new CTRL+84.
    const PedalAction stamp = pedalAction(8, 0, prefs, hotkeys);
    EXPECT_EQ(stamp.hotkey, "CTRL+84");
    // The event built from the text has code 84 and Ctrl alone, and the matcher accepts it as the
    // stored hotkey.
    const wxKeyEvent key = hotkeyKeyEvent(stamp.hotkey);
    EXPECT_EQ(key.GetKeyCode(), 84);
    EXPECT_TRUE(key.ControlDown());
    EXPECT_FALSE(key.ShiftDown() || key.AltDown());
    EXPECT_TRUE(hotkeyMatches(hotkeys.getString("TIMESTAMP_HOTKEY"), key));
    // Without a hotkey the pedal does nothing.
    hotkeys.setString("TIMESTAMP_HOTKEY", "");
    EXPECT_EQ(pedalAction(8, 0, prefs, hotkeys).kind, K::None);
}
