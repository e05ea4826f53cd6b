#pragma once
// The media window: the one object through which the rest of the program plays, pauses, stops, skips
// and positions the recording and asks for its position, length, name and path. A separate frame that
// shows the video (and hides itself for audio). It chooses, creates and owns the playback back end,
// receives its reports and turns them into command events with the id MEDIA_EVENT_ID (202), queued to
// its parent (the main window's content panel). It also carries the user-facing playback rules: rewind
// on resume, the debounced and accelerating skip, the clamping near the ends, and the warm-up task for
// MP3 files with libVLC.
//
// GUI thread only: the back ends deliver their reports on the GUI thread (player/Player.h).
#include "core/GuiHandOff.h"
#include "core/TaskScheduler.h"
#include "player/Player.h"
#include "player/PlayerEvents.h"
#include "widgets/dialogs/JumpDlg.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class wxBoxSizer;
class wxPanel;

// Type of the back end in use (1 libVLC, 2 GStreamer); set whenever the media window selects one.
extern int activeBackendType;

class MediaDlg : public wxFrame,
                 public lv::player::MediaEventHandler,
                 public TaskHandler,
                 public MediaJumpTarget {
public:
    static constexpr int WINDOW_ID = 261;
    static constexpr int TICK_TIMER_ID = 251;
    static constexpr int TICK_INTERVAL_MS = 100;
    static constexpr int PRIME_TASK_ID = 1;
    static constexpr int PRIME_INTERVAL_MS = 15000;
    static constexpr int FIT_TIMER_ID = 252;
    static constexpr int FIT_RETRY_MS = 100;
    static constexpr int FIT_RETRIES = 50;

    // parent: the window whose event handler receives the media window's events.
    explicit MediaDlg(wxWindow* parent);
    ~MediaDlg() override;

    // The first time it is shown, the window is placed 60 pixels right of and below its parent.
    bool Show(bool show = true) override;

    // Starts the engines' one-time set-up (GStreamer's plug-in registry, which a fresh user folder builds
    // first, about half a second) on a worker thread, so that it never holds up the window; `ready` runs on
    // the GUI thread when it is done. An engine used before then waits for the set-up. Once only.
    void warmUpEngines(std::function<void()> ready);
    bool isWarmingUp() const { return warmUp_.joinable(); }

    // Back end: chosen when first asked for (finding the first engine loads it, which the window's
    // start does not wait for: the media page asks after the first paint), and again by chooseBackend.
    void chooseBackend();
    void selectBackendForFile(const wxString& extension);
    int backendTypeForFile(const wxString& extension) const;
    int getBackendType() const { return chosenBackend(); }
    wxString getPlayerName() const;
    static bool isVlcAvailable();
    // Whether the second back end (GStreamer) can play.
    static bool isWmpAvailable();

    // Loading. openMedia first asks the engine that would play the file whether it finds anything to
    // play in it (canPlay): a refused file returns false and leaves the loaded recording as it was.
    bool openMedia(const wxString& path, int startMs);
    bool canPlay(const wxString& path);
    // True when the last openMedia was refused by that probe (its message is shown already).
    bool wasRefused() const { return refused_; }
    bool loadMedia(const wxString& path);
    void reload();
    // Called by the main window on the loaded state: fits the window to the video (or hides it),
    // restores the start position after a load, pauses, and applies volume and rate.
    void onMediaLoaded();

    // Playback.
    void play();
    void pause(bool unused = false);
    void stop();
    void togglePlayPause();
    void skipBack(int ms);
    void skipForward(int ms);
    void resetSkipAcceleration() { skipRepeat_ = 1; }
    void setPosition(int ms);
    // Forwarded to the back end; ignored while none exists (the next load applies the stored values).
    virtual void setVolume(int percent);
    virtual void setRate(int percent);

    // The jump dialog's requests: a position, or a step (0: the accelerating step).
    void jumpToPosition(int ms) override { setPosition(ms); }
    void jumpBack(int ms) override { skipBack(ms); }
    void jumpForward(int ms) override { skipForward(ms); }

    // Queries.
    int getPosition();
    int getLength();
    const wxString& getMediaName() const { return mediaName_; }
    const wxString& getMediaPath() const { return mediaPath_; }
    bool hasMedia() const { return !mediaPath_.empty(); }
    bool isPriming() const { return priming_; }

    // Back-end reports (GUI thread).
    void lengthChanged() override;
    void timeChanged() override;
    void endReached() override;
    void stateChanged(int state) override;
    void setPriming(bool priming) override { priming_ = priming; }
    void mediaError() override;

    void onTask(int id) override;
    void onTick(wxTimerEvent& event);
    void onWaveformReady(wxCommandEvent& event);
    void onSize(wxSizeEvent& event);

    // The back end in use (null before the first load).
    lv::player::Player* player() const { return player_.get(); }
    wxPanel* videoPanel() const { return videoPanel_; }
    // What the window did last: 5 initial, 0 paused, 1 playing, 2 skipping back, 3 skipping forward,
    // 4 positioned.
    int mode() const { return mode_; }

    // Whether the path names an audio-only format by its extension.
    static bool isAudioPath(const wxString& path);

private:
    lv::player::Player* createPlayer(int type);
    wxString cannotPlayText(const wxString& path);
    void post(wxEventType type, int intValue = 0, long extraLong = 0, const wxString& text = wxString());
    bool acceptSkip();
    // Seconds of an automatic skip in the given mode (2 back, 3 forward): every 20th repeat in a row
    // adds one; a new direction starts again at 1.
    int skipFactor(int mode);
    void onClose(wxCloseEvent& event);
    // Fits the window to the picture; false while its size is not known.
    bool fitToVideo();
    void onFitTimer(wxTimerEvent& event);

    bool placedOnce_ = false;
    wxWindow* parent_ = nullptr;
    wxTimer tickTimer_;
    wxTimer fitTimer_;
    int fitTries_ = 0;
    wxBoxSizer* sizer_ = nullptr;
    wxPanel* videoPanel_ = nullptr;
    std::unique_ptr<lv::player::Player> player_;
    wxString mediaName_;
    wxString mediaPath_;
    int startPosition_ = 0;
    bool loadPending_ = false;
    int skipRepeat_ = 0;
    int mode_ = 5;
    int knownLength_ = 0;
    int64_t lastSkipTimeNs_ = 0;  // steady clock of the last accepted skip
    int chosenBackend() const;
    mutable int chosenBackendType_ = -1;  // -1: not chosen yet
    bool priming_ = false;
    bool refused_ = false;
    std::thread warmUp_;
    std::unique_ptr<GuiHandOff<bool>> warmUpDone_;
};
