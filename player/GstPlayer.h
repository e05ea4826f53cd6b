#pragma once
// Playback through GStreamer: a playbin with scaletempo as its audio filter, so that other rates keep the
// pitch. The second back end beside libVLC (type 2).
//
// A load prerolls the recording paused; when it is ready the back end reports the length and then
// STATE_LOADED. The length of a bare frame stream (MP3, AMR) is the count of its frames once known
// (player/ExactLength.h); the engine's estimates, which change while it plays, do not replace it. While it plays, its own 40 ms timer reports the position. At the end of the recording it
// reports STATE_STOPPED and the end and rests paused at the end: it never starts again by itself. A play
// at the end parks the recording just before its end and reports STATE_LOADED, as the VLC back end's
// reload does, so the media window pauses it there.
//
// Bus messages arrive on GStreamer's threads; they are only handed to the GUI thread (ReportSink),
// stamped with the load generation, so messages of an earlier recording are dropped.
#include "player/EngineReport.h"
#include "player/ExactLength.h"
#include "player/Player.h"

#include <wx/timer.h>

#include <atomic>
#include <memory>
#include <string>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace lv::player {

class GstPlayer : public Player {
public:
    explicit GstPlayer(wxWindow* videoWindow);
    ~GstPlayer() override;
    GstPlayer(const GstPlayer&) = delete;
    GstPlayer& operator=(const GstPlayer&) = delete;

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
    int type() override { return TYPE_GSTREAMER; }
    bool isInternal() override { return false; }

    // True when GStreamer starts and has the elements this back end needs (playbin, scaletempo and an
    // audio output).
    static bool isAvailable();
    // GStreamer started (once per process, on first use); false when it cannot start.
    static bool initGst();
    // True when GStreamer has an element factory of that name.
    static bool hasElement(const char* name);

    // Audio output as a GStreamer bin description (e.g. "appsink name=capture" in a test that captures
    // the sound); empty: the system's default output (or a fake sink with null outputs). Applies to back
    // ends created afterwards.
    static void setAudioSinkDescription(const std::string& description);
    // Counts of frame streams finished so far, whatever they found (tests).
    bool lengthCountIdle() const { return lengthScan_->idle(); }
    // The pipeline (playbin), for tests that look at the audio output.
    GstElement* pipeline() const { return playbin_; }

    // Interval of the position reports while playing.
    static constexpr int kPositionIntervalMs = 40;

private:
    enum Kind { K_STATE = 1, K_ASYNC_DONE, K_EOS, K_ERROR, K_DURATION };
    enum class Intent { Pause, Play, Stop };

    static int onBusMessage(GstBus* bus, GstMessage* message, void* data);
    void onReport(const EngineReport& report);
    void report(int state);
    void applySeek(int ms);
    int queryDuration();
    // Takes a new length from the engine and tells the handler when it changed.
    void updateDuration();
    bool videoSize(int& width, int& height);

    GstElement* playbin_ = nullptr;
    wxWindow* videoWindow_ = nullptr;
    std::atomic<unsigned long> windowId_{0};
    std::unique_ptr<ReportSink> sink_;
    wxTimer positionTimer_;

    bool hasMedia_ = false;   // a recording is set (it may still be prerolling)
    bool loading_ = false;    // prerolling after a load; ends with STATE_LOADED
    bool prerolled_ = false;  // seeks and queries are possible
    bool atEnd_ = false;      // reached its end; rests there paused
    bool errorReported_ = false;
    Intent intent_ = Intent::Pause;
    int lastState_ = 0;
    int seekTarget_ = -1;   // position of a seek that has not completed
    int pendingSeek_ = -1;  // seek asked before the preroll finished
    int lastPosition_ = 0;
    int duration_ = 0;
    int exactLength_ = 0;  // of the loaded recording, when it is a frame stream; 0 while not known
    std::unique_ptr<ExactLength> lengthScan_;
    double rate_ = 1.0;
    double volume_ = 1.0;
};

}  // namespace lv::player
