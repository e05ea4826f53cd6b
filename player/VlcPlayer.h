#pragma once
// Playback through libVLC. A load starts playback at once; the first Playing report after a load (or a
// reload at the end) is reported as STATE_LOADED, on which the media window pauses the recording.
// The position while playing is extrapolated from the engine's recent time reports, the monotonic
// stamps taken with them and the rate (libVLC's own time moves only every few hundred ms); every fresh
// time report reaches the handler as a time change.
// Every seek stays 16 ms away from both ends; a recording that has ended is reloaded before it is
// positioned, so a play after the end parks it just before its end as a freshly loaded one. The length
// of a bare frame stream (MP3, AMR) is the count of its frames once known (player/ExactLength.h), not
// the engine's estimate.
#include "player/EngineReport.h"
#include "player/ExactLength.h"
#include "player/Player.h"

#include <wx/timer.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_media_t;
struct libvlc_event_manager_t;
struct libvlc_event_t;

namespace lv::player {

class VlcPlayer : public Player {
public:
    // videoWindow: the picture is drawn into its native window (may be null).
    explicit VlcPlayer(wxWindow* videoWindow);
    ~VlcPlayer() override;
    VlcPlayer(const VlcPlayer&) = delete;
    VlcPlayer& operator=(const VlcPlayer&) = delete;

    bool isPlaying() override;
    bool load(const char* utf8Path) override;
    bool canPlay(const char* utf8Path) override;
    void pause() override;
    void play() override;
    void stop() override;
    void seek(int ms) override;
    int position() override;
    int length() override;
    void setVolume(int percent) override;
    void setRate(int percent) override;
    int videoHeight() override;
    int videoWidth() override;
    bool hasVideo() override;
    int type() override { return TYPE_VLC; }
    bool isInternal() override;

    // Lower bound of the reported length (the length known from the decoded waveform); -1 switches it
    // off, as every load does. While it is on it grows with the engine's length. The exact length of a
    // frame stream stands above both.
    virtual void setLengthHint(int ms);

    // Warm-up: plays silently from the current position until the engine reports playing (at most about
    // 5 s), then pauses, returns to that position and restores the volume. Returns at once: the GUI
    // thread never waits for the engine. Does nothing while the recording plays or a warm-up runs.
    void prime();
    bool isPriming() const { return priming_; }

    // Counts of frame streams finished so far, whatever they found (tests).
    bool lengthCountIdle() const { return lengthScan_->idle(); }
    // True when the engine was created (libVLC and its plug-ins are usable).
    bool engineReady() const { return mediaPlayer_ != nullptr; }
    // The engine's media player, for tests that capture the decoded sound.
    libvlc_media_player_t* engineHandle() const { return mediaPlayer_; }

    // Finds the engine: a "plugins" folder beside the executable (then isInternal() is true and
    // VLC_PLUGIN_PATH names it), else an already set VLC_PLUGIN_PATH, else the system's libVLC when an
    // engine can be created with it. Never looks into the working directory.
    static bool findVlc();

    struct Location {
        bool found = false;
        bool internal = false;
        std::string pluginPath;  // to put into VLC_PLUGIN_PATH; empty to leave the environment alone
    };
    // The search of findVlc without side effects: programDir is the executable's folder, envPluginPath
    // the value of VLC_PLUGIN_PATH (null when unset), systemUsable tells whether the system engine works.
    static Location locate(const std::string& programDir, const char* envPluginPath,
                           const std::function<bool()>& systemUsable);

private:
    enum Kind { K_PLAYING = 1, K_PAUSED, K_STOPPED, K_END, K_TIME, K_LENGTH, K_ERROR };
    enum class PrimeEnd { Finish, KeepPlaying, Abandon };

    static void onEngineEvent(const libvlc_event_t* event, void* data);
    void onReport(const EngineReport& report);
    void seekTo(int ms);
    void reloadMedia();
    bool startMedia();
    bool engineIsPlaying() const;
    bool engineEnded() const;
    int engineLength() const;
    void endPrime(PrimeEnd how);
    void mediaFailed();
    void request(int playing);
    void applyVolume(int percent);

    libvlc_instance_t* instance_ = nullptr;
    libvlc_media_player_t* mediaPlayer_ = nullptr;
    libvlc_event_manager_t* eventManager_ = nullptr;
    libvlc_media_t* media_ = nullptr;
    std::string mediaPath_;
    int lengthHint_ = -1;
    int exactLength_ = 0;  // of the loaded recording, when it is a frame stream; 0 while not known
    std::unique_ptr<ExactLength> lengthScan_;
    wxWindow* videoWindow_ = nullptr;

    // Engine threads read the sink's generation and post to it; everything else is GUI-thread state.
    std::unique_ptr<ReportSink> sink_;

    // Time of the last engine report or seek target, with the stamp it belongs to (kept as one pair).
    mutable std::mutex timeMutex_;
    int lastTime_ = 0;
    int64_t lastTickNs_ = 0;
    int64_t lastSeekNs_ = 0;
    // After a seek, the engine's reports are taken once one lies near the target (or after a while).
    bool seekPending_ = false;
    int lastReported_ = -1;  // the engine's last time since the last seek; -1 none
    static constexpr int kSeekToleranceMs = 600;
    static constexpr int64_t kSeekWaitNs = 2000000000;
    static constexpr int kLagToleranceMs = 1500;
    // While playing, the position runs on from the best of the engine's recent reports (those of the
    // last kRecentNs since the position was last set): the engine's coarse reporting may lag for a
    // moment, but when all recent reports lag, the engine itself is behind (it started late after a
    // play or a seek, or stalled) and the position follows it. It then stands still at shownFloor_
    // until the engine catches up, so it never goes back while playing.
    struct TimeReport {
        int time;
        int64_t stampNs;
    };
    static constexpr std::size_t kRecentReports = 16;
    static constexpr int64_t kRecentNs = 2000000000;
    TimeReport recent_[kRecentReports] = {};
    std::size_t recentCount_ = 0;
    int shownFloor_ = -1;  // -1: none
    // Starts the position again at `time` now (a seek, play, pause or rate change); under timeMutex_.
    void restartClockLocked(int time);
    // The position while playing at the given moment; under timeMutex_.
    int runningPositionLocked(int64_t nowNs) const;
    // Takes an engine time measured while playing; under timeMutex_.
    void takePlayingTimeLocked(int reported, int64_t stampNs);
    float rate_ = 1.0f;
    int volume_ = 100;
    bool volumePending_ = false;  // the engine has not taken volume_ yet
    wxTimer volumeTimer_;         // gives the volume again until the engine takes it
    int volumeRetries_ = 0;
    static constexpr int kVolumeRetryMs = 10;
    static constexpr int kVolumeRetries = 500;

    // Play (1) or pause (0) asked of the engine and not yet confirmed by it; -1 none.
    int requested_ = -1;
    int64_t requestedAtNs_ = 0;
    static constexpr int64_t kRequestValidNs = 2000000000;

    bool loadPending_ = false;
    int reloadTarget_ = -1;  // position for a recording reloaded at its end, set once the engine holds it
    bool sawTime_ = false;
    bool errorReported_ = false;

    bool priming_ = false;
    int primePosition_ = 0;
    // A finished warm-up left the engine a little after the position shown; the next play goes back.
    bool primeMoved_ = false;
    wxTimer primeTimer_;
};

}  // namespace lv::player
