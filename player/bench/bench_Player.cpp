// Playback speed figures:
//  - time from load() to the loaded state for a 60-minute MP3, in each back end;
//  - GUI-thread time per position report while a recording plays: the media window asks the back end
//    for the position, posts the event, and the receiver gets it (goal: well under 2 ms).
// Runs on a display (a private Xvfb server when none is set) with the null outputs.
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Stores.h"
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
        velloro::test::runLoopFor(100);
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
    velloro::test::runLoopFor(300);
    media->play();
    velloro::test::runLoopUntil([&] { return media->player() && media->player()->isPlaying(); }, 10000);
    velloro::test::runLoopFor(300);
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
    receiver->Destroy();
    velloro::test::runLoopFor(200);
}

BENCHMARK(BM_LoadToLoadedState)->Arg(Player::TYPE_VLC)->Arg(Player::TYPE_GSTREAMER)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PositionReportGuiTime)->Arg(Player::TYPE_VLC)->Arg(Player::TYPE_GSTREAMER)
    ->Unit(benchmark::kMicrosecond);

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
