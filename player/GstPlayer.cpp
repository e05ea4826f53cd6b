/*
 * Plays recordings through a GStreamer playbin, with an optional audio-sink description, fakesinks
 * for null output and scaletempo for rate changes. Bus messages are caught by a synchronous
 * handler on GStreamer's threads, which only posts a kind, a value and the current generation to
 * the report sink; onReport then drives the state on the GUI thread. A load bumps the generation,
 * clears the state and goes to PAUSED with loading_ set. ASYNC_DONE ends the preroll, applies any
 * pending seek or rate, and goes on to PLAYING if play was asked for meanwhile. A length from the
 * exact frame scan, once known, takes precedence over the engine's duration, and position() serves
 * a cached value while a seek is in flight, before the preroll and at the end.
 */
#include "player/GstPlayer.h"

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gst/video/videooverlay.h>

#include <algorithm>
#include <climits>
#include <mutex>

namespace lv::player {

namespace {

// The most a playing pipeline's report may stand before the position shown and still be taken for the
// decoder's own unevenness rather than a move.
constexpr int kJitterMs = 100;

// Guards g_audioSinkDescription, which setAudioSinkDescription may write from any thread while a
// constructor reads it.
std::mutex g_sinkMutex;
std::string g_audioSinkDescription;

// GStreamer is initialised once per process; the first outcome, success or failure, is what every
// later call returns.
bool gstReady()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        GError* error = nullptr;
        ready = gst_init_check(nullptr, nullptr, &error);
        if (error)
            g_error_free(error);
    });
    return ready;
}

// Looks the factory up in the registry without building an element, and drops the reference the
// lookup returned.
bool hasFactory(const char* name)
{
    GstElementFactory* f = gst_element_factory_find(name);
    if (!f)
        return false;
    gst_object_unref(f);
    return true;
}

// Truncates toward zero and clamps to 0..INT_MAX, so a negative or enormous time still fits an
// int; 1,999,999 ns gives 1 ms.
int nsToMs(gint64 ns)
{
    const gint64 ms = ns / GST_MSECOND;
    return static_cast<int>(std::clamp<gint64>(ms, 0, INT_MAX));
}

// With sync on, the fakesink takes buffers at the clock's pace, so playback without real output
// still advances in real time.
GstElement* makeFakeSink()
{
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink)
        g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

}  // namespace

// Only players constructed afterwards read the description; existing playbins keep their sink.
void GstPlayer::setAudioSinkDescription(const std::string& description)
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_audioSinkDescription = description;
}

bool GstPlayer::initGst()
{
    return gstReady();
}

bool GstPlayer::hasElement(const char* name)
{
    return hasFactory(name);
}

// The audio sink factory is required only when audio is not routed to a fakesink.
bool GstPlayer::isAvailable()
{
    if (!gstReady() || !hasFactory("playbin") || !hasFactory("scaletempo"))
        return false;
    return Player::nullAudio() || hasFactory("autoaudiosink");
}

// The report sink, timer and length scan are set up before any GStreamer check, so a player
// without a playbin still has them; load() then fails on the null playbin_.
GstPlayer::GstPlayer(wxWindow* videoWindow) : videoWindow_(videoWindow)
{
    sink_ = std::make_unique<ReportSink>([this](const EngineReport& r) { onReport(r); });
    positionTimer_.SetOwner(sink_.get());
    sink_->Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        if (MediaEventHandler* handler = Player::eventHandler())
            handler->timeChanged();
    });
    // lengthChanged fires only when the exact length changes what length() returned before it
    // arrived.
    lengthScan_ = std::make_unique<ExactLength>([this](int ms) {
        const int shown = length();
        exactLength_ = ms;
        MediaEventHandler* handler = Player::eventHandler();
        if (length() != shown && handler)
            handler->lengthChanged();
    });
    if (!gstReady())
        return;
    playbin_ = gst_element_factory_make("playbin", nullptr);
    if (!playbin_)
        return;
    // Takes ownership of the floating reference; the destructor releases it.
    gst_object_ref_sink(playbin_);
    // scaletempo keeps the pitch when the rate changes.
    if (GstElement* tempo = gst_element_factory_make("scaletempo", nullptr))
        g_object_set(playbin_, "audio-filter", tempo, nullptr);

    // The description is copied under the lock so the parse below runs without holding it.
    std::string description;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        description = g_audioSinkDescription;
    }
    GstElement* audioSink = nullptr;
    if (!description.empty()) {
        GError* error = nullptr;
        audioSink = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
        if (error)
            g_error_free(error);
    } else if (Player::nullAudio()) {
        audioSink = makeFakeSink();
    }
    // With no description and real audio, playbin keeps its default sink.
    if (audioSink)
        g_object_set(playbin_, "audio-sink", audioSink, nullptr);
    if (Player::nullVideo()) {
        if (GstElement* videoSink = makeFakeSink())
            g_object_set(playbin_, "video-sink", videoSink, nullptr);
    }

    GstBus* bus = gst_element_get_bus(playbin_);
    // A sync handler runs on the posting thread; returning GST_BUS_DROP means no message ever
    // waits in the bus queue.
    gst_bus_set_sync_handler(bus, reinterpret_cast<GstBusSyncHandler>(&GstPlayer::onBusMessage), this, nullptr);
    gst_object_unref(bus);
}

GstPlayer::~GstPlayer()
{
    // The length scan goes first so its callback cannot reach a player being torn down; the sink
    // goes last because onBusMessage uses it until the handler is removed.
    lengthScan_.reset();
    positionTimer_.Stop();
    if (playbin_) {
        // Going to NULL joins the streaming threads; after it nothing posts to the sink.
        gst_element_set_state(playbin_, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(playbin_);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(playbin_);
        playbin_ = nullptr;
    }
    sink_.reset();
}

// ---- GStreamer threads ----

int GstPlayer::onBusMessage(GstBus*, GstMessage* message, void* data)
{
    // Runs on GStreamer's threads: only hands the values over (and gives the video sink its window).
    auto* self = static_cast<GstPlayer*>(data);
    // Read when the message arrives and posted with it, so the receiver can tell which load a
    // report belongs to.
    const uint64_t gen = self->sink_->generation();
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ELEMENT:
        if (gst_is_video_overlay_prepare_window_handle_message(message)) {
            // windowId_ is atomic because load() writes it on the GUI thread; 0 leaves the video
            // sink to choose its own window.
            if (const unsigned long xid = self->windowId_.load())
                gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(GST_MESSAGE_SRC(message)), xid);
        }
        break;
    case GST_MESSAGE_STATE_CHANGED:
        // Child elements post state changes too; only the playbin's own state counts.
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(self->playbin_)) {
            GstState oldState, newState, pending;
            gst_message_parse_state_changed(message, &oldState, &newState, &pending);
            self->sink_->post(K_STATE, newState, gen);
        }
        break;
    case GST_MESSAGE_ASYNC_DONE:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(self->playbin_))
            self->sink_->post(K_ASYNC_DONE, 0, gen);
        break;
    case GST_MESSAGE_EOS: self->sink_->post(K_EOS, 0, gen); break;
    case GST_MESSAGE_ERROR: self->sink_->post(K_ERROR, 0, gen); break;
    case GST_MESSAGE_DURATION_CHANGED: self->sink_->post(K_DURATION, 0, gen); break;
    default: break;
    }
    // A dropped message belongs to the handler: released here, or every load and seek leaks it.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// ---- GUI thread ----

void GstPlayer::report(int state)
{
    // lastState_ lets onReport skip reporting a state that was already reported.
    lastState_ = state;
    if (MediaEventHandler* handler = Player::eventHandler())
        handler->stateChanged(state);
}

void GstPlayer::onReport(const EngineReport& r)
{
    if (!hasMedia_)
        return;  // the recording was closed; reports of an earlier one never get here
    MediaEventHandler* handler = Player::eventHandler();
    switch (r.kind) {
    // During a load this ends the preroll: a seek made meanwhile, say 5000 ms, is applied, and a
    // rate other than 1.0 alone still triggers a seek to 0 so that the rate takes effect.
    // Otherwise it marks a completed seek.
    case K_ASYNC_DONE:
        if (loading_) {
            loading_ = false;
            prerolled_ = true;
            duration_ = queryDuration();
            if (pendingSeek_ >= 0 || rate_ != 1.0)
                applySeek(std::max(0, pendingSeek_));
            pendingSeek_ = -1;
            if (intent_ == Intent::Play)
                gst_element_set_state(playbin_, GST_STATE_PLAYING);
            if (handler)
                handler->lengthChanged();
            report(STATE_LOADED);
        } else {
            seekTarget_ = -1;  // the last seek has completed
            updateDuration();
        }
        break;
    case K_STATE:
        // The preroll's own PAUSED would otherwise be reported as a pause; the load reports LOADED
        // from ASYNC_DONE instead.
        if (loading_)
            break;  // the preroll of a load
        if (r.value == GST_STATE_PLAYING) {
            if (!positionTimer_.IsRunning())
                positionTimer_.Start(kPositionIntervalMs);
            if (lastState_ != STATE_PLAYING)
                report(STATE_PLAYING);
        } else if (r.value == GST_STATE_PAUSED) {
            positionTimer_.Stop();
            // PAUSED reads as stopped or paused according to intent_; a pause right after LOADED
            // is not reported again.
            if (intent_ == Intent::Stop) {
                if (lastState_ != STATE_STOPPED)
                    report(STATE_STOPPED);
            } else if (intent_ == Intent::Pause && lastState_ != STATE_PAUSED && lastState_ != STATE_LOADED) {
                report(STATE_PAUSED);
            }
        }
        break;
    case K_EOS: {
        positionTimer_.Stop();
        atEnd_ = true;
        intent_ = Intent::Stop;
        gint64 pos = 0;
        // The pipeline's position at the end is preferred, with the known duration as the
        // fallback.
        lastPosition_ = gst_element_query_position(playbin_, GST_FORMAT_TIME, &pos) ? nsToMs(pos) : duration_;
        seekTarget_ = -1;
        // Rest at the end; playback never starts again by itself.
        gst_element_set_state(playbin_, GST_STATE_PAUSED);
        if (lastState_ != STATE_STOPPED)
            report(STATE_STOPPED);
        if (handler)
            handler->endReached();
        break;
    }
    case K_ERROR:
        // Only the first error after a load is handled; load() clears errorReported_.
        if (errorReported_)
            break;
        errorReported_ = true;
        positionTimer_.Stop();
        gst_element_set_state(playbin_, GST_STATE_NULL);
        hasMedia_ = false;
        loading_ = false;
        prerolled_ = false;
        atEnd_ = false;
        intent_ = Intent::Pause;
        if (handler)
            handler->mediaError();
        break;
    case K_DURATION:
        updateDuration();
        break;
    default: break;
    }
}

int GstPlayer::queryDuration()
{
    gint64 d = 0;
    if (playbin_ && gst_element_query_duration(playbin_, GST_FORMAT_TIME, &d) && d > 0)
        return nsToMs(d);
    return 0;
}

void GstPlayer::updateDuration()
{
    // Once the scan has given an exact length, the engine's estimates are ignored.
    if (exactLength_ > 0)
        return;  // the engine's new estimate of a length already counted
    const int d = queryDuration();
    if (d > 0 && d != duration_) {
        duration_ = d;
        if (MediaEventHandler* handler = Player::eventHandler())
            handler->lengthChanged();
    }
}

bool GstPlayer::load(const char* utf8Path)
{
    if (MediaEventHandler* handler = Player::eventHandler())
        handler->stateChanged(STATE_LOADING);
    lastState_ = STATE_LOADING;
    if (!playbin_)
        return false;
    positionTimer_.Stop();
    // Going to NULL joins the old streaming threads; their messages carry the old generation.
    gst_element_set_state(playbin_, GST_STATE_NULL);
    sink_->nextGeneration();
    hasMedia_ = false;
    loading_ = false;
    prerolled_ = false;
    atEnd_ = false;
    errorReported_ = false;
    intent_ = Intent::Pause;
    seekTarget_ = -1;
    pendingSeek_ = -1;
    lastPosition_ = 0;
    duration_ = 0;
    exactLength_ = 0;
    // Any earlier scan is cancelled before a new path is requested, so a late result cannot land
    // on the new recording.
    lengthScan_->cancel();
    // After the reset, a failed load leaves hasMedia_ false, so every control method returns
    // early.
    if (!isReadableFile(utf8Path))
        return false;
    lengthScan_->request(utf8Path);
    gchar* uri = gst_filename_to_uri(utf8Path, nullptr);
    if (!uri)
        return false;
    g_object_set(playbin_, "uri", uri, nullptr);
    g_free(uri);
    // Stored before going to PAUSED, because the video sink asks for its window during the
    // preroll.
    windowId_.store(videoWindow_ && !Player::nullVideo() ? nativeWindowId(videoWindow_) : 0);
    g_object_set(playbin_, "volume", volume_, nullptr);
    hasMedia_ = true;
    loading_ = true;
    // PAUSED normally completes asynchronously; loading_ stays set until ASYNC_DONE.
    if (gst_element_set_state(playbin_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(playbin_, GST_STATE_NULL);
        hasMedia_ = false;
        loading_ = false;
        return false;
    }
    return true;
}

// Discovery runs synchronously for up to kProbeTimeoutMs. When no discoverer can be made or no
// info comes back, the file counts as playable and the load decides.
bool GstPlayer::canPlay(const char* utf8Path)
{
    if (!isReadableFile(utf8Path))
        return false;
    if (!gstReady())
        return false;  // no engine (its library is missing or broken): nothing plays
    gchar* uri = gst_filename_to_uri(utf8Path, nullptr);
    if (!uri)
        return false;
    GError* error = nullptr;
    GstDiscoverer* discoverer = gst_discoverer_new(static_cast<GstClockTime>(kProbeTimeoutMs) * GST_MSECOND, &error);
    bool playable = true;
    if (discoverer) {
        GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri, nullptr);
        if (info) {
            switch (gst_discoverer_info_get_result(info)) {
            case GST_DISCOVERER_OK: {
                GList* audio = gst_discoverer_info_get_audio_streams(info);
                GList* video = gst_discoverer_info_get_video_streams(info);
                // A recording with neither audio nor video streams is not playable, even when
                // discovery succeeds.
                playable = audio != nullptr || video != nullptr;
                gst_discoverer_stream_info_list_free(audio);
                gst_discoverer_stream_info_list_free(video);
                break;
            }
            case GST_DISCOVERER_TIMEOUT:
            case GST_DISCOVERER_BUSY: break;  // the load decides
            default: playable = false; break;  // no decoder, not a recording, unreadable
            }
            gst_discoverer_info_unref(info);
        }
        g_object_unref(discoverer);
    }
    if (error)
        g_error_free(error);
    g_free(uri);
    return playable;
}

bool GstPlayer::isPlaying()
{
    return hasMedia_ && intent_ == Intent::Play && !atEnd_;
}

void GstPlayer::play()
{
    if (!hasMedia_)
        return;
    // Parks 16 ms before the end, so a 60000 ms recording rests at 59984; max keeps a short or
    // unknown length at 0. Playback does not start here.
    if (atEnd_) {
        // As a fresh load would: park just before the end, paused, and report the recording loaded.
        atEnd_ = false;
        intent_ = Intent::Pause;
        applySeek(std::max(0, length() - 16));
        if (MediaEventHandler* handler = Player::eventHandler())
            handler->timeChanged();
        report(STATE_LOADED);
        return;
    }
    intent_ = Intent::Play;
    // During a load only the intent is recorded; ASYNC_DONE starts the playback.
    if (!loading_)
        gst_element_set_state(playbin_, GST_STATE_PLAYING);
}

void GstPlayer::pause()
{
    if (!hasMedia_ || atEnd_)
        return;
    const bool wasPlaying = intent_ == Intent::Play;
    intent_ = Intent::Pause;
    if (loading_)
        return;
    if (wasPlaying) {
        gint64 pos = 0;
        // While a seek is outstanding, lastPosition_ already holds its target, so the pipeline is
        // not asked.
        if (seekTarget_ < 0 && gst_element_query_position(playbin_, GST_FORMAT_TIME, &pos))
            lastPosition_ = nsToMs(pos);
        gst_element_set_state(playbin_, GST_STATE_PAUSED);
    }
}

void GstPlayer::stop()
{
    if (!hasMedia_)
        return;
    const bool wasPlaying = intent_ == Intent::Play && !atEnd_;
    intent_ = Intent::Stop;
    atEnd_ = false;
    positionTimer_.Stop();
    // The pipeline is still prerolling, so the rewind waits in pendingSeek_ until ASYNC_DONE
    // applies it.
    if (loading_) {
        pendingSeek_ = 0;
        lastPosition_ = 0;
    } else {
        gst_element_set_state(playbin_, GST_STATE_PAUSED);
        applySeek(0);
    }
    // Without a change to PAUSED there is no state message to report the stop from.
    if (!wasPlaying && lastState_ != STATE_STOPPED)
        report(STATE_STOPPED);
    if (MediaEventHandler* handler = Player::eventHandler())
        handler->timeChanged();
}

// lastPosition_ is set first so position() shows the target at once. seekTarget_ is set only when
// the seek is accepted, and until ASYNC_DONE it keeps position() on that value. Each seek carries
// rate_, and with no stop position it plays to the end.
void GstPlayer::applySeek(int ms)
{
    lastPosition_ = ms;
    if (gst_element_seek(playbin_, rate_, GST_FORMAT_TIME,
                         static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
                         static_cast<gint64>(ms) * GST_MSECOND, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE))
        seekTarget_ = ms;
}

void GstPlayer::seek(int ms)
{
    if (!hasMedia_)
        return;
    // seek(-5) goes to 0 and seek(90000) on a 60000 ms recording goes to 60000; with the length
    // still 0 there is no upper bound.
    int target = std::max(0, ms);
    const int len = length();
    if (len > 0)
        target = std::min(target, len);
    // A seek after the end leaves the ended state and rests paused.
    if (atEnd_) {
        atEnd_ = false;
        intent_ = Intent::Pause;
    }
    if (!prerolled_) {
        pendingSeek_ = target;
        lastPosition_ = target;
    } else {
        applySeek(target);
    }
    if (MediaEventHandler* handler = Player::eventHandler())
        handler->timeChanged();
}

int GstPlayer::position()
{
    if (!hasMedia_)
        return -1;
    // Before the preroll, during a seek and at the end, the pipeline's answer is not used.
    if (!prerolled_ || seekTarget_ >= 0 || atEnd_)
        return lastPosition_;
    gint64 pos = 0;
    if (gst_element_query_position(playbin_, GST_FORMAT_TIME, &pos)) {
        const int now = nsToMs(pos);
        // While it plays, a decoder that lands a few ms after a seek's target may report a time or two
        // before where it landed: the position shown stays until the sound passes it.
        const bool jitter = intent_ == Intent::Play && now < lastPosition_ && lastPosition_ - now <= kJitterMs;
        if (!jitter)
            lastPosition_ = now;
    }
    return lastPosition_;
}

int GstPlayer::length()
{
    if (!hasMedia_)
        return -1;
    if (exactLength_ > 0)
        return exactLength_;
    // The duration is queried lazily once the preroll has made it available.
    if (duration_ <= 0 && prerolled_)
        duration_ = queryDuration();
    return std::max(0, duration_);
}

void GstPlayer::setVolume(int percent)
{
    // 0..1000 percent becomes a factor of 0.0..10.0; 150 gives 1.5.
    volume_ = std::clamp(percent, 0, 1000) / 100.0;
    if (playbin_)
        g_object_set(playbin_, "volume", volume_, nullptr);
}

void GstPlayer::setRate(int percent)
{
    if (percent <= 0)
        return;
    const double rate = percent / 100.0;
    if (rate == rate_)
        return;
    // Read under the old rate, so the seek below resumes from the place where the recording stood.
    const int pos = position();
    rate_ = rate;
    // A seek to where the recording stands carries the new rate; before the preroll it is applied then.
    if (hasMedia_ && prerolled_ && !atEnd_)
        applySeek(std::max(0, pos));
}

bool GstPlayer::videoSize(int& width, int& height)
{
    width = height = 0;
    if (!playbin_ || !hasMedia_)
        return false;
    gint streams = 0;
    // Only the first video stream, pad index 0, is measured.
    g_object_get(playbin_, "n-video", &streams, nullptr);
    if (streams <= 0)
        return false;
    GstPad* pad = nullptr;
    g_signal_emit_by_name(playbin_, "get-video-pad", 0, &pad);
    if (!pad)
        return false;
    bool ok = false;
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        if (gst_caps_get_size(caps) > 0) {
            const GstStructure* s = gst_caps_get_structure(caps, 0);
            // Both dimensions must be present; otherwise both are reset to 0 below.
            ok = gst_structure_get_int(s, "width", &width) && gst_structure_get_int(s, "height", &height);
        }
        gst_caps_unref(caps);
    }
    gst_object_unref(pad);
    if (!ok)
        width = height = 0;
    return ok;
}

int GstPlayer::videoHeight()
{
    int w, h;
    videoSize(w, h);
    return h;
}

int GstPlayer::videoWidth()
{
    int w, h;
    videoSize(w, h);
    return w;
}

bool GstPlayer::hasVideo()
{
    // Video counts as present only when the first stream's current caps give a positive width and
    // height.
    return videoHeight() > 0 && videoWidth() > 0;
}

}  // namespace lv::player
