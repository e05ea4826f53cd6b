// Waveform speed figures, in one run:
//  - each sample source on the 60-minute MP3, and ffmpeg decoding the same file to 8-bit mono 44.1 kHz
//    (ffmpeg -i F -f s8 -ac 1 -ar 44100 - >/dev/null) for comparison;
//  - folding an hour of 8-bit mono sound into pairs, a sample at a time and a bucket's stretch at a time;
//  - the CPU time (user + system, all threads) each source spends on the 60-minute MP3 from start()
//    until its engine is released, beside ffmpeg's plain decode of the same file to 8-bit mono
//    (ffmpeg -i F -f u8 -ac 1 -y /dev/null), taken in turns in the same run (median and range of
//    VELLORO_CPU_ROUNDS rounds, 5 by default), with the machine's load average before and after;
//  - opening that file in the panel: when the part in view is drawn, and how long the GUI thread was
//    busy at a time meanwhile (LoopMeter and Pulse below say how), beside a bare frame of the same
//    size measured the same way while the same source decodes the same file (the machine's share),
//    with the longest CPU of each kind of event (paint, timer, engine report, ...) and the repaints of
//    the whole panel counted apart;
//  - painting the panel and one zoom step on a 3-hour waveform, beside the repaint of a bare panel of
//    the same size (the toolkit's own share of a repaint).
// Runs on a display (a private Xvfb server when none is set).
#include "core/AppFonts.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Stores.h"
#include "player/MediaDlg.h"
#include "player/Player.h"
#include "player/PlayerEvents.h"
#include "player/waveform/EngineThread.h"
#include "player/waveform/GstWaveform.h"
#include "player/waveform/Waveform.h"
#include "player/waveform/WaveformPanel.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/eventfilter.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace wv = lv::player::waveform;

namespace {

constexpr int kSourceFfmpeg = 0;

std::string longMp3()
{
    return velloro::test::longMediaFile();
}

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const char* sourceName(int type)
{
    return type == kSourceFfmpeg ? "ffmpeg" : type == wv::Waveform::TYPE_VLC ? "libVLC" : "GStreamer";
}

struct DoneHandler : wv::WaveformEventHandler {
    bool done = false;
    void finished() override { done = true; }
    void progress(int) override {}
};

void BM_DecodeHourMp3(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const std::string file = longMp3();
    if (file.empty()) {
        state.SkipWithError("the 60-minute recording could not be made");
        return;
    }
    size_t pairs = 0;
    for (auto _ : state) {
        const double start = nowMs();
        if (type == kSourceFfmpeg) {
            const std::string cmd = "ffmpeg -loglevel error -i '" + file + "' -f s8 -ac 1 -ar 44100 - >/dev/null";
            if (std::system(cmd.c_str()) != 0) {
                state.SkipWithError("ffmpeg failed");
                return;
            }
        } else {
            DoneHandler handler;
            std::unique_ptr<wv::Waveform> source(wv::Waveform::create(type, &handler));
            if (source->start(file, 0, -1, 64) != 0 ||
                !velloro::test::runLoopUntil([&] { return handler.done; }, 120000)) {
                state.SkipWithError("the source did not finish");
                return;
            }
            pairs = source->getSamples().size() / 2;
        }
        state.SetIterationTime((nowMs() - start) / 1000.0);
    }
    state.SetLabel(sourceName(type));
    if (pairs)
        state.counters["pairs"] = static_cast<double>(pairs);
}

double cpuSeconds(const rusage& u)
{
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// User + system CPU of this process (every thread) so far.
double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return cpuSeconds(u);
}

// The one-minute load average of the machine.
double loadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

extern "C" char** environ;

// ffmpeg decoding the file to 8-bit mono for nobody: its user + system CPU, -1 when it failed.
double ffmpegDecodeCpu(const std::string& file)
{
    const char* argv[] = {"ffmpeg", "-v", "error", "-nostdin", "-i", file.c_str(), "-f", "u8", "-ac", "1", "-y", "/dev/null", nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return -1;
    int status = 0;
    rusage u{};
    if (wait4(pid, &status, 0, &u) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return cpuSeconds(u);
}

// A source decoding the whole file: the CPU the process spent from start() until the source has
// finished and its engine has been released (the GUI thread's waiting included, a few ms); -1 when it
// did not finish.
double sourceDecodeCpu(int type, const std::string& file, size_t* pairs)
{
    wv::EngineThread::drain();
    const double before = processCpuSeconds();
    {
        DoneHandler handler;
        std::unique_ptr<wv::Waveform> source(wv::Waveform::create(type, &handler));
        if (source->start(file, 0, -1, 64) != 0 || !velloro::test::runLoopUntil([&] { return handler.done; }, 300000))
            return -1;
        *pairs = source->getSamples().size() / 2;
    }
    wv::EngineThread::drain();
    return processCpuSeconds() - before;
}

struct Spread {
    double median = 0, low = 0, high = 0;
};

Spread spread(std::vector<double> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.low = values.front();
    s.high = values.back();
    return s;
}

// The CPU each source spends on the hour-long MP3 beside ffmpeg's plain decode of it, in turns (ffmpeg,
// libVLC, GStreamer; the same order every round), so that the machine's load weighs on each alike.
void BM_DecodeCpuHourMp3(benchmark::State& state)
{
    const std::string file = longMp3();
    if (file.empty()) {
        state.SkipWithError("the 60-minute recording could not be made");
        return;
    }
    int rounds = 5;
    if (const char* r = std::getenv("VELLORO_CPU_ROUNDS"))
        rounds = std::max(1, std::atoi(r));
    const std::array<int, 3> kinds = {kSourceFfmpeg, wv::Waveform::TYPE_VLC, wv::Waveform::TYPE_GSTREAMER};
    std::map<int, std::vector<double>> cpu;
    std::map<int, size_t> pairs;
    double loadBefore = 0, loadAfter = 0;
    for (auto _ : state) {
        loadBefore = loadAverage();
        const double start = nowMs();
        for (int round = 0; round < rounds; ++round) {
            for (int kind : kinds) {
                const double used = kind == kSourceFfmpeg ? ffmpegDecodeCpu(file) : sourceDecodeCpu(kind, file, &pairs[kind]);
                if (used < 0) {
                    state.SkipWithError((std::string(sourceName(kind)) + " did not decode the file").c_str());
                    return;
                }
                cpu[kind].push_back(used);
            }
        }
        state.SetIterationTime((nowMs() - start) / 1000.0);
        loadAfter = loadAverage();
    }
    const Spread ffmpeg = spread(cpu[kSourceFfmpeg]);
    std::string label = "CPU s, median [range] of " + std::to_string(rounds) + ":";
    for (int kind : kinds) {
        const Spread s = spread(cpu[kind]);
        char one[160];
        std::snprintf(one, sizeof one, " %s %.2f [%.2f-%.2f]", sourceName(kind), s.median, s.low, s.high);
        label += one;
        const std::string key = kind == kSourceFfmpeg ? "ffmpeg" : kind == wv::Waveform::TYPE_VLC ? "vlc" : "gst";
        state.counters[key + "_cpu_s"] = s.median;
        if (kind != kSourceFfmpeg && ffmpeg.median > 0)
            state.counters[key + "_x_ffmpeg"] = s.median / ffmpeg.median;
        if (kind != kSourceFfmpeg && pairs[kind] != 3600u * 64)
            label += "(" + std::to_string(pairs[kind]) + " pairs)";
    }
    char load[96];
    std::snprintf(load, sizeof load, "; load %.1f before, %.1f after", loadBefore, loadAfter);
    state.SetLabel(label + load);
}

double threadCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

const char* eventName(wxEventType type)
{
    if (type == wxEVT_PAINT)
        return "paint";
    if (type == wxEVT_TIMER)
        return "timer";
    if (type == wxEVT_ASYNC_METHOD_CALL)
        return "engine report";
    if (type == wxEVT_IDLE)
        return "idle";
    if (type == wxEVT_SIZE)
        return "size";
    if (type == wxEVT_MOVE)
        return "move";
    if (type == wxEVT_ERASE_BACKGROUND)
        return "erase";
    if (type == wxEVT_NC_PAINT)
        return "frame paint";
    if (type == EVT_WAVEFORM_READY)
        return "waveform ready";
    if (type == EVT_PLAYER_TIME || type == EVT_PLAYER_TICK || type == EVT_PLAYER_LENGTH)
        return "player";
    if (type == wxEVT_SHOW || type == wxEVT_ACTIVATE || type == wxEVT_ACTIVATE_APP || type == wxEVT_SET_FOCUS ||
        type == wxEVT_KILL_FOCUS || type == wxEVT_CHILD_FOCUS)
        return "show/focus";
    if (type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW || type == wxEVT_LEAVE_WINDOW)
        return "mouse";
    if (type == wxEVT_UPDATE_UI)
        return "update ui";
    return "other";
}

// How long the GUI thread is busy, measured two ways at once:
//  - per event: the thread's CPU clock between the starts of two events (an application event
//    filter sees each event as it is dispatched); waiting costs no CPU, so a loaded machine does not
//    inflate it, but work between events (the toolkit's own) is charged to the event before;
//  - per main-loop iteration: the thread's CPU clock and the wall clock from the moment GLib's poll
//    returns to the moment the loop polls again (everything one wake-up does: the dispatch of the
//    ready sources, the events they send, the toolkit's own work), with the events seen in it.
// Beside the longest of each, it counts the events and iterations over 5 ms of CPU (one long event in
// a run is the machine's, many are the program's).
// VELLORO_WAVEFORM_TRACE_MS=N prints every iteration busier than N ms of CPU (its start, its CPU and
// wall time, its events) to standard error.
class LoopMeter : public wxEventFilter {
public:
    LoopMeter()
    {
        wxEvtHandler::AddFilter(this);
        instance_ = this;
        originalPoll_ = g_main_context_get_poll_func(nullptr);
        g_main_context_set_poll_func(nullptr, &LoopMeter::poll);
        if (const char* trace = std::getenv("VELLORO_WAVEFORM_TRACE_MS"))
            traceMs_ = std::atof(trace);
        start_ = nowMs();
    }
    ~LoopMeter() override
    {
        g_main_context_set_poll_func(nullptr, originalPoll_);
        instance_ = nullptr;
        wxEvtHandler::RemoveFilter(this);
    }
    int FilterEvent(wxEvent& event) override
    {
        const double now = threadCpuMs();
        closeEvent(now);
        if (iterCpu_ > 0 && events_.empty())
            charge("toolkit before events", now - iterCpu_);
        lastEvent_ = now;
        lastType_ = event.GetEventType();
        lastWhole_ = lastType_ == wxEVT_PAINT && wholePaint(event);
        const std::string name = lastWhole_ ? "whole paint" : eventName(lastType_);
        if (("+" + events_ + "+").find("+" + name + "+") == std::string::npos)
            events_ += events_.empty() ? name : "+" + name;
        if (traceMs_ > 0 && iterCpu_ > 0) {
            char at[64];
            std::snprintf(at, sizeof at, " %s@%.1f", name.c_str(), now - iterCpu_);
            steps_ += at;
        }
        return Event_Skip;
    }
    // The longest CPU of each kind of event (an event is charged up to the next one or to the end of
    // its main-loop iteration, whichever comes first: the toolkit's work after the last event of an
    // iteration falls on it), and the work of an iteration before its first event.
    struct Kind {
        double maxMs = 0, totalMs = 0;
        int over = 0, count = 0;
    };
    std::map<std::string, Kind> kinds;
    // Starts counting anew (what came before is not measured).
    void restart()
    {
        lastEvent_ = 0;
        iterCpu_ = 0;
        eventMaxMs = iterationCpuMaxMs = iterationWallMaxMs = 0;
        eventsOver = iterationsOver = 0;
        slowestEvent = slowestIteration = "";
        kinds.clear();
    }

    // What counts as a long event or iteration (CPU).
    static constexpr double kLongMs = 5.0;
    double eventMaxMs = 0, iterationCpuMaxMs = 0, iterationWallMaxMs = 0;
    int eventsOver = 0, iterationsOver = 0;
    std::string slowestEvent, slowestIteration;

private:
    static gint poll(GPollFD* fds, guint count, gint timeout)
    {
        LoopMeter* self = instance_;
        if (self)
            self->iterationEnds();
        const gint ready = self ? self->originalPoll_(fds, count, timeout) : g_poll(fds, count, timeout);
        if (self) {
            self->iterCpu_ = threadCpuMs();
            self->iterWall_ = nowMs();
            self->events_.clear();
            self->steps_.clear();
        }
        return ready;
    }
    void charge(const std::string& name, double ms)
    {
        Kind& k = kinds[name];
        k.maxMs = std::max(k.maxMs, ms);
        k.totalMs += ms;
        k.over += ms > kLongMs;
        ++k.count;
    }
    // A paint of the waveform panel that repaints all of it (the others repaint a part).
    static bool wholePaint(wxEvent& event)
    {
        auto* window = dynamic_cast<Waveform*>(event.GetEventObject());
        return window && window->GetUpdateRegion().GetBox().Contains(window->GetClientRect());
    }
    void closeEvent(double now)
    {
        if (lastEvent_ <= 0)
            return;
        const double ms = now - lastEvent_;
        const char* name = lastWhole_ ? "whole paint" : eventName(lastType_);
        if (ms > eventMaxMs) {
            eventMaxMs = ms;
            slowestEvent = name;
        }
        eventsOver += ms > kLongMs;
        charge(name, ms);
        if (traceMs_ > 0 && ms > traceMs_)
            std::fprintf(stderr, "  event %s: %.1f ms CPU\n", name, ms);
        lastEvent_ = 0;
    }
    void iterationEnds()
    {
        if (iterCpu_ <= 0)
            return;
        closeEvent(threadCpuMs());
        if (events_.empty())
            charge("toolkit only", threadCpuMs() - iterCpu_);
        const double cpu = threadCpuMs() - iterCpu_;
        const double wall = nowMs() - iterWall_;
        const std::string what = events_.empty() ? "toolkit only" : events_;
        if (cpu > iterationCpuMaxMs) {
            iterationCpuMaxMs = cpu;
            slowestIteration = what;
        }
        iterationsOver += cpu > kLongMs;
        iterationWallMaxMs = std::max(iterationWallMaxMs, wall);
        if (traceMs_ > 0 && cpu > traceMs_)
            std::fprintf(stderr, "  at %8.1f ms: %5.1f ms CPU, %5.1f ms wall: %s (CPU at each event:%s)\n",
                         iterWall_ - start_, cpu, wall, what.c_str(), steps_.c_str());
    }

    static inline LoopMeter* instance_ = nullptr;
    GPollFunc originalPoll_ = nullptr;
    double traceMs_ = 0, start_ = 0;
    double lastEvent_ = 0;
    wxEventType lastType_ = wxEVT_NULL;
    bool lastWhole_ = false;
    double iterCpu_ = 0, iterWall_ = 0;
    std::string events_, steps_;
};

// A shown frame with the panel 1000 pixels wide, as under the editor.
struct PanelWindow {
    PanelWindow()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "waveform", wxPoint(0, 0), wxSize(1000, 83));
        wave = new Waveform(frame, Waveform::WINDOW_ID, wxPoint(0, 0), wxSize(1000, 83));
        wave->SetSize(1000, 83);
        frame->Show();
        velloro::test::runLoopUntil([this] { return frame->IsShownOnScreen(); }, 3000);
        velloro::test::drain();
    }
    ~PanelWindow()
    {
        velloro::test::destroyAndWait(frame);
    }
    wxFrame* frame;
    Waveform* wave;
};

// The GUI thread's pulse: a 1 ms timer; the longest gap between its ticks (less the period) bounds
// every handler, in wall time (a loaded machine stretches it).
struct Pulse {
    Pulse()
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            const double t = nowMs();
            gap = std::max(gap, t - last);
            last = t;
        });
    }
    void start()
    {
        last = nowMs();
        timer.Start(1);
    }
    double stop()
    {
        timer.Stop();
        return std::max(0.0, gap - 1.0);
    }
    wxTimer timer;
    double last = 0, gap = 0;
};

// The figures of the GUI thread over the iterations of a benchmark: the largest of each.
struct GuiFigures {
    void add(LoopMeter& meter, double gapMs)
    {
        ++runs;
        maxGapMs = std::max(maxGapMs, gapMs);
        if (meter.eventMaxMs > eventCpuMs) {
            eventCpuMs = meter.eventMaxMs;
            slowestEvent = meter.slowestEvent;
        }
        if (meter.iterationCpuMaxMs > iterationCpuMs) {
            iterationCpuMs = meter.iterationCpuMaxMs;
            slowestIteration = meter.slowestIteration;
        }
        iterationWallMs = std::max(iterationWallMs, meter.iterationWallMaxMs);
        eventsOver += meter.eventsOver;
        iterationsOver += meter.iterationsOver;
        for (const auto& [name, k] : meter.kinds) {
            LoopMeter::Kind& mine = kinds[name];
            mine.maxMs = std::max(mine.maxMs, k.maxMs);
            mine.totalMs += k.totalMs;
            mine.over += k.over;
            mine.count += k.count;
        }
    }
    void report(benchmark::State& state, const std::string& label) const
    {
        // Each kind of event: its longest CPU in ms, how many of its events took over 5 ms, and how many
        // there were.
        std::string byKind;
        for (const auto& [name, k] : kinds) {
            char one[128];
            std::snprintf(one, sizeof one, "%s%s %.1f/%d of %d", byKind.empty() ? "" : ", ", name.c_str(), k.maxMs,
                          k.over, k.count);
            byKind += one;
        }
        state.SetLabel(label + "; slowest event: " + slowestEvent + "; slowest iteration: " + slowestIteration +
                       "; by kind (longest ms/over 5 ms): " + byKind);
        state.counters["gui_max_gap_ms"] = maxGapMs;
        state.counters["gui_event_cpu_max_ms"] = eventCpuMs;
        state.counters["gui_iter_cpu_max_ms"] = iterationCpuMs;
        state.counters["gui_iter_wall_max_ms"] = iterationWallMs;
        // How many events and iterations took more than LoopMeter::kLongMs of CPU, over all iterations.
        state.counters["gui_events_over_5ms"] = eventsOver;
        state.counters["gui_iters_over_5ms"] = iterationsOver;
        // Paints of the whole waveform panel per run, and the CPU of all paints per run.
        const auto whole = kinds.find("whole paint");
        if (runs > 0 && whole != kinds.end())
            state.counters["whole_paints"] = static_cast<double>(whole->second.count) / runs;
        double paintMs = 0;
        for (const char* name : {"paint", "whole paint"})
            if (kinds.count(name))
                paintMs += kinds.at(name).totalMs;
        if (runs > 0 && paintMs > 0)
            state.counters["paint_cpu_ms"] = paintMs / runs;
    }
    double maxGapMs = 0, eventCpuMs = 0, iterationCpuMs = 0, iterationWallMs = 0;
    int eventsOver = 0, iterationsOver = 0, runs = 0;
    std::string slowestEvent, slowestIteration;
    std::map<std::string, LoopMeter::Kind> kinds;
};

void BM_OpenHourMp3InPanel(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const std::string file = longMp3();
    if (file.empty()) {
        state.SkipWithError("the 60-minute recording could not be made");
        return;
    }
    activeBackendType = type;
    PanelWindow window;
    double visibleMs = 0;
    GuiFigures figures;
    const int position = static_cast<int>(state.range(1)) * 60000;
    for (auto _ : state) {
        window.wave->setLength(3600000);
        window.wave->setPosition(1);
        window.wave->setPosition(position);
        Pulse pulse;
        LoopMeter meter;
        const double start = nowMs();
        window.wave->load(wxString::FromUTF8(file));
        meter.restart();
        pulse.start();
        const std::pair<int, int> view = window.wave->visibleRange();
        const size_t inView = static_cast<size_t>(view.second) * 64 / 1000 * 2;
        double visible = 0;
        velloro::test::runLoopUntil(
            [&] {
                if (visible == 0 && window.wave->samples().size() >= inView) {
                    window.wave->Update();  // drawn now
                    visible = nowMs() - start;
                }
                return window.wave->progress() == 1000;
            },
            120000);
        figures.add(meter, pulse.stop());
        state.SetIterationTime((nowMs() - start) / 1000.0);
        visibleMs = std::max(visibleMs, visible);
    }
    wv::EngineThread::drain();
    figures.report(state, sourceName(type));
    state.counters["visible_ms"] = visibleMs;
    activeBackendType = lv::player::Player::TYPE_VLC;
}

// The reference for the figures above: a bare frame of the same size, with the same pulse and meter,
// while the same source decodes the same recording for nobody (the machine's load and the toolkit's
// own work, without the panel).
void BM_BareFrameWhileDecoding(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const std::string file = longMp3();
    if (file.empty()) {
        state.SkipWithError("the 60-minute recording could not be made");
        return;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bare", wxPoint(0, 0), wxSize(1000, 83));
    frame->Show();
    velloro::test::runLoopUntil([frame] { return frame->IsShownOnScreen(); }, 3000);
    velloro::test::drain();
    GuiFigures figures;
    for (auto _ : state) {
        DoneHandler handler;
        std::unique_ptr<wv::Waveform> source(wv::Waveform::create(type, &handler));
        Pulse pulse;
        LoopMeter meter;
        const double start = nowMs();
        if (source->start(file, 0, -1, 64) != 0) {
            state.SkipWithError("the source did not start");
            break;
        }
        meter.restart();
        pulse.start();
        velloro::test::runLoopUntil([&] { return handler.done; }, 120000);
        figures.add(meter, pulse.stop());
        state.SetIterationTime((nowMs() - start) / 1000.0);
    }
    wv::EngineThread::drain();
    velloro::test::destroyAndWait(frame);
    figures.report(state, std::string("bare frame, ") + sourceName(type));
}

// Opening another recording while the hour-long one decodes: how long load() itself holds the GUI
// thread (it hands the running engine to the engine thread to stop), and the longest event meanwhile.
void BM_OpenAnotherWhileDecoding(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const std::string file = longMp3();
    const std::string other = velloro::test::mediaFile("speech.mp3");
    if (file.empty() || other.empty()) {
        state.SkipWithError("the recordings could not be made");
        return;
    }
    activeBackendType = type;
    PanelWindow window;
    double loadMax = 0;
    GuiFigures figures;
    for (auto _ : state) {
        window.wave->setLength(3600000);
        window.wave->load(wxString::FromUTF8(file));
        velloro::test::runLoopUntil([&] { return window.wave->progress() >= 100; }, 60000);
        LoopMeter meter;
        const double start = nowMs();
        window.wave->load(wxString::FromUTF8(other));
        const double took = nowMs() - start;
        state.SetIterationTime(took / 1000.0);
        loadMax = std::max(loadMax, took);
        velloro::test::runLoopUntil([&] { return window.wave->progress() == 1000; }, 60000);
        figures.add(meter, 0);
    }
    wv::EngineThread::drain();
    figures.report(state, sourceName(type));
    state.counters["load_call_max_ms"] = loadMax;
    activeBackendType = lv::player::Player::TYPE_VLC;
}

// Pairs of a 3-hour recording: speech-like bursts and pauses.
std::vector<int> threeHours()
{
    std::mt19937 random(7);
    std::vector<int> pairs;
    const size_t n = 3u * 3600 * 64;
    pairs.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const bool speaking = (i / 200) % 3 != 0;
        const int a = speaking ? static_cast<int>(random() % 100) : static_cast<int>(random() % 3);
        pairs.push_back(a);
        pairs.push_back(-a);
    }
    return pairs;
}

void BM_PaintThreeHours(benchmark::State& state)
{
    PanelWindow window;
    window.wave->setLength(3 * 3600000);
    window.wave->setSamples(threeHours());
    window.wave->setPosition(5400000);
    for (auto _ : state) {
        window.wave->Refresh(false);
        window.wave->Update();
    }
    state.SetLabel("wall time; CPU time of the GUI thread beside it");
}

// The reference for the figure above: the same repaint of a bare panel of the same size in the same
// frame, whose paint only makes its DC (the toolkit's own work per repaint: its frame cycle, the
// parent's background, sending the picture to the X server).
void BM_PaintBarePanel(benchmark::State& state)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bare", wxPoint(0, 0), wxSize(1000, 83));
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(1000, 83));
    panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    panel->Bind(wxEVT_PAINT, [panel](wxPaintEvent&) { wxPaintDC dc(panel); });
    frame->Show();
    velloro::test::runLoopUntil([frame] { return frame->IsShownOnScreen(); }, 3000);
    velloro::test::drain();
    for (auto _ : state) {
        panel->Refresh(false);
        panel->Update();
    }
    velloro::test::destroyAndWait(frame);
    state.SetLabel("wall time; CPU time of the GUI thread beside it");
}

void BM_ZoomStepThreeHours(benchmark::State& state)
{
    PanelWindow window;
    window.wave->setLength(3 * 3600000);
    window.wave->setSamples(threeHours());
    bool in = true;
    for (auto _ : state) {
        if (in)
            window.wave->zoomIn();
        else
            window.wave->zoomOut();
        in = !in;
    }
}

// An hour of 8-bit mono sound in blocks of 1152 samples (an MP3 frame), folded at 64 pairs a second:
// argument 0 folds each sample by itself, 1 a bucket's stretch at a time (what the sources do).
void BM_FoldHour(benchmark::State& state)
{
    std::mt19937 random(3);
    std::vector<unsigned char> block(1152);
    for (unsigned char& b : block)
        b = static_cast<unsigned char>(random());
    const size_t blocks = size_t(3600) * 44100 / block.size();
    std::vector<int32_t> out;
    out.reserve(3600 * 64 * 2 + 16);
    for (auto _ : state) {
        wv::BucketFolder folder(44100.0 / 64);
        out.clear();
        for (size_t b = 0; b < blocks; ++b) {
            if (state.range(0) == 0) {
                for (unsigned char v : block)
                    folder.fold(static_cast<signed char>(v), out);
            } else {
                folder.foldFrames(block.data(), block.size(), wv::BucketFolder::S8, 1, out);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(state.range(0) == 0 ? "sample by sample" : "stretch by stretch");
}

BENCHMARK(BM_FoldHour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeCpuHourMp3)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_DecodeHourMp3)->Arg(kSourceFfmpeg)->Arg(wv::Waveform::TYPE_VLC)->Arg(wv::Waveform::TYPE_GSTREAMER)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// Second argument: the play position in minutes (a restored session at 30 minutes).
BENCHMARK(BM_OpenHourMp3InPanel)->Args({wv::Waveform::TYPE_VLC, 0})->Args({wv::Waveform::TYPE_GSTREAMER, 0})
    ->Args({wv::Waveform::TYPE_VLC, 30})->Args({wv::Waveform::TYPE_GSTREAMER, 30})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareFrameWhileDecoding)->Arg(wv::Waveform::TYPE_VLC)->Arg(wv::Waveform::TYPE_GSTREAMER)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenAnotherWhileDecoding)->Arg(wv::Waveform::TYPE_VLC)->Arg(wv::Waveform::TYPE_GSTREAMER)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaintThreeHours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintBarePanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStepThreeHours)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    velloro::test::runUnderXvfbIfNoDisplay(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!velloro::test::startToolkitOnDisplay(argc, argv))
        return 2;
    AppFonts::init();
    {
        velloro::test::ScopedStores stores(velloro::test::ScopedStores::PREFS);
        stores.prefs().setString(SPEAKERMARK, "1");
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    velloro::test::stopToolkit();
    return 0;
}
