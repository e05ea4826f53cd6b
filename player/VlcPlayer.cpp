#include "player/VlcPlayer.h"

#include "core/NumberText.h"

#include <vlc/vlc.h>
#include <wx/filename.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace lv::player {

namespace {

bool g_internalEngine = false;

// Warm-up gives up waiting for the engine after this long (the engine then is paused again all the same).
constexpr int kPrimeTimeoutMs = 5000;

std::vector<const char*> engineArguments()
{
    // The engine's file caching: a large one (60 s) makes it report time 0 for the whole playback of
    // short Ogg Vorbis and Opus recordings and end them on any seek; a short one (its default) keeps a
    // pause right after the start from being reported. Five seconds serve every format.
    std::vector<const char*> args = {"--ignore-config", "--file-caching=5000", "--no-xlib"};
    if (Player::nullAudio())
        args.push_back("--aout=adummy");
    if (Player::nullVideo())
        args.push_back("--no-video");
    if (Player::nullAudio() || Player::nullVideo())
        args.push_back("--quiet");
    return args;
}

libvlc_instance_t* newEngine()
{
    std::vector<const char*> args = engineArguments();
    return libvlc_new(static_cast<int>(args.size()), args.data());
}

std::string programDirectory()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return exe.parent_path().string();
}

// The engine events the back end listens to.
const libvlc_event_type_t kEngineEvents[] = {libvlc_MediaPlayerPaused,        libvlc_MediaPlayerPlaying,
                                             libvlc_MediaPlayerStopped,       libvlc_MediaPlayerEndReached,
                                             libvlc_MediaPlayerTimeChanged,   libvlc_MediaPlayerLengthChanged,
                                             libvlc_MediaPlayerEncounteredError};

}  // namespace

VlcPlayer::VlcPlayer(wxWindow* videoWindow) : videoWindow_(videoWindow)
{
    sink_ = std::make_unique<ReportSink>([this](const EngineReport& r) { onReport(r); });
    primeTimer_.SetOwner(sink_.get());
    volumeTimer_.SetOwner(sink_.get());
    sink_->Bind(wxEVT_TIMER, [this](wxTimerEvent& event) {
        if (event.GetId() == primeTimer_.GetId()) {
            if (priming_)
                endPrime(PrimeEnd::Finish);
        } else if (event.GetId() == volumeTimer_.GetId()) {
            if (!volumePending_ || ++volumeRetries_ > kVolumeRetries)
                volumeTimer_.Stop();
            else
                applyVolume(priming_ ? 0 : volume_);
        }
    });
    lastTickNs_ = steadyNowNs();
    lengthScan_ = std::make_unique<ExactLength>([this](int ms) {
        const int shown = length();
        exactLength_ = ms;
        MediaEventHandler* handler = Player::eventHandler();
        if (length() != shown && handler)
            handler->lengthChanged();
    });

    instance_ = newEngine();
    if (!instance_)
        return;
    mediaPlayer_ = libvlc_media_player_new(instance_);
    if (!mediaPlayer_)
        return;
    eventManager_ = libvlc_media_player_event_manager(mediaPlayer_);
    for (libvlc_event_type_t e : kEngineEvents)
        libvlc_event_attach(eventManager_, e, &VlcPlayer::onEngineEvent, this);
}

VlcPlayer::~VlcPlayer()
{
    lengthScan_.reset();
    primeTimer_.Stop();
    volumeTimer_.Stop();
    priming_ = false;
    if (mediaPlayer_) {
        if (eventManager_) {
            for (libvlc_event_type_t e : kEngineEvents)
                libvlc_event_detach(eventManager_, e, &VlcPlayer::onEngineEvent, this);
        }
        // Stopping joins the engine's input thread; releasing the player ends its remaining threads, so
        // nothing posts to the sink once it is destroyed below.
        libvlc_media_player_stop(mediaPlayer_);
        libvlc_media_player_release(mediaPlayer_);
        mediaPlayer_ = nullptr;
    }
    if (instance_)
        libvlc_release(instance_);
    if (media_)
        libvlc_media_release(media_);
    sink_.reset();
}

// ---- engine threads ----

void VlcPlayer::onEngineEvent(const libvlc_event_t* event, void* data)
{
    // Runs on libVLC's threads (or, for a stop, on the caller's): only hands the values over.
    auto* self = static_cast<VlcPlayer*>(data);
    int kind = 0;
    int64_t value = 0;
    switch (event->type) {
    case libvlc_MediaPlayerPlaying: kind = K_PLAYING; break;
    case libvlc_MediaPlayerPaused: kind = K_PAUSED; break;
    case libvlc_MediaPlayerStopped: kind = K_STOPPED; break;
    case libvlc_MediaPlayerEndReached: kind = K_END; break;
    case libvlc_MediaPlayerEncounteredError: kind = K_ERROR; break;
    case libvlc_MediaPlayerTimeChanged:
        kind = K_TIME;
        value = event->u.media_player_time_changed.new_time;
        break;
    case libvlc_MediaPlayerLengthChanged:
        kind = K_LENGTH;
        value = event->u.media_player_length_changed.new_length;
        break;
    default: return;
    }
    self->sink_->post(kind, value, self->sink_->generation());
}

// ---- GUI thread ----

void VlcPlayer::onReport(const EngineReport& report)
{
    if (volumePending_ && (report.kind == K_PLAYING || report.kind == K_TIME))
        applyVolume(priming_ ? 0 : volume_);
    MediaEventHandler* handler = Player::eventHandler();
    switch (report.kind) {
    case K_PLAYING: {
        if (requested_ == 1)
            requested_ = -1;
        const int state = loadPending_ ? STATE_LOADED : STATE_PLAYING;
        if (loadPending_ && engineLength() <= 0 && libvlc_audio_get_track_count(mediaPlayer_) <= 0 &&
            libvlc_video_get_track_count(mediaPlayer_) <= 0) {
            // The engine opened the file but found nothing in it to play.
            mediaFailed();
            break;
        }
        if (loadPending_ && !priming_) {
            // A load starts the engine; hold it at once, so that it plays nothing before the media window
            // takes over, and a recording reloaded at its end does not run into its end again.
            libvlc_media_player_set_pause(mediaPlayer_, 1);
            request(0);
            applyVolume(volume_);  // a new sound output starts at the engine's own volume
            if (reloadTarget_ >= 0)
                libvlc_media_player_set_time(mediaPlayer_, static_cast<libvlc_time_t>(reloadTarget_));
        }
        reloadTarget_ = -1;
        loadPending_ = false;
        if (handler)
            handler->stateChanged(state);
        if (priming_)
            endPrime(PrimeEnd::Finish);
        break;
    }
    case K_PAUSED:
        if (requested_ == 0)
            requested_ = -1;
        if (handler)
            handler->stateChanged(STATE_PAUSED);
        break;
    case K_STOPPED:
        requested_ = -1;
        if (handler)
            handler->stateChanged(STATE_STOPPED);
        break;
    case K_END:
        requested_ = -1;
        // A file the engine opened but could not decode ends at once, without length or time.
        if (!sawTime_ && engineLength() <= 0) {
            mediaFailed();
            break;
        }
        if (handler)
            handler->endReached();
        break;
    case K_ERROR: mediaFailed(); break;
    case K_TIME: {
        const bool playing = isPlaying();
        if (primeMoved_ && !playing)
            break;  // the engine's place after a warm-up, not the one shown
        {
            std::lock_guard<std::mutex> lock(timeMutex_);
            if (report.stampNs < lastSeekNs_)
                break;  // measured before the last seek
            if (playing && report.stampNs < lastTickNs_)
                break;  // measured before the position was last set (while paused, or at another rate)
            const int reported = clampToInt(report.value);
            const int expected = playing ? runningPositionLocked(report.stampNs) : lastTime_;
            if (seekPending_) {
                // The engine may still report the place of an earlier seek for a while (a play right
                // after a seek): only a time near the latest target belongs to it.
                const bool belongs = std::abs(reported - expected) <= kSeekToleranceMs;
                const bool givenUp = report.stampNs - lastSeekNs_ > kSeekWaitNs;
                if (!belongs && !givenUp)
                    break;
                seekPending_ = false;
            }
            if (playing) {
                // A time that stands still or goes back is no news: the engine did not measure again.
                if (reported <= lastReported_)
                    break;
                lastReported_ = reported;
                takePlayingTimeLocked(reported, report.stampNs);
            } else {
                lastReported_ = reported;
                lastTime_ = reported;
                lastTickNs_ = report.stampNs;
            }
        }
        if (report.value > 0)
            sawTime_ = true;
        // Every fresh time of the engine is passed on, also one the position does not follow at once.
        if (handler)
            handler->timeChanged();
        break;
    }
    case K_LENGTH:
        if (handler)
            handler->lengthChanged();
        break;
    default: break;
    }
}

void VlcPlayer::restartClockLocked(int time)
{
    lastTime_ = time;
    lastTickNs_ = steadyNowNs();
    recentCount_ = 0;
    shownFloor_ = -1;
}

int VlcPlayer::runningPositionLocked(int64_t nowNs) const
{
    const double elapsedMs = static_cast<double>(nowNs - lastTickNs_) / 1000000.0;
    const int running = clampToInt(static_cast<int64_t>(lastTime_ + static_cast<double>(rate_) * elapsedMs));
    return std::max(running, shownFloor_);
}

void VlcPlayer::takePlayingTimeLocked(int reported, int64_t stampNs)
{
    const double elapsedMs = static_cast<double>(stampNs - lastTickNs_) / 1000000.0;
    // Unrounded: a report taken because it equals the rounded-down position would put the position a
    // fraction of a millisecond back, and the millisecond shown with it.
    const double runningExact = lastTime_ + static_cast<double>(rate_) * elapsedMs;
    const int running = clampToInt(static_cast<int64_t>(runningExact));
    // Far behind: the engine is elsewhere than the position shown (more than coarse reporting or a
    // late start explain); the engine is right and the position goes there at once.
    const bool farBehind = reported < running && running - reported > kLagToleranceMs;
    if (farBehind) {
        recentCount_ = 0;
        shownFloor_ = -1;
    }
    // Keep the reports of the last kRecentNs, this one included.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < recentCount_; ++i) {
        if (stampNs - recent_[i].stampNs <= kRecentNs)
            recent_[kept++] = recent_[i];
    }
    if (kept == kRecentReports) {
        std::copy(recent_ + 1, recent_ + kept, recent_);
        --kept;
    }
    recent_[kept++] = TimeReport{reported, stampNs};
    recentCount_ = kept;
    if (farBehind || reported >= runningExact) {
        lastTime_ = reported;
        lastTickNs_ = stampNs;
        return;
    }
    // A little behind: the coarse reporting of an engine on time, unless every recent report lags
    // (the first report after a play or a seek among them: the position ran on from the moment the
    // engine was asked to start, and the engine starts a little later).
    double best = 0;
    for (std::size_t i = 0; i < recentCount_; ++i) {
        const double sinceMs = static_cast<double>(stampNs - recent_[i].stampNs) / 1e6;
        const double at = recent_[i].time + static_cast<double>(rate_) * sinceMs;
        best = std::max(best, at);
    }
    if (best >= runningExact)
        return;
    // The engine runs behind the position shown: follow it, standing still until it catches up.
    shownFloor_ = std::max(shownFloor_, runningPositionLocked(steadyNowNs()));
    lastTime_ = clampToInt(static_cast<int64_t>(best));
    lastTickNs_ = stampNs;
}

void VlcPlayer::mediaFailed()
{
    loadPending_ = false;
    reloadTarget_ = -1;
    requested_ = -1;
    if (errorReported_)
        return;
    errorReported_ = true;
    if (priming_)
        endPrime(PrimeEnd::Abandon);
    if (MediaEventHandler* handler = Player::eventHandler())
        handler->mediaError();
}

bool VlcPlayer::engineIsPlaying() const
{
    if (!mediaPlayer_)
        return false;
    // Opening and buffering (after a seek) lead into playing.
    const libvlc_state_t state = libvlc_media_player_get_state(mediaPlayer_);
    return state == libvlc_Playing || state == libvlc_Buffering || state == libvlc_Opening;
}

bool VlcPlayer::engineEnded() const
{
    return mediaPlayer_ && libvlc_media_player_get_state(mediaPlayer_) == libvlc_Ended;
}

int VlcPlayer::engineLength() const
{
    if (!mediaPlayer_ || !media_)
        return 0;
    return std::max(0, clampToInt(libvlc_media_player_get_length(mediaPlayer_)));
}

bool VlcPlayer::isPlaying()
{
    // A silent warm-up is not playback to the user.
    if (priming_)
        return false;
    // The engine applies play and pause a little later: until it reports the change, the request holds
    // (so a play right after a pause is not lost), unless the engine never answers.
    if (requested_ >= 0 && steadyNowNs() - requestedAtNs_ < kRequestValidNs)
        return requested_ == 1;
    return engineIsPlaying();
}

bool VlcPlayer::startMedia()
{
    media_ = libvlc_media_new_path(instance_, mediaPath_.c_str());
    if (!media_)
        return false;
    libvlc_media_player_set_media(mediaPlayer_, media_);
    if (videoWindow_ && !Player::nullVideo()) {
        if (const unsigned long xid = nativeWindowId(videoWindow_))
            libvlc_media_player_set_xwindow(mediaPlayer_, static_cast<uint32_t>(xid));
    }
    {
        std::lock_guard<std::mutex> lock(timeMutex_);
        restartClockLocked(lastTime_);
    }
    const bool ok = libvlc_media_player_play(mediaPlayer_) == 0;
    if (ok) {
        loadPending_ = true;
        request(1);
    }
    return ok;
}

bool VlcPlayer::load(const char* utf8Path)
{
    endPrime(PrimeEnd::Abandon);
    mediaPath_ = utf8Path ? utf8Path : "";
    if (MediaEventHandler* handler = Player::eventHandler())
        handler->stateChanged(STATE_LOADING);
    if (!mediaPlayer_)
        return false;
    if (media_) {
        // Stopping joins the old input; reports it made until now carry the old generation.
        libvlc_media_player_stop(mediaPlayer_);
        libvlc_media_release(media_);
        media_ = nullptr;
    }
    sink_->nextGeneration();
    primeMoved_ = false;
    loadPending_ = false;
    reloadTarget_ = -1;
    sawTime_ = false;
    errorReported_ = false;
    lengthHint_ = -1;
    exactLength_ = 0;
    lengthScan_->cancel();
    {
        std::lock_guard<std::mutex> lock(timeMutex_);
        restartClockLocked(0);
        lastSeekNs_ = 0;
    }
    if (!isReadableFile(utf8Path))
        return false;
    lengthScan_->request(mediaPath_);
    const bool ok = startMedia();
    lengthHint_ = -1;
    seek(0);
    return ok;
}

bool VlcPlayer::canPlay(const char* utf8Path)
{
    if (!isReadableFile(utf8Path))
        return false;
    if (!instance_)
        return false;  // no engine (its library is missing or broken): nothing plays
    libvlc_media_t* media = libvlc_media_new_path(instance_, utf8Path);
    if (!media)
        return false;
    // The engine's preparser opens the file on a thread of its own: the media player is not involved.
    bool playable = true;
    if (libvlc_media_parse_with_options(media, libvlc_media_parse_local, kProbeTimeoutMs) == 0) {
        const int64_t until = steadyNowNs() + static_cast<int64_t>(kProbeTimeoutMs + 500) * 1000000;
        libvlc_media_parsed_status_t status = libvlc_media_get_parsed_status(media);
        while (status == 0 && steadyNowNs() < until) {
            ::usleep(2000);
            status = libvlc_media_get_parsed_status(media);
        }
        if (status == libvlc_media_parsed_status_failed) {
            playable = false;
        } else if (status == libvlc_media_parsed_status_done) {
            libvlc_media_track_t** tracks = nullptr;
            const unsigned count = libvlc_media_tracks_get(media, &tracks);
            playable = false;
            for (unsigned i = 0; i < count; ++i)
                playable = playable || tracks[i]->i_type == libvlc_track_audio || tracks[i]->i_type == libvlc_track_video;
            if (tracks)
                libvlc_media_tracks_release(tracks, count);
        }
        // Skipped or timed out: the engine could not tell; the load decides.
        if (status == 0)
            libvlc_media_parse_stop(media);
    }
    libvlc_media_release(media);
    return playable;
}

void VlcPlayer::reloadMedia()
{
    libvlc_media_player_stop(mediaPlayer_);
    if (media_) {
        libvlc_media_release(media_);
        media_ = nullptr;
    }
    sink_->nextGeneration();
    loadPending_ = false;
    sawTime_ = false;
    errorReported_ = false;
    startMedia();
}

void VlcPlayer::pause()
{
    if (priming_) {
        endPrime(PrimeEnd::Finish);
        return;
    }
    if (!isPlaying())
        return;
    // Keep the position the user heard last, not the engine's report of up to a few hundred ms ago.
    const int now = position();
    {
        std::lock_guard<std::mutex> lock(timeMutex_);
        restartClockLocked(now);
        lastSeekNs_ = lastTickNs_;
    }
    libvlc_media_player_set_pause(mediaPlayer_, 1);
    request(0);
}

void VlcPlayer::request(int playing)
{
    requested_ = playing;
    requestedAtNs_ = steadyNowNs();
}

void VlcPlayer::play()
{
    if (!mediaPlayer_ || !media_)
        return;
    const int shown = position();
    if (priming_)
        endPrime(PrimeEnd::KeepPlaying);
    {
        // The position runs on from here as soon as the engine is asked to play; its first report
        // tells how much later it really started.
        std::lock_guard<std::mutex> lock(timeMutex_);
        restartClockLocked(shown);
    }
    if (engineEnded())
        seek(length());  // reloads the recording and parks it just before its end
    else if (primeMoved_)
        seekTo(shown);  // back from where the warm-ups left the engine to the place shown
    if (libvlc_media_player_play(mediaPlayer_) == 0)
        request(1);
}

void VlcPlayer::stop()
{
    pause();
    seek(0);
}

void VlcPlayer::seek(int ms)
{
    if (priming_)
        endPrime(PrimeEnd::Abandon);
    seekTo(ms);
    if (MediaEventHandler* handler = Player::eventHandler())
        handler->timeChanged();
}

void VlcPlayer::seekTo(int ms)
{
    primeMoved_ = false;
    const int len = length();
    int t;
    if (ms <= 15)
        t = 16;
    else if (len > 0 && ms >= len - 15)
        t = std::max(0, len - 16);
    else
        t = ms;  // also while the length is not known yet: the target is kept
    if (mediaPlayer_ && media_) {
        if (engineEnded()) {
            // The recording is opened again; it is positioned once the engine holds it (see onReport).
            reloadMedia();
            reloadTarget_ = t;
        } else if (reloadTarget_ >= 0) {
            reloadTarget_ = t;
        } else {
            libvlc_media_player_set_time(mediaPlayer_, static_cast<libvlc_time_t>(t));
        }
    }
    std::lock_guard<std::mutex> lock(timeMutex_);
    restartClockLocked(t);
    lastSeekNs_ = lastTickNs_;
    seekPending_ = true;
    lastReported_ = -1;
}

int VlcPlayer::position()
{
    if (priming_)
        return primePosition_;
    const bool playing = isPlaying();
    std::lock_guard<std::mutex> lock(timeMutex_);
    if (!playing)
        return lastTime_;
    return runningPositionLocked(steadyNowNs());
}

int VlcPlayer::length()
{
    if (exactLength_ > 0 && media_)
        return exactLength_;
    const int len = engineLength();
    if (lengthHint_ == -1)
        return len;
    if (lengthHint_ >= len)
        return lengthHint_;
    lengthHint_ = len;
    return len;
}

void VlcPlayer::setLengthHint(int ms)
{
    lengthHint_ = ms < 0 ? -1 : ms;
}

void VlcPlayer::setVolume(int percent)
{
    volume_ = std::clamp(percent, 0, 200);
    if (priming_)
        return;  // applied when the warm-up ends
    applyVolume(volume_);
}

void VlcPlayer::applyVolume(int percent)
{
    // The engine refuses a volume while it has no audio output yet (just after a load); the volume is
    // then given again as soon as the engine reports playing or a time.
    volumePending_ = mediaPlayer_ && libvlc_audio_set_volume(mediaPlayer_, percent) != 0;
    if (volumePending_ && !volumeTimer_.IsRunning()) {
        volumeRetries_ = 0;
        volumeTimer_.Start(kVolumeRetryMs);
    } else if (!volumePending_) {
        volumeTimer_.Stop();
    }
}

void VlcPlayer::setRate(int percent)
{
    if (percent <= 0)
        return;
    const int now = position();
    {
        std::lock_guard<std::mutex> lock(timeMutex_);
        if (isPlaying())
            restartClockLocked(now);
        rate_ = static_cast<float>(percent) / 100.0f;
    }
    if (mediaPlayer_)
        libvlc_media_player_set_rate(mediaPlayer_, rate_);
}

int VlcPlayer::videoHeight()
{
    unsigned w = 0, h = 0;
    if (!mediaPlayer_ || libvlc_video_get_size(mediaPlayer_, 0, &w, &h) != 0)
        return 0;
    return static_cast<int>(h);
}

int VlcPlayer::videoWidth()
{
    unsigned w = 0, h = 0;
    if (!mediaPlayer_ || libvlc_video_get_size(mediaPlayer_, 0, &w, &h) != 0)
        return 0;
    return static_cast<int>(w);
}

bool VlcPlayer::hasVideo()
{
    return mediaPlayer_ && libvlc_video_get_track(mediaPlayer_) >= 0;
}

bool VlcPlayer::isInternal()
{
    return g_internalEngine;
}

// ---- warm-up ----

void VlcPlayer::prime()
{
    if (!mediaPlayer_ || !media_ || priming_ || isPlaying())
        return;
    if (MediaEventHandler* handler = Player::eventHandler())
        handler->setPriming(true);
    applyVolume(0);
    primePosition_ = position();
    priming_ = true;
    {
        std::lock_guard<std::mutex> lock(timeMutex_);
        restartClockLocked(lastTime_);
    }
    if (engineEnded()) {
        seekTo(length());
    }
    libvlc_media_player_play(mediaPlayer_);
    primeTimer_.StartOnce(kPrimeTimeoutMs);
}

void VlcPlayer::endPrime(PrimeEnd how)
{
    if (!priming_)
        return;
    priming_ = false;
    primeTimer_.Stop();
    if (how != PrimeEnd::KeepPlaying && mediaPlayer_) {
        libvlc_media_player_set_pause(mediaPlayer_, 1);
        request(0);
    }
    if (how == PrimeEnd::Finish) {
        // The engine stays a few milliseconds after the place shown, with what it has read and decoded
        // kept: a seek back here would make it read and decode it all again at every warm-up. The
        // place shown is kept, and the next play starts from it.
        {
            std::lock_guard<std::mutex> lock(timeMutex_);
            restartClockLocked(primePosition_);
            lastSeekNs_ = lastTickNs_;
        }
        primeMoved_ = true;
        if (MediaEventHandler* handler = Player::eventHandler())
            handler->timeChanged();
    } else if (how == PrimeEnd::KeepPlaying) {
        seekTo(primePosition_);
        if (MediaEventHandler* handler = Player::eventHandler())
            handler->timeChanged();
    }
    applyVolume(volume_);
}

// ---- finding the engine ----

VlcPlayer::Location VlcPlayer::locate(const std::string& programDir, const char* envPluginPath,
                                      const std::function<bool()>& systemUsable)
{
    Location loc;
    if (!programDir.empty()) {
        std::error_code ec;
        const fs::path plugins = fs::path(programDir) / "plugins";
        if (fs::is_directory(plugins, ec)) {
            loc.found = true;
            loc.internal = true;
            loc.pluginPath = plugins.string();
            return loc;
        }
    }
    if (envPluginPath) {
        loc.found = true;
        return loc;
    }
    loc.found = systemUsable && systemUsable();
    return loc;
}

bool VlcPlayer::findVlc()
{
    static std::once_flag once;
    static bool systemUsable = false;
    const Location loc = locate(programDirectory(), std::getenv("VLC_PLUGIN_PATH"), [] {
        std::call_once(once, [] {
            libvlc_instance_t* probe = newEngine();
            systemUsable = probe != nullptr;
            if (probe)
                libvlc_release(probe);
        });
        return systemUsable;
    });
    if (loc.internal) {
        g_internalEngine = true;
        ::setenv("VLC_PLUGIN_PATH", loc.pluginPath.c_str(), 1);
    }
    return loc.found;
}

}  // namespace lv::player
