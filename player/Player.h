#pragma once
// The playback back end behind the media window: one engine at a time (libVLC or our GStreamer layer)
// hidden behind one interface, and the callback interface through which a back end reports.
//
// Threads: every operation of a Player is called on the GUI thread, and every report of a back end
// reaches its MediaEventHandler on the GUI thread. Engine threads never call the handler: they only
// hand their values over (see player/EngineReport.h), so a handler may ask the back end for its
// position and length and may touch windows.
#include <string>

class wxWindow;

namespace lv::player {

// Receives what a back end reports. The media window implements it and lives as long as the process,
// so no back end ever deletes it.
// A handler that is destroyed stops being the process-wide one.
class MediaEventHandler {
public:
    // The engine knows a (new) length; ask the back end for it.
    virtual void lengthChanged() = 0;
    // The position moved (engine report, or after a seek); ask the back end for it.
    virtual void timeChanged() = 0;
    // Playback reached the end of the recording.
    virtual void endReached() = 0;
    // A new player state (Player::STATE_...).
    virtual void stateChanged(int state) = 0;
    // A silent warm-up play starts (true); the back end never reports its end.
    virtual void setPriming(bool priming) = 0;
    // The loaded recording cannot be decoded; reported at most once per load.
    virtual void mediaError() = 0;

protected:
    ~MediaEventHandler();
};

class Player {
public:
    // States reported through MediaEventHandler::stateChanged.
    enum State { STATE_PLAYING = 1, STATE_PAUSED = 2, STATE_STOPPED = 3, STATE_LOADING = 4, STATE_LOADED = 5 };
    // Back-end types returned by type().
    enum Type { TYPE_VLC = 1, TYPE_GSTREAMER = 2 };

    virtual ~Player() = default;

    // True while the recording plays.
    virtual bool isPlaying() = 0;
    // Reports STATE_LOADING, then opens the file (UTF-8 path); true when the engine accepted it.
    // STATE_LOADED follows when the recording is ready; mediaError() when it cannot be decoded.
    virtual bool load(const char* utf8Path) = 0;
    // Whether the engine finds something to play in the file (UTF-8 path), asked before a load so that
    // a file it refuses leaves the loaded recording alone. Looks at the file without touching the
    // player; blocks for at most kProbeTimeoutMs and answers true when the engine cannot tell in time.
    virtual bool canPlay(const char* utf8Path) = 0;
    static constexpr int kProbeTimeoutMs = 3000;
    virtual void pause() = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    // Moves the position (ms), then reports timeChanged.
    virtual void seek(int ms) = 0;
    // Current position in ms.
    virtual int position() = 0;
    // Length of the loaded recording in ms; 0 while not yet known.
    virtual int length() = 0;
    // Output volume in percent (100 = normal).
    virtual void setVolume(int percent) = 0;
    // Playback rate in percent (100 = normal); the pitch is kept.
    virtual void setRate(int percent) = 0;
    // Picture size in pixels; 0 when there is no picture or its size is not known yet.
    virtual int videoHeight() = 0;
    virtual int videoWidth() = 0;
    virtual bool hasVideo() = 0;
    virtual int type() = 0;
    // True when libVLC runs from the program's own "plugins" folder; false for every other engine.
    virtual bool isInternal() = 0;

    // Factories: the caller owns the result. The handler becomes the one process-wide handler only after
    // the back end is built, so nothing reported during construction reaches a handler being replaced.
    // videoWindow: the window the picture is drawn into (the media window's video panel), or null.
    static Player* createVlcPlayer(MediaEventHandler* handler, wxWindow* videoWindow);
    static Player* createGstPlayer(MediaEventHandler* handler, wxWindow* videoWindow);

    // The process-wide handler that every back end reports to; null until a factory ran.
    static MediaEventHandler* eventHandler();
    static void setEventHandler(MediaEventHandler* handler);

    // Null outputs, for tests and machines without sound: back ends created afterwards play their sound
    // to no device (libVLC's dummy audio output, a GStreamer fake sink) and, with null video, decode no
    // picture for the screen. Off by default: the system's default outputs are used. The environment
    // variable VELLORO_NULL_AUDIO=1 switches null sound on at start.
    static void setNullOutput(bool on);  // sound and picture
    static void setNullVideo(bool on);
    static bool nullAudio();
    static bool nullVideo();
};

// True when the path (UTF-8) names a regular file this process may read: what a back end checks before
// it loads a recording.
bool isReadableFile(const char* path);

// Native X11 window id of a window's drawing area, 0 when it has none (not realised, or not on X11).
unsigned long nativeWindowId(wxWindow* window);

}  // namespace lv::player
