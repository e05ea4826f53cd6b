// Figures of the whole program.
// They run with the panel benchmarks of this folder, on a display (scripts/with-xvfb.sh when there is none):
//  - start to main window shown, for the program and for a bare toolkit frame started the same way
//    (a fresh process each, until its first top-level window is mapped), in the same run, and their
//    ratio, warm and with fresh user and cache folders;
//  - GUI-thread time per position report while a 60-minute recording plays with every panel open;
//  - what a user feels of a start and of opening large files: the window is pinged from outside every
//    20 ms (as a window manager does) and each answer's delay is a stall of the GUI thread; the start
//    beside a bare toolkit frame in the same run, the time until the window answers steadily (no answer
//    later than 50 ms from then on) and the longest stall after the mapping; -M with the 60-minute
//    recording (until its waveform is complete), -T with a 3-hour transcript, and -T with the largest
//    plain text the program accepts (until it is laid out);
//  - typing as felt: real keys sent through the X server to the program's window, at the end of the
//    3-hour transcript, 30 s at 10 keys a second with Enter among them; the longest stall (pings every
//    20 ms) and each Enter's way to the screen (from the key to the window's first drawing after it),
//    beside the toolkit's own rich-text control with the same text in a bare frame, in the same run;
//    (VELLORO_BENCH_STALLS set: each stall over 50 ms on the error stream, with the key before it);
//  - resident memory of the program with a 60-minute recording and a 3-hour transcript open, and its
//    CPU use and wake-ups while it sits idle (paused) with all that open.
#include "app/CommandLine.h"
#include "app/LvApp.h"
#include "app/MainFrame.h"
#include "core/SafeFile.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "player/MediaDlg.h"
#include "player/PlayerEvents.h"
#include "transcript/TextPanel.h"
#include "player/Player.h"
#include "testsupport/Responsiveness.h"
#include "testsupport/TestSupport.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <X11/Xlib.h>  // last: its macros clash with names in the headers above
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using lv::player::Player;

namespace {

// The program started by the process benchmarks: VELLORO_BENCH_PROGRAM when set (to compare another
// build under the same conditions), else the program of this tree.
std::string programPath()
{
    const char* other = std::getenv("VELLORO_BENCH_PROGRAM");
    return other && *other ? other : VELLORO_PROGRAM;
}

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string longMp3()
{
    return velloro::test::longMediaFile();
}

// A 3-hour transcript: two speakers taking turns, a stamp every paragraph, about 150 words a minute.
std::string threeHourTranscript(const std::string& dir)
{
    const std::string path = dir + "/three-hours.txt";
    std::ofstream out(path);
    const char* words[] = {"the", "recording", "plays", "while", "we", "type", "and", "every", "word", "counts"};
    for (int minute = 0; minute < 180; ++minute) {
        for (int turn = 0; turn < 2; ++turn) {
            const int s = minute * 60 + turn * 30;
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "#%02d:%02d:%02d-0# ", s / 3600, s / 60 % 60, s % 60);
            out << (turn ? "B: " : "I: ") << stamp;
            for (int w = 0; w < 75; ++w)
                out << words[(minute + w) % 10] << (w == 74 ? ".\n" : " ");
        }
    }
    return path;
}

// A private user folder with English chosen and this version's news already seen, so that no
// first-start question comes and no box stands over the main window (a session that ended while the
// news box was up, as the benchmarks end theirs, would otherwise show it at every start).
std::string userFolder()
{
    static velloro::test::TempDir* data = new velloro::test::TempDir();
    const std::string velloro = data->path() + "/velloro";
    ::mkdir(velloro.c_str(), 0700);
    std::ofstream(velloro + "/prefs.pref") << "LANGUAGE=en\r\nNEWS_HINT_VERSION=" << APP_VERSION.utf8_string() << "\r\n";
    return data->path();
}

// A user folder and cache folder as on a first start: nothing built yet (GStreamer's plug-in
// registry, the program's settings), English already chosen so that the main window comes at once.
struct FreshFolders {
    velloro::test::TempDir root;
    std::string data, cache, config;
    FreshFolders()
    {
        data = root.path() + "/data";
        cache = root.path() + "/cache";
        config = root.path() + "/config";
        for (const std::string& dir : {data, cache, config, data + "/velloro"})
            ::mkdir(dir.c_str(), 0700);
        std::ofstream(data + "/velloro/prefs.pref") << "LANGUAGE=en\r\nNEWS_HINT_VERSION=" << APP_VERSION.utf8_string() << "\r\n";
    }
};
FreshFolders* freshFolders = nullptr;  // set while a start should see fresh folders

// Every start sees the folders given while this lives.
struct FoldersInUse {
    explicit FoldersInUse(FreshFolders& folders) { freshFolders = &folders; }
    ~FoldersInUse() { freshFolders = nullptr; }
};

// Starts a process and returns its id, with a private user folder and silent playback.
pid_t launch(const std::vector<std::string>& args)
{
    const std::string data = freshFolders ? freshFolders->data : userFolder();
    const pid_t pid = fork();
    if (pid == 0) {
        if (freshFolders) {
            ::setenv("XDG_CACHE_HOME", freshFolders->cache.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", freshFolders->config.c_str(), 1);
        }
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("VELLORO_NULL_AUDIO", "1", 1);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

void stop(pid_t pid, int signal = SIGKILL)
{
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Milliseconds from starting the process to the mapping of its first top-level window whose title
// holds the text; -1 when none came within 20 s. The process is then ended with the signal (SIGTERM:
// as at logout, the program keeps its settings).
double startToShown(const std::vector<std::string>& args, const char* title, int endSignal = SIGKILL)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return -1;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const double start = nowMs();
    const pid_t pid = launch(args);
    double shown = -1;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (shown < 0 && nowMs() - start < 20000) {
        if (!XPending(display) && ::poll(&fd, 1, 100) <= 0)
            continue;
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify)
            continue;
        char* name = nullptr;
        if (XFetchName(display, event.xmap.window, &name) && name) {
            if (std::strstr(name, title))
                shown = nowMs() - start;
            XFree(name);
        }
    }
    if (endSignal != SIGKILL)
        ::usleep(2000 * 1000);  // the start's own work after the window is shown is done
    stop(pid, endSignal);
    XCloseDisplay(display);
    return shown;
}

void BM_StartToMainWindowShown(benchmark::State& state)
{
    const bool bare = state.range(0) == 0;
    const std::vector<std::string> args = {bare ? std::string(VELLORO_BARE_FRAME) : programPath()};
    for (auto _ : state) {
        const double ms = startToShown(args, bare ? "bare frame" : "Velloro v");
        if (ms < 0) {
            state.SkipWithError("no window was shown");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    state.SetLabel(bare ? "bare toolkit frame" : "Velloro main window");
}

// Start to the mapped main window as a ratio to a bare toolkit frame started the same way, the two
// taking turns in the same run; argument 1: each start with fresh user and cache folders. A warm start
// finds the user folder as a session before left it: one start ended as at logout comes first.
void BM_StartupRatioToBareFrame(benchmark::State& state)
{
    const bool fresh = state.range(0) == 1;
    if (!fresh && startToShown({programPath()}, "Velloro v", SIGTERM) < 0) {
        state.SkipWithError("no window was shown");
        return;
    }
    double bareTotal = 0, programTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        double ms[2] = {-1, -1};
        for (int program = 0; program < 2; ++program) {
            std::unique_ptr<FreshFolders> folders(fresh ? new FreshFolders : nullptr);
            freshFolders = folders.get();
            ms[program] = startToShown({program ? programPath() : std::string(VELLORO_BARE_FRAME)},
                                       program ? "Velloro v" : "bare frame");
            freshFolders = nullptr;
        }
        if (ms[0] < 0 || ms[1] < 0) {
            state.SkipWithError("no window was shown");
            return;
        }
        bareTotal += ms[0];
        programTotal += ms[1];
        ++runs;
        state.SetIterationTime(ms[1] / 1000.0);
    }
    state.counters["bare_ms"] = bareTotal / runs;
    state.counters["velloro_ms"] = programTotal / runs;
    state.counters["ratio"] = programTotal / bareTotal;
    state.SetLabel(fresh ? "fresh user and cache folders" : "warm");
}

// One start watched from outside: the window's mapping, its answers to pings every 20 ms for the time
// given after the mapping, and the process ended then.
velloro::test::Responsiveness watchStart(const std::vector<std::string>& args, const char* title, double watchMs)
{
    velloro::test::ResponsivenessWatch watch(title);
    const pid_t pid = launch(args);
    velloro::test::Responsiveness result;
    watch.run(watchMs, 20000, result);
    stop(pid);
    return result;
}

std::string loadAverage()
{
    double load[3] = {0, 0, 0};
    if (::getloadavg(load, 3) < 3)
        return "load unknown";
    char text[64];
    std::snprintf(text, sizeof text, "load %.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

void addSpread(benchmark::State& state, const std::string& name, const std::vector<double>& values)
{
    const velloro::test::Spread s = velloro::test::spreadOf(values);
    state.counters[name + "_median"] = s.median;
    state.counters[name + "_min"] = s.min;
    state.counters[name + "_max"] = s.max;
}

// The start as a user feels it, the program and a bare toolkit frame taking turns in the same run:
// the time to the mapping, the time until the window answers steadily (every answer within 50 ms from
// then on: the start's work is done or runs in slices too short to feel), and the longest stall after
// the mapping. Warm: the user folder as a session before left it.
void BM_StartupAsFelt(benchmark::State& state)
{
    if (startToShown({programPath()}, "Velloro v", SIGTERM) < 0) {
        state.SkipWithError("no window was shown");
        return;
    }
    std::vector<double> mapped[2], steady[2], stall[2];
    for (auto _ : state) {
        for (int program = 0; program < 2; ++program) {
            const velloro::test::Responsiveness r =
                watchStart({program ? programPath() : std::string(VELLORO_BARE_FRAME)}, program ? "Velloro v" : "bare frame", 3000);
            if (r.mappedMs < 0) {
                state.SkipWithError("no window was shown");
                return;
            }
            mapped[program].push_back(r.mappedMs);
            steady[program].push_back(r.steadyMs);
            stall[program].push_back(r.longestStallMs);
        }
        state.SetIterationTime(steady[1].back() / 1000.0);
    }
    addSpread(state, "bare_map_ms", mapped[0]);
    addSpread(state, "bare_steady_ms", steady[0]);
    addSpread(state, "bare_stall_ms", stall[0]);
    addSpread(state, "velloro_map_ms", mapped[1]);
    addSpread(state, "velloro_steady_ms", steady[1]);
    addSpread(state, "velloro_stall_ms", stall[1]);
    state.SetLabel(loadAverage());
}

// Opening large files from the command line, as felt: argument 0 the 60-minute recording with -M (its
// waveform decodes meanwhile; watched for 12 s), 1 a 3-hour transcript with -T (watched for 8 s): the
// longest stall after the mapping and after the first answer. With the recording, a bare toolkit frame
// takes turns with the program in the same run, as the reference for the longest stall.
void BM_OpenLargeFilesAsFelt(benchmark::State& state)
{
    const bool media = state.range(0) == 0;
    std::string file = media ? longMp3() : threeHourTranscript(userFolder());
    if (file.empty()) {
        state.SkipWithError("the 60-minute recording could not be made");
        return;
    }
    std::vector<double> firstAnswer, stall, stallAfterFirst, bareStall;
    for (auto _ : state) {
        if (media) {
            const velloro::test::Responsiveness bare = watchStart({std::string(VELLORO_BARE_FRAME)}, "bare frame", 3000);
            if (bare.mappedMs < 0) {
                state.SkipWithError("the bare frame was not shown");
                return;
            }
            bareStall.push_back(bare.longestStallMs);
        }
        const velloro::test::Responsiveness r =
            watchStart({programPath(), media ? "-M" : "-T", file}, "Velloro v", media ? 12000 : 8000);
        if (r.mappedMs < 0) {
            state.SkipWithError("no window was shown");
            return;
        }
        firstAnswer.push_back(r.firstAnswerMs);
        stall.push_back(r.longestStallMs);
        stallAfterFirst.push_back(r.longestAfterFirstMs);
        state.SetIterationTime(r.longestStallMs / 1000.0);
    }
    addSpread(state, "first_answer_ms", firstAnswer);
    addSpread(state, "stall_ms", stall);
    addSpread(state, "stall_after_first_answer_ms", stallAfterFirst);
    if (media)
        addSpread(state, "bare_stall_ms", bareStall);
    state.SetLabel(std::string(media ? "-M 60-minute MP3, " : "-T 3-hour transcript, ") + loadAverage());
}

long rssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

// Context switches of every thread of a process (each one a wake-up), and of its main thread alone.
struct Switches {
    long all = 0;
    long main = 0;
};
long switchesIn(const std::string& statusPath)
{
    std::ifstream status(statusPath);
    std::string line;
    long total = 0;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            total += std::stol(line.substr(line.find(':') + 1));
    return total;
}
Switches switches(pid_t pid)
{
    Switches s;
    const std::string proc = "/proc/" + std::to_string(pid);
    s.main = switchesIn(proc + "/status");
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task"))
        s.all += switchesIn(task.path().string() + "/status");
    return s;
}

// The program with a 60-minute recording and a 3-hour transcript: resident memory once all is loaded,
// and what it costs while nobody works with it (paused, for 60 s): the share of one core, and the
// wake-ups per second of all its threads and of the GUI thread.
void BM_MemoryAndIdleCpu(benchmark::State& state)
{
    const std::string media = longMp3();
    if (media.empty()) {
        state.SkipWithError("the 60-minute recording could not be made");
        return;
    }
    const std::string transcript = threeHourTranscript(userFolder());
    constexpr int kIdleSeconds = 60;
    for (auto _ : state) {
        const pid_t pid = launch({programPath(), "-M", media, "-T", transcript});
        ::sleep(30);  // start, load, waveform
        const long rss = rssKb(pid);
        const long before = cpuTicks(pid);
        const Switches first = switches(pid);
        ::sleep(kIdleSeconds);
        const long after = cpuTicks(pid);
        const Switches last = switches(pid);
        stop(pid);
        state.counters["rss_MB"] = rss / 1024.0;
        state.counters["idle_cpu_percent"] = 100.0 * (after - before) / ::sysconf(_SC_CLK_TCK) / kIdleSeconds;
        state.counters["wakeups_per_s"] = double(last.all - first.all) / kIdleSeconds;
        state.counters["gui_thread_wakeups_per_s"] = double(last.main - first.main) / kIdleSeconds;
        state.SetIterationTime(1);
    }
}

// A program's window as a window manager and a keyboard see it, on a connection of its own: pinged
// (_NET_WM_PING) every 20 ms, each answer's delay a stall of the program's GUI thread; real keys through
// the X server's test extension to the window that has the keyboard; and the window's drawings (the
// damage extension), which tell when what a key changed reached the screen.
class WatchedWindow {
public:
    WatchedWindow()
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            return;
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
        protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        ping_ = XInternAtom(display_, "_NET_WM_PING", False);
        int damageError = 0;
        hasDamage_ = XDamageQueryExtension(display_, &damageEvent_, &damageError);
    }
    ~WatchedWindow()
    {
        if (pid_ > 0)
            stop(pid_);
        if (display_) {
            if (damage_)
                XDamageDestroy(display_, damage_);
            XCloseDisplay(display_);
        }
    }
    WatchedWindow(const WatchedWindow&) = delete;
    WatchedWindow& operator=(const WatchedWindow&) = delete;

    // Starts the process and waits for the mapping of its window whose title holds the text; false
    // when none came within the bound.
    bool start(const std::vector<std::string>& args, const char* title, double boundMs)
    {
        if (!display_)
            return false;
        const double started = nowMs();
        pid_ = launch(args);
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        while (!window_ && nowMs() - started < boundMs) {
            if (!XPending(display_) && ::poll(&fd, 1, 50) <= 0)
                continue;
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MapNotify)
                window_ = velloro::test::windowWithTitle(display_, event.xmap.window, title);
        }
        nextPing_ = nowMs();
        return window_ != 0;
    }

    // Pings and reads the answers and drawings until the time given.
    void serveUntil(double until)
    {
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        for (double now = nowMs(); now < until; now = nowMs()) {
            if (now >= nextPing_)
                sendPing(now);
            const int timeout = std::max(0, static_cast<int>(std::min(nextPing_, until) - nowMs()));
            if (XPending(display_) || ::poll(&fd, 1, timeout) > 0)
                readEvents();
        }
    }

    // Serves until the process used at most 2 % of a core over a whole second; false at the bound.
    bool untilQuiet(double boundMs)
    {
        const double bound = nowMs() + boundMs;
        const long perSecond = ::sysconf(_SC_CLK_TCK);
        while (nowMs() < bound) {
            const long before = cpuTicks(pid_);
            serveUntil(nowMs() + 1000);
            if ((cpuTicks(pid_) - before) * 50 <= perSecond)
                return true;
        }
        return false;
    }

    // Ends the process with the signal (SIGTERM: as at logout, the program keeps its settings).
    void end(int signal)
    {
        if (pid_ > 0)
            stop(pid_, signal);
        pid_ = -1;
    }

    // Gives the window the keyboard (as a click on it would); true once the program served that.
    bool focus()
    {
        XRaiseWindow(display_, window_);
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XFlush(display_);
        return answersWithin(10000);
    }

    // Presses and releases the key of the symbol, with Control held when asked.
    void key(KeySym symbol, bool control = false)
    {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        const KeyCode controlCode = XKeysymToKeycode(display_, XK_Control_L);
        if (control)
            XTestFakeKeyEvent(display_, controlCode, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (control)
            XTestFakeKeyEvent(display_, controlCode, False, CurrentTime);
        XFlush(display_);
        lastKey_ = symbol;
        lastKeyAt_ = nowMs();
        ++keys_;
    }

    // Serves until every ping sent so far is answered; false at the bound.
    bool answersWithin(double boundMs)
    {
        sendPing(nowMs());
        const double bound = nowMs() + boundMs;
        while (!waiting_.empty() && nowMs() < bound)
            serveUntil(std::min(bound, nowMs() + 5));
        return waiting_.empty();
    }

    // From now on the stalls counted are those of pings sent from now on.
    void countStallsFromNow()
    {
        countFrom_ = nowMs();
        longest_ = 0;
    }
    // The longest wait for an answer to a ping counted, those still unanswered until now included.
    double longestStallMs() const
    {
        double longest = longest_;
        const double now = nowMs();
        for (const auto& [number, sent] : waiting_) {
            (void)number;
            if (sent >= countFrom_)
                longest = std::max(longest, now - sent);
        }
        return longest;
    }
    // When the first ping was answered, -1 before.
    double firstAnswerAt() const { return firstAnswer_; }

    // Watches the window's drawings; false when the X server cannot report them.
    bool watchDrawings()
    {
        if (!hasDamage_)
            return false;
        if (!damage_)
            damage_ = XDamageCreate(display_, window_, XDamageReportRawRectangles);
        XFlush(display_);
        return true;
    }
    // The time of the first drawing after `since` larger than the caret (which blinks by itself): a
    // drawing of the text; -1 while none came.
    void expectDrawingAfter(double since)
    {
        drawingSince_ = since;
        drawnAt_ = -1;
    }
    double drawnAt() const { return drawnAt_; }

private:
    void sendPing(double now)
    {
        velloro::test::sendWmPing(display_, window_, pingNumber_);
        waiting_[pingNumber_++] = now;
        nextPing_ = now + 20;
    }

    void readEvents()
    {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            const double now = nowMs();
            if (hasDamage_ && event.type == damageEvent_ + XDamageNotify) {
                const auto& drawn = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (drawingSince_ >= 0 && drawnAt_ < 0 && drawn.area.width > 8 && drawn.area.height > 4)
                    drawnAt_ = now;
                continue;
            }
            if (event.type != ClientMessage || event.xclient.message_type != protocols_
                || static_cast<Atom>(event.xclient.data.l[0]) != ping_)
                continue;
            const auto sent = waiting_.find(event.xclient.data.l[1]);
            if (sent == waiting_.end())
                continue;
            if (firstAnswer_ < 0)
                firstAnswer_ = now;
            if (sent->second >= countFrom_)
                longest_ = std::max(longest_, now - sent->second);
            // The answers that waited come together: the first of them tells the stall.
            if (now - sent->second > 50 && now - lastToldAt_ > 1 && std::getenv("VELLORO_BENCH_STALLS")) {
                std::fprintf(stderr, "stall %.0f ms, %.0f ms after the first answer, %.0f ms after key %ld (%s)\n",
                             now - sent->second, sent->second - firstAnswer_, sent->second - lastKeyAt_, keys_,
                             lastKey_ ? XKeysymToString(lastKey_) : "none");
                lastToldAt_ = now;
            }
            waiting_.erase(sent);
        }
    }

    Display* display_ = nullptr;
    Atom protocols_ = 0, ping_ = 0;
    bool hasDamage_ = false;
    int damageEvent_ = 0;
    Damage damage_ = 0;
    pid_t pid_ = -1;
    Window window_ = 0;
    std::map<long, double> waiting_;  // ping number -> when it was sent
    long pingNumber_ = 1;
    double nextPing_ = 0;
    double firstAnswer_ = -1;
    double countFrom_ = 0;
    double longest_ = 0;
    double drawingSince_ = -1;
    double drawnAt_ = -1;
    KeySym lastKey_ = 0;  // for the report of a stall (VELLORO_BENCH_STALLS set)
    double lastKeyAt_ = 0;
    long keys_ = 0;
    double lastToldAt_ = 0;
};

// Folders of a benchmark's own, as a session before left them: a first start made the caches (the
// media framework's plug-in registry, the fonts') and ended as at logout, and the news of the version
// was seen, so that no box stands in the way. (On a first start the framework's scan starts a process;
// until then every page the program writes costs a fault, which a first start alone pays.)
struct WarmFolders {
    FreshFolders folders;
    const FoldersInUse inUse{folders};
    bool warm = false;
    WarmFolders()
    {
        WatchedWindow window;
        warm = window.start({programPath()}, "Velloro v", 30000) && window.untilQuiet(120000);
        window.end(SIGTERM);
    }
};

// What a typist felt in one run: the longest stall, and each Enter's time from the key to the screen.
struct TypingFelt {
    double longestStallMs = -1;
    std::vector<double> enterMs;
};

// A typist's line: words, then Enter.
const char kTypistLine[] = "we will see what comes next\r";

// Starts the process on the transcript, waits until it has laid the text out and rests, puts the caret
// at the end (Ctrl+End) and types for 30 s at 10 keys a second. An empty text when it went well, else
// what failed.
std::string typeAtEnd(const std::vector<std::string>& args, const char* title, TypingFelt& felt)
{
    WatchedWindow window;
    if (!window.start(args, title, 30000))
        return "no window was shown";
    if (!window.untilQuiet(120000))
        return "the program never came to rest after the start";
    if (!window.focus())
        return "the window never answered after it got the keyboard";
    window.key(XK_End, true);
    if (!window.untilQuiet(60000))
        return "the program never came to rest after Ctrl+End";
    if (!window.watchDrawings())
        return "the X server cannot report drawings (no damage extension)";
    window.countStallsFromNow();
    const double start = nowMs();
    double due = start, enterSent = -1;
    for (size_t next = 0; due < start + 30000; due += 100) {
        window.serveUntil(due);
        if (enterSent >= 0 && window.drawnAt() >= 0) {
            felt.enterMs.push_back(window.drawnAt() - enterSent);
            enterSent = -1;
        }
        const char c = kTypistLine[next++ % (sizeof kTypistLine - 1)];
        if (c == '\r' && enterSent < 0) {
            window.expectDrawingAfter(nowMs());
            enterSent = nowMs();
        }
        window.key(c == '\r' ? KeySym(XK_Return) : KeySym(c));
    }
    if (!window.answersWithin(30000))
        return "the window stopped answering";
    if (enterSent >= 0 && window.drawnAt() >= 0)
        felt.enterMs.push_back(window.drawnAt() - enterSent);
    felt.longestStallMs = window.longestStallMs();
    return std::string();
}

// Typing at the end of the 3-hour transcript opened with -T, as felt (see typeAtEnd), the program and
// the toolkit's own rich-text control with the same text in a bare frame taking turns in the same run:
// per run the longest stall and the median and longest Enter from key to screen; their spreads over the
// runs, with the machine's load.
void BM_TypingAsFelt(benchmark::State& state)
{
    const WarmFolders folders;
    if (!folders.warm) {
        state.SkipWithError("the first start never came to rest");
        return;
    }
    const std::string transcript = threeHourTranscript(folders.folders.data);
    std::vector<double> stall[2], enterMedian[2], enterLongest[2];
    for (auto _ : state) {
        for (int program = 0; program < 2; ++program) {
            TypingFelt felt;
            const std::string failed =
                program ? typeAtEnd({programPath(), "-T", transcript}, "Velloro v", felt)
                        : typeAtEnd({std::string(VELLORO_BARE_FRAME), transcript}, "bare frame", felt);
            if (!failed.empty() || felt.enterMs.empty()) {
                const std::string why = (program ? "program: " : "toolkit control: ")
                                        + (failed.empty() ? std::string("no Enter reached the screen") : failed);
                state.SkipWithError(why.c_str());
                return;
            }
            const velloro::test::Spread enters = velloro::test::spreadOf(felt.enterMs);
            stall[program].push_back(felt.longestStallMs);
            enterMedian[program].push_back(enters.median);
            enterLongest[program].push_back(enters.max);
        }
        state.SetIterationTime(stall[1].back() / 1000.0);
    }
    addSpread(state, "toolkit_stall_ms", stall[0]);
    addSpread(state, "toolkit_enter_median_ms", enterMedian[0]);
    addSpread(state, "toolkit_enter_max_ms", enterLongest[0]);
    addSpread(state, "velloro_stall_ms", stall[1]);
    addSpread(state, "velloro_enter_median_ms", enterMedian[1]);
    addSpread(state, "velloro_enter_max_ms", enterLongest[1]);
    state.SetLabel("-T 3-hour transcript, 30 s at 10 keys/s, " + loadAverage());
}

// A plain text of exactly the size given: the 3-hour transcript's kind of paragraphs, over and over.
std::string plainTextOfSize(const std::string& path, size_t bytes)
{
    std::ofstream out(path, std::ios::binary);
    const char* words[] = {"the", "recording", "plays", "while", "we", "type", "and", "every", "word", "counts"};
    std::string paragraph;
    size_t written = 0;
    for (long p = 0; written < bytes; ++p) {
        const long s = p * 30 % (100L * 3600);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "#%02ld:%02ld:%02ld-0# ", s / 3600, s / 60 % 60, s % 60);
        paragraph = std::string(p % 2 ? "B: " : "I: ") + stamp;
        for (int w = 0; w < 75; ++w)
            paragraph += std::string(words[(p + w) % 10]) + (w == 74 ? ".\n" : " ");
        paragraph.resize(std::min(paragraph.size(), bytes - written));
        out << paragraph;
        written += paragraph.size();
    }
    return path;
}

// Opening a large plain text with -T, as felt: argument 0 the largest the program accepts, else that
// many MB: the longest stall after the window's first answer, watched until the program rests (its text
// laid out) or for at most 60 s after that answer, the time to the first answer and to the rest (-1
// when it still worked at the end of the watch).
void BM_OpenLargestPlainTextAsFelt(benchmark::State& state)
{
    const WarmFolders folders;
    if (!folders.warm) {
        state.SkipWithError("the first start never came to rest");
        return;
    }
    const size_t bytes = state.range(0) == 0 ? SafeFile::kMaxTranscriptBytes : size_t(state.range(0)) * 1024 * 1024;
    const std::string file = plainTextOfSize(folders.folders.data + "/large.txt", bytes);
    std::vector<double> firstAnswer, stallAfterFirst, rest;
    for (auto _ : state) {
        WatchedWindow window;
        const double start = nowMs();
        if (!window.start({programPath(), "-T", file}, "Velloro v", 300000)) {
            state.SkipWithError("no window was shown");
            return;
        }
        while (window.firstAnswerAt() < 0 && nowMs() - start < 300000)
            window.serveUntil(nowMs() + 5);
        window.countStallsFromNow();
        const bool rested = window.untilQuiet(60000);
        firstAnswer.push_back(window.firstAnswerAt() - start);
        stallAfterFirst.push_back(window.longestStallMs());
        rest.push_back(rested ? nowMs() - start : -1);
        state.SetIterationTime(stallAfterFirst.back() / 1000.0);
    }
    addSpread(state, "first_answer_ms", firstAnswer);
    addSpread(state, "stall_after_first_answer_ms", stallAfterFirst);
    addSpread(state, "at_rest_ms", rest);
    state.counters["MB"] = bytes / (1024.0 * 1024.0);
    state.SetLabel(std::string(state.range(0) == 0 ? "-T largest plain text accepted, " : "-T plain text, ") + loadAverage());
}

// Position reports while the recording plays with every panel of the main window open: a report and a
// tick of the media window go through every receiver bound on the frame (slider, editors, labels, title).
void BM_PositionReportGuiTime(benchmark::State& state)
{
    const std::string media = longMp3();
    if (media.empty()) {
        state.SkipWithError("the 60-minute recording could not be made");
        return;
    }
    ::setenv("XDG_DATA_HOME", userFolder().c_str(), 1);
    Player::setNullOutput(true);
    StartOptions options;
    options.media = wxString::FromUTF8(media);
    options.jumpMs = 600000;
    MainFrame* frame = LvApp::startUp(options);
    MediaDlg* player = frame->mediaDlg();
    velloro::test::runLoopUntil([&] { return player->getLength() > 0; }, 60000);
    velloro::test::runLoopFor(500);
    frame->showSideBar(true);
    player->play();
    velloro::test::runLoopUntil([&] { return player->player() && player->player()->isPlaying(); }, 10000);
    velloro::test::runLoopFor(300);
    // Every report is a new 100 ms step (as while playing), so that the labels and the title change.
    long position = player->getPosition();
    for (auto _ : state) {
        position += 100;
        for (const auto& type : {EVT_PLAYER_TIME, EVT_PLAYER_TICK}) {
            auto* report = new wxCommandEvent(type, MEDIA_EVENT_ID);
            report->SetExtraLong(position);
            wxQueueEvent(frame->GetEventHandler(), report);
        }
        wxTheApp->ProcessPendingEvents();
    }
    state.counters["title_follows"] = frame->lastShownPosition() == position / 100 * 100 ? 1 : 0;
    state.counters["playing"] = player->player() && player->player()->isPlaying() ? 1 : 0;
    player->pause();
    frame->Destroy();
    velloro::test::runLoopFor(200);
    LvApp::shutDown();
}

BENCHMARK(BM_StartToMainWindowShown)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupRatioToBareFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_StartupAsFelt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_OpenLargeFilesAsFelt)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenLargestPlainTextAsFelt)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TypingAsFelt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PositionReportGuiTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryAndIdleCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
