// Playback speed figures:
//  - time from load() to the loaded state for a 60-minute MP3, in each back end;
//  - GUI-thread time per position report while a recording plays: the media window asks the back end
//    for the position, posts the event, and the receiver gets it (goal: well under 2 ms);
//  - GUI-thread time of the libVLC warm-up of an MP3, in the back end and through the media window's
//    warm-up task: it only starts the silent play and returns (goal: under 500 ms, "worst_ms").
// Runs on a display (a private Xvfb server when none is set) with the null outputs.
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Stores.h"
#include "core/TaskScheduler.h"
#include "player/GstPlayer.h"
#include "player/MediaDlg.h"
#include "player/Player.h"
#include "player/VlcPlayer.h"
#include "testsupport/TestSupport.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using lv::player::GstPlayer;
using lv::player::Player;

namespace {

std::string longMp3()
{
    return velloro::test::longMediaFile();
}

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Notes when the loaded state arrives.
struct LoadWatch : lv::player::MediaEventHandler {
    int64_t loadedAt = 0;
    void lengthChanged() override {}
    void timeChanged() override {}
    void endReached() override {}
    void stateChanged(int state) override
    {
        if (state == Player::STATE_LOADED && loadedAt == 0)
            loadedAt = nowNs();
    }
    void setPriming(bool) override {}
    void mediaError() override {}
};

void BM_LoadToLoadedState(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const std::string file = longMp3();
    if (file.empty()) {
        state.SkipWithError("the 60-minute recording could not be made");
        return;
    }
    if (type == Player::TYPE_GSTREAMER && !GstPlayer::isAvailable()) {
        state.SkipWithError("GStreamer is not usable");
        return;
    }
    LoadWatch watch;
    std::unique_ptr<Player> player(type == Player::TYPE_VLC ? Player::createVlcPlayer(&watch, nullptr)
                                                            : Player::createGstPlayer(&watch, nullptr));
    for (auto _ : state) {
        watch.loadedAt = 0;
        const int64_t start = nowNs();
        player->load(file.c_str());
        velloro::test::runLoopUntil([&] { return watch.loadedAt != 0; }, 60000);
        if (watch.loadedAt == 0) {
            state.SkipWithError("no loaded state");
            break;
        }
        state.SetIterationTime(static_cast<double>(watch.loadedAt - start) / 1e9);
        player->pause();
        velloro::test::runLoopUntil([&] { return !player->isPlaying(); }, 10000);
    }
    state.SetLabel(type == Player::TYPE_VLC ? "libVLC" : "GStreamer");
}

// The receiver of the media window's events, standing in for the main window.
class Receiver : public wxFrame {
public:
    Receiver() : wxFrame(nullptr, wxID_ANY, "receiver")
    {
        content = new wxPanel(this);
        Bind(EVT_PLAYER_TIME, [this](wxCommandEvent& e) { last = e.GetExtraLong(); ++count; });
        Bind(EVT_PLAYER_TICK, [this](wxCommandEvent& e) { last = e.GetExtraLong(); ++count; });
        Bind(EVT_PLAYER_STATE, [this](wxCommandEvent& e) {
            if (e.GetInt() == Player::STATE_LOADED && media)
                media->onMediaLoaded();
        });
    }
    wxPanel* content = nullptr;
    MediaDlg* media = nullptr;
    long last = 0;
    long count = 0;
};

void BM_PositionReportGuiTime(benchmark::State& state)
{
    const bool second = state.range(0) == Player::TYPE_GSTREAMER;
    const std::string file = longMp3();
    if (file.empty()) {
        state.SkipWithError("the 60-minute recording could not be made");
        return;
    }
    // The back end as the settings choose it.
    velloro::test::ScopedStores stores(velloro::test::ScopedStores::PREFS);
    stores.prefs().setDefault(USE_WMP, second ? "1" : "0", true);
    Receiver* receiver = new Receiver();
    MediaDlg* media = new MediaDlg(receiver->content);
    receiver->media = media;
    media->openMedia(wxString::FromUTF8(file), 600000);
    velloro::test::runLoopUntil([&] { return media->getLength() > 0 && media->hasMedia(); }, 60000);
    media->play();
    velloro::test::runLoopUntil([&] { return media->player() && media->player()->isPlaying(); }, 10000);
    // The first position reports of the engine have come.
    const long before = receiver->count;
    velloro::test::runLoopUntil([&] { return receiver->count > before + 2; }, 10000);
    wxTimer tickSource;
    wxTimerEvent tick(tickSource);
    for (auto _ : state) {
        // One report as the back end delivers it (and, with libVLC, one tick), through to the receiver.
        media->timeChanged();
        if (!second)
            media->onTick(tick);
        wxTheApp->ProcessPendingEvents();
    }
    state.SetLabel(second ? "GStreamer" : "libVLC");
    // Events that reached the receiver per iteration, and whether the recording played all along.
    state.counters["events"] = benchmark::Counter(static_cast<double>(receiver->count), benchmark::Counter::kAvgIterations);
    state.counters["playing"] = media->player() && media->player()->isPlaying() ? 1 : 0;
    state.counters["position_s"] = media->getPosition() / 1000.0;
    media->pause();
    media->Destroy();
    velloro::test::destroyAndWait(receiver);
}

// Watches the warm-up: the states, and whether it runs.
struct PrimeWatch : lv::player::MediaEventHandler {
    bool loaded = false;
    bool paused = false;
    void lengthChanged() override {}
    void timeChanged() override {}
    void endReached() override {}
    void stateChanged(int state) override
    {
        loaded = loaded || state == Player::STATE_LOADED;
        paused = paused || state == Player::STATE_PAUSED;
    }
    void setPriming(bool) override {}
    void mediaError() override {}
};

// GUI-thread time of VlcPlayer::prime() on a loaded, paused MP3; each warm-up ends before the next.
void BM_WarmUpCall(benchmark::State& state)
{
    const std::string file = velloro::test::mediaFile("speech.mp3");
    if (file.empty()) {
        state.SkipWithError("the reference recordings could not be made");
        return;
    }
    PrimeWatch watch;
    std::unique_ptr<lv::player::VlcPlayer> player(
        static_cast<lv::player::VlcPlayer*>(Player::createVlcPlayer(&watch, nullptr)));
    player->load(file.c_str());
    if (!velloro::test::runLoopUntil([&] { return watch.loaded && watch.paused && player->length() > 0; }, 20000)) {
        state.SkipWithError("the recording did not load");
        return;
    }
    double worstMs = 0;
    for (auto _ : state) {
        player->seek(3000);
        const int64_t start = nowNs();
        player->prime();
        const int64_t took = nowNs() - start;
        state.SetIterationTime(static_cast<double>(took) / 1e9);
        worstMs = std::max(worstMs, static_cast<double>(took) / 1e6);
        if (!player->isPriming() ||
            !velloro::test::runLoopUntil([&] { return !player->isPriming(); }, 20000)) {
            state.SkipWithError("no warm-up ran, or it did not end");
            break;
        }
    }
    state.counters["worst_ms"] = worstMs;
}

// The same through the media window's warm-up task, as the scheduler runs it for an MP3 with libVLC.
void BM_MediaWindowWarmUpTask(benchmark::State& state)
{
    const std::string file = velloro::test::mediaFile("speech.mp3");
    if (file.empty()) {
        state.SkipWithError("the reference recordings could not be made");
        return;
    }
    velloro::test::ScopedStores stores(velloro::test::ScopedStores::PREFS);
    stores.prefs().setDefault(USE_WMP, "0", true);
    Receiver* receiver = new Receiver();
    MediaDlg* media = new MediaDlg(receiver->content);
    receiver->media = media;
    media->openMedia(wxString::FromUTF8(file), 3000);
    auto* vlc = dynamic_cast<lv::player::VlcPlayer*>(media->player());
    if (!vlc || !velloro::test::runLoopUntil([&] { return media->getLength() > 0 && !vlc->isPlaying(); }, 20000) ||
        !TaskScheduler::instance().hasTask(media, MediaDlg::PRIME_TASK_ID)) {
        state.SkipWithError("no libVLC warm-up task for the MP3");
    } else {
        double worstMs = 0;
        for (auto _ : state) {
            const int64_t start = nowNs();
            media->onTask(MediaDlg::PRIME_TASK_ID);
            const int64_t took = nowNs() - start;
            state.SetIterationTime(static_cast<double>(took) / 1e9);
            worstMs = std::max(worstMs, static_cast<double>(took) / 1e6);
            if (!vlc->isPriming() || !velloro::test::runLoopUntil([&] { return !vlc->isPriming(); }, 20000)) {
                state.SkipWithError("no warm-up ran, or it did not end");
                break;
            }
        }
        state.counters["worst_ms"] = worstMs;
    }
    media->Destroy();
    velloro::test::destroyAndWait(receiver);
}

BENCHMARK(BM_LoadToLoadedState)->Arg(Player::TYPE_VLC)->Arg(Player::TYPE_GSTREAMER)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PositionReportGuiTime)->Arg(Player::TYPE_VLC)->Arg(Player::TYPE_GSTREAMER)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmUpCall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MediaWindowWarmUpTask)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    velloro::test::runUnderXvfbIfNoDisplay(argc, argv);
    Player::setNullOutput(true);
    benchmark::Initialize(&argc, argv);
    if (!velloro::test::startToolkitOnDisplay(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    velloro::test::stopToolkit();
    return 0;
}
