// Waveform speed figures, in one run:
//  - each sample source on the 60-minute MP3, and ffmpeg decoding the same file to 8-bit mono 44.1 kHz
//    (ffmpeg -i F -f s8 -ac 1 -ar 44100 - >/dev/null) for comparison;
//  - opening that file in the panel: when the part in view is drawn, and the longest stretch the GUI
//    thread was busy meanwhile (gaps of a 1 ms timer: an upper bound of any single event's handling);
//  - painting the panel and one zoom step on a 3-hour waveform.
// Runs on a display (a private Xvfb server when none is set).
#include "core/AppFonts.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Stores.h"
#include "player/MediaDlg.h"
#include "player/Player.h"
#include "player/waveform/EngineThread.h"
#include "player/waveform/GstWaveform.h"
#include "player/waveform/Waveform.h"
#include "player/waveform/WaveformPanel.h"
#include "testsupport/TestSupport.h"

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/eventfilter.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// CPU time the GUI thread spends on each event: the thread's CPU clock between the starts of two events
// (waiting costs none), so a loaded machine does not inflate it.
class EventCpuMeter : public wxEventFilter {
public:
    EventCpuMeter() { wxEvtHandler::AddFilter(this); }
    ~EventCpuMeter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        const double now = ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
        if (last > 0 && now - last > maxMs) {
            maxMs = now - last;
            slowest = lastType;
        }
        last = now;
        lastType = event.GetEventType();
        return Event_Skip;
    }
    // The kind of the event that began the longest stretch.
    const char* slowestName() const
    {
        if (slowest == wxEVT_PAINT)
            return "paint";
        if (slowest == wxEVT_TIMER)
            return "timer";
        if (slowest == wxEVT_ASYNC_METHOD_CALL)
            return "engine report";
        if (slowest == wxEVT_IDLE)
            return "idle";
        return "other";
    }
    double last = 0, maxMs = 0;
    wxEventType lastType = wxEVT_NULL, slowest = wxEVT_NULL;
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
        velloro::test::runLoopFor(100);
    }
    ~PanelWindow()
    {
        frame->Destroy();
        velloro::test::runLoopFor(50);
    }
    wxFrame* frame;
    Waveform* wave;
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
    double visibleMs = 0, maxGapMs = 0, maxCpuMs = 0;
    std::string slowest;
    const int position = static_cast<int>(state.range(1)) * 60000;
    for (auto _ : state) {
        window.wave->setLength(3600000);
        window.wave->setPosition(1);
        window.wave->setPosition(position);
        // The GUI thread's pulse: a 1 ms timer; the longest gap between its ticks bounds every handler.
        wxTimer pulse;
        double last = nowMs(), gap = 0;
        pulse.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            const double t = nowMs();
            gap = std::max(gap, t - last);
            last = t;
        });
        EventCpuMeter meter;
        const double start = nowMs();
        window.wave->load(wxString::FromUTF8(file));
        meter.last = 0;
        last = nowMs();
        pulse.Start(1);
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
        pulse.Stop();
        state.SetIterationTime((nowMs() - start) / 1000.0);
        visibleMs = std::max(visibleMs, visible);
        maxGapMs = std::max(maxGapMs, gap - 1.0);
        if (meter.maxMs > maxCpuMs)
            slowest = meter.slowestName();
        maxCpuMs = std::max(maxCpuMs, meter.maxMs);
    }
    wv::EngineThread::drain();
    state.SetLabel(std::string(sourceName(type)) + ", slowest: " + slowest);
    state.counters["visible_ms"] = visibleMs;
    state.counters["gui_max_gap_ms"] = maxGapMs;
    state.counters["gui_event_cpu_max_ms"] = maxCpuMs;
    activeBackendType = lv::player::Player::TYPE_VLC;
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
    double loadMax = 0, cpuMax = 0;
    for (auto _ : state) {
        window.wave->setLength(3600000);
        window.wave->load(wxString::FromUTF8(file));
        velloro::test::runLoopUntil([&] { return window.wave->progress() >= 100; }, 60000);
        EventCpuMeter meter;
        const double start = nowMs();
        window.wave->load(wxString::FromUTF8(other));
        const double took = nowMs() - start;
        state.SetIterationTime(took / 1000.0);
        loadMax = std::max(loadMax, took);
        velloro::test::runLoopUntil([&] { return window.wave->progress() == 1000; }, 60000);
        cpuMax = std::max(cpuMax, meter.maxMs);
    }
    wv::EngineThread::drain();
    state.SetLabel(sourceName(type));
    state.counters["load_call_max_ms"] = loadMax;
    state.counters["gui_event_cpu_max_ms"] = cpuMax;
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

BENCHMARK(BM_DecodeHourMp3)->Arg(kSourceFfmpeg)->Arg(wv::Waveform::TYPE_VLC)->Arg(wv::Waveform::TYPE_GSTREAMER)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// Second argument: the play position in minutes (a restored session at 30 minutes).
BENCHMARK(BM_OpenHourMp3InPanel)->Args({wv::Waveform::TYPE_VLC, 0})->Args({wv::Waveform::TYPE_GSTREAMER, 0})
    ->Args({wv::Waveform::TYPE_VLC, 30})->Args({wv::Waveform::TYPE_GSTREAMER, 30})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenAnotherWhileDecoding)->Arg(wv::Waveform::TYPE_VLC)->Arg(wv::Waveform::TYPE_GSTREAMER)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaintThreeHours)->Unit(benchmark::kMillisecond);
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
