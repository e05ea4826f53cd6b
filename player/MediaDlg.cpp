/*
 * Holds the media window: a frame whose black panel receives the video of one Player back end,
 * either VLC or GStreamer. The back end is chosen per file extension and preference, and it is
 * replaced only when a file needs the other engine. The back end reports to this window through
 * lengthChanged, timeChanged, stateChanged, endReached and mediaError. Each report is turned into
 * a wxCommandEvent and queued to the parent, so the main window learns of it later from the event
 * loop. The mode_ field records the last user action: play, pause, skip back, skip forward or set
 * position. It drives the rewind on resume and the growing skip step. Only VLC needs the tick
 * timer, and MP3s on VLC also get a repeating prime task.
 */
#include "player/MediaDlg.h"

#include "core/Images.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "player/GstPlayer.h"
#include "player/MediaLibs.h"
#include "player/VlcPlayer.h"

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

using lv::player::GstPlayer;
using lv::player::Player;
using lv::player::VlcPlayer;

// Updated whenever the back end is chosen or replaced, so it always names the engine of the
// current player.
int activeBackendType = Player::TYPE_VLC;

namespace {

// Extensions of audio-only formats: their window stays hidden.
const char* const kAudioExtensions[] = {
    ".3ga", ".669", ".a52", ".aac", ".ac3", ".adt", ".adts", ".aif", ".aifc", ".aiff", ".amr",
    ".aob", ".ape", ".asf", ".awb", ".caf", ".dts", ".flac", ".it",  ".kar", ".m4a", ".m4b",
    ".m4p", ".m5p", ".mid", ".mka", ".mlp", ".mod", ".mpa", ".mp1", ".mp2", ".mp3", ".mpc",
    ".mpga", ".mus", ".oga", ".ogg", ".oma", ".opus", ".qcp", ".ra", ".rmi", ".s3m", ".sid",
    ".spx", ".thd", ".tta", ".voc", ".vqf", ".w64", ".wav", ".wma", ".xa",  ".wv",  ".xm"};

// Skips closer together than this are taken as one (a key that bounces, a pedal that chatters).
constexpr double kSkipDebounceMs = 27.0;

// The steady clock is used so that changes to the wall clock cannot upset the skip debounce.
int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A preference as an integer; the registered default when the store or the key is missing.
int prefInt(const wxString& key, int fallback)
{
    if (!prefsStore || !prefsStore->has(key))
        return fallback;
    return prefsStore->getInt(key);
}

bool prefBool(const wxString& key, bool fallback)
{
    if (!prefsStore || !prefsStore->has(key))
        return fallback;
    return prefsStore->getBool(key);
}

wxString translated(const char* key, const char* english)
{
    wxString text = translationStore ? translationStore->getString(key) : wxString();
    // Falls back to the English text when there is no translation store or the key translates to
    // an empty string.
    return text.empty() ? wxString::FromUTF8(english) : text;
}

}  // namespace

MediaDlg::MediaDlg(wxWindow* parent)
    : parent_(parent), tickTimer_(this, TICK_TIMER_ID), fitTimer_(this, FIT_TIMER_ID),
      lastSkipTimeNs_(steadyNs() - 1000000000)
{
    const bool onTop = prefBool(VIDEO_ON_TOP, true);
    long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER | wxWANTS_CHARS;
    if (onTop)
        style |= wxSTAY_ON_TOP;
    Create(parent, WINDOW_ID, "Velloro Media Player", wxDefaultPosition, wxDefaultSize, style, "frame");
    SetBackgroundColour(*wxBLACK);
    if (images) {
        // The program's logo as the window's 32 x 32 icon.
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(Images::programIcon(32)));
        SetIcon(icon);
    }

    videoPanel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    videoPanel_->SetBackgroundColour(*wxBLACK);

    videoPanel_->SetSize(400, 300);
    videoPanel_->SetMinSize(wxSize(50, 50));
    sizer_ = new wxBoxSizer(wxVERTICAL);
    sizer_->Add(videoPanel_, 1, wxEXPAND, 0);
    SetSizerAndFit(sizer_);

    Bind(wxEVT_SIZE, &MediaDlg::onSize, this);
    Bind(wxEVT_TIMER, &MediaDlg::onTick, this, TICK_TIMER_ID);
    Bind(wxEVT_TIMER, &MediaDlg::onFitTimer, this, FIT_TIMER_ID);
    Bind(wxEVT_CLOSE_WINDOW, &MediaDlg::onClose, this);

    Hide();
    // 5 is none of the modes set later, so the first play() does not count as a resume and does
    // not rewind.
    mode_ = 5;
    placedOnce_ = false;
}

MediaDlg::~MediaDlg()
{
    if (warmUp_.joinable())
        warmUp_.join();
    tickTimer_.Stop();
    fitTimer_.Stop();
    // The scheduler must not call a handler that no longer exists.
    TaskScheduler::instance().removeTask(this, -1);
    // Nothing is reported any more: the receiver of the events may be going away with this window.
    if (Player::eventHandler() == this)
        Player::setEventHandler(nullptr);
    if (player_) {
        player_->stop();
        player_.reset();
    }
}

bool MediaDlg::Show(bool show)
{
    // Only the first showing places the window, 60 pixels in from the parent's top-level window;
    // later shows keep wherever the user moved it.
    if (show && !placedOnce_) {
        if (wxWindow* top = parent_ ? wxGetTopLevelParent(parent_) : nullptr) {
            const wxPoint p = top->GetScreenPosition();
            Move(p.x + 60, p.y + 60);
        }
        placedOnce_ = true;
    }
    return wxFrame::Show(show);
}

void MediaDlg::onClose(wxCloseEvent& event)
{
    // The window has no close box; a close asked by the window manager only hides it.
    if (event.CanVeto()) {
        event.Veto();
        Hide();
        return;
    }
    // A close that cannot be vetoed goes on to the default handling and destroys the window.
    event.Skip();
}

void MediaDlg::onSize(wxSizeEvent& event)
{
    Layout();
    Refresh(true);
    event.Skip();
}

// ---- back end ----

void MediaDlg::warmUpEngines(std::function<void()> ready)
{
    // A second call does nothing, even while the first warm-up is still running, so ready is never
    // called twice.
    if (warmUpDone_)
        return;
    warmUpDone_ = std::make_unique<GuiHandOff<bool>>([this, ready](const bool&) {
        // The join runs on the GUI thread after the worker has posted its result, so the wait is
        // only for the thread to exit.
        warmUp_.join();
        if (ready)
            ready();
    });
    GuiHandOff<bool>* done = warmUpDone_.get();
    warmUp_ = std::thread([done] {
        // The worker thread pays for starting GStreamer, so the GUI thread does not wait on it.
        // The result is not needed, since isAvailable() is called again when a back end is chosen.
        GstPlayer::isAvailable();
        done->post(true);
    });
}

void MediaDlg::chooseBackend()
{
    // -1 clears the cached choice, so chosenBackend() looks at the preference and the libraries
    // again.
    chosenBackendType_ = -1;
    chosenBackend();
}

int MediaDlg::chosenBackend() const
{
    if (chosenBackendType_ >= 0)
        return chosenBackendType_;
    // VLC wins unless the USE_WMP preference is 1 or VLC cannot be found. If GStreamer is not
    // available either, VLC is chosen anyway.
    if (prefInt(USE_WMP, 0) != 1 && VlcPlayer::findVlc())
        chosenBackendType_ = Player::TYPE_VLC;
    else if (GstPlayer::isAvailable())
        chosenBackendType_ = Player::TYPE_GSTREAMER;
    else
        chosenBackendType_ = Player::TYPE_VLC;
    return chosenBackendType_;
}

bool MediaDlg::isVlcAvailable()
{
    return VlcPlayer::findVlc();
}

bool MediaDlg::isWmpAvailable()
{
    return GstPlayer::isAvailable();
}

int MediaDlg::backendTypeForFile(const wxString& extension) const
{
    // Dictation files always go to the second back end.
    if (extension.CmpNoCase("dss") == 0 || extension.CmpNoCase("ds2") == 0)
        return Player::TYPE_GSTREAMER;
    return chosenBackend();
}

Player* MediaDlg::createPlayer(int type)
{
    if (type == Player::TYPE_GSTREAMER)
        return Player::createGstPlayer(this, videoPanel_);
    return Player::createVlcPlayer(this, videoPanel_);
}

void MediaDlg::selectBackendForFile(const wxString& extension)
{
    const int desired = backendTypeForFile(extension);
    // With no player yet, activeBackendType takes the desired type and the check below fails, so a
    // player is created.
    activeBackendType = player_ ? player_->type() : desired;
    if (activeBackendType == desired && player_)
        return;
    tickTimer_.Stop();
    // The old back end is destroyed before the new one is created, so both never hold the video
    // panel at the same time.
    player_.reset();
    player_.reset(createPlayer(desired));
    // Read back from the player rather than taken from desired, so the global reflects the engine
    // that was actually built.
    activeBackendType = player_->type();
}

bool MediaDlg::canPlay(const wxString& path)
{
    const int desired = backendTypeForFile(wxFileName(path).GetExt());
    const std::string utf8 = path.utf8_string();
    if (player_ && player_->type() == desired)
        return player_->canPlay(utf8.c_str());
    // The file needs the other engine: it is built beside the current one and takes over only when it
    // accepts the file, so that a refused file leaves the loaded recording playing on the old one.
    std::unique_ptr<Player> other(createPlayer(desired));
    if (!other->canPlay(utf8.c_str()))
        return false;
    tickTimer_.Stop();
    // Once swapped in here, the loadMedia() that follows finds the type already matching and keeps
    // this player.
    player_ = std::move(other);
    activeBackendType = player_->type();
    return true;
}

wxString MediaDlg::getPlayerName() const
{
    const int type = player_ ? player_->type() : chosenBackend();
    if (type == Player::TYPE_GSTREAMER)
        return "GStreamer";
    if (type == Player::TYPE_VLC)
        return player_ && player_->isInternal() ? "VLC (intern)" : "VLC";
    return wxString();
}

// ---- loading ----

bool MediaDlg::isAudioPath(const wxString& path)
{
    const wxString lower = path.Lower();
    // A case-insensitive suffix match, so "Talk.MP3" counts as audio through ".mp3".
    for (const char* ext : kAudioExtensions) {
        if (lower.EndsWith(ext))
            return true;
    }
    return false;
}

bool MediaDlg::openMedia(const wxString& path, int startMs)
{
    // A file the engine refuses changes nothing: the loaded recording stays, at its place, and the
    // user is told why.
    refused_ = !canPlay(path);
    if (refused_) {
        UserMessages::showMessage(parent_ ? parent_ : this, cannotPlayText(path));
        return false;
    }
    // Audio-only files leave the window hidden. Whether a loaded file really has video is settled
    // later, in onMediaLoaded.
    if (isAudioPath(path)) {
        if (IsShown())
            Hide();
    } else {
        // The picture needs the video panel on the screen; showing realises it at once, so the back end
        // finds its native window without the GUI thread waiting for the window manager.
        Show(true);
    }
    // Kept until the back end reports the load, because a seek can only happen once the recording
    // is ready.
    startPosition_ = startMs;
    return loadMedia(path);
}

bool MediaDlg::loadMedia(const wxString& path)
{
    // Marks that the next onMediaLoaded belongs to this load, so the fitting and the start seek
    // happen once.
    loadPending_ = true;
    fitTimer_.Stop();
    const wxFileName name(path);
    selectBackendForFile(name.GetExt());
    mediaName_ = name.GetFullName();
    // Stops the previous recording before the new one is loaded.
    player_->stop();
    const std::string utf8 = path.utf8_string();
    const bool ok = player_->load(utf8.c_str());
    TaskScheduler* scheduler = &TaskScheduler::instance();
    // Any earlier prime task is removed first, so at most one is scheduled. A new one is added
    // only for an MP3 that VLC accepted.
    scheduler->removeTask(this, PRIME_TASK_ID);
    if (activeBackendType == Player::TYPE_VLC && ok && path.Lower().EndsWith("mp3"))
        scheduler->addTask(PRIME_INTERVAL_MS, this, PRIME_TASK_ID, -1);
    // The main window is told of the file even when the load failed, and mediaPath_ follows right
    // after.
    post(EVT_PLAYER_FILE, 0, 0, path);
    mediaPath_ = path;
    return ok;
}

void MediaDlg::reload()
{
    if (mediaPath_.empty())
        return;
    // Restarts the same file at the current position: loadMedia() leaves startPosition_ alone, and
    // onMediaLoaded seeks to it.
    startPosition_ = player_ ? player_->position() : 0;
    loadMedia(mediaPath_);
}

void MediaDlg::onMediaLoaded()
{
    // The fit and the start seek run only for the first report after a load. Later reports, such
    // as GStreamer's at the end of a recording, only pause and reapply the volume and rate.
    if (loadPending_) {
        loadPending_ = false;
        if (player_ && player_->hasVideo()) {
            // The engine may learn the picture size only once it shows the first picture: try again then.
            if (!fitToVideo()) {
                fitTries_ = 0;
                fitTimer_.Start(FIT_RETRY_MS);
            }
        } else {
            Hide();
        }
        // A seek to the remembered start, clamped by setPosition(). It also sets mode_ to 4, which
        // the pause() below then overwrites with 0.
        setPosition(startPosition_);
        Refresh();
    }
    pause();
    if (player_) {
        // Volume and rate are reapplied from the preferences after each report, with defaults of
        // 100 percent.
        player_->setVolume(prefInt(PLAYER_VOL, 100));
        player_->setRate(prefInt(PLAYER_RATE, 100));
    }
}

bool MediaDlg::fitToVideo()
{
    const int h = player_ ? player_->videoHeight() : 0;
    const int w = player_ ? player_->videoWidth() : 0;
    if (w <= 0 || h <= 0)
        return false;
    // Height over width. A 1920x1200 video on a 1080-pixel screen gives ratio 0.625, so it is
    // shown at 1728x1080; a video shorter than the screen keeps its own size.
    const double ratio = static_cast<double>(h) / w;
    int display = wxDisplay::GetFromWindow(this);
    // When the window is on no display, the first display's height is used.
    if (display == wxNOT_FOUND)
        display = 0;
    const int screenHeight = wxDisplay(static_cast<unsigned>(display)).GetGeometry().height;
    int width = w, height = h;
    if (screenHeight > 0 && screenHeight < h) {
        width = static_cast<int>(screenHeight / ratio);
        height = screenHeight;
    }
    videoPanel_->SetSize(width, height);
    SetClientSize(width, height);
    videoPanel_->Layout();
    Layout();
    return true;
}

void MediaDlg::onFitTimer(wxTimerEvent&)
{
    // Retrying stops when there is no player or no video, when a fit succeeds, or after
    // FIT_RETRIES failures. The count grows only on a failed fit.
    if (!player_ || !player_->hasVideo() || fitToVideo() || ++fitTries_ >= FIT_RETRIES)
        fitTimer_.Stop();
}

// ---- playback ----

void MediaDlg::play()
{
    if (player_ && !player_->isPlaying()) {
        player_->play();
        // Only VLC is polled by the tick timer. For GStreamer the timer is stopped, since that
        // back end reports its own position while playing.
        if (activeBackendType == Player::TYPE_VLC)
            tickTimer_.Start(TICK_INTERVAL_MS);
        else
            tickTimer_.Stop();
        const int seek = prefInt(PLAYER_SEEK, 2000);
        // mode_ 0 means the last action was a pause, so resuming rewinds by PLAYER_SEEK ms (2000
        // by default). A zero or negative setting turns this off, and the debounce in skipBack
        // still applies.
        if (mode_ == 0 && seek > 0)
            skipBack(seek);  // rewind on resume
    }
    // Set even when already playing, so that mode_ reflects the latest request.
    mode_ = 1;
}

void MediaDlg::pause(bool)
{
    mode_ = 0;
    if (player_ && player_->isPlaying()) {
        tickTimer_.Stop();
        player_->pause();
    }
    // The prime task's interval is reset on every pause, even when nothing was playing.
    TaskScheduler::instance().changeInterval(PRIME_INTERVAL_MS, this, PRIME_TASK_ID);
}

void MediaDlg::stop()
{
    if (!player_)
        return;
    if (player_->isPlaying())
        tickTimer_.Stop();
    player_->stop();
}

void MediaDlg::togglePlayPause()
{
    if (player_ && !player_->isPlaying())
        play();
    else
        pause();
}

int MediaDlg::skipFactor(int mode)
{
    // Repeated skips in one direction grow the step after the 20th. The 40th skip in a row moves 2
    // seconds, and the 60th moves 3. Switching direction or any other action starts the count
    // again at 1.
    if (mode_ == mode) {
        ++skipRepeat_;
        return skipRepeat_ >= 20 ? skipRepeat_ / 20 : 1;
    }
    mode_ = mode;
    skipRepeat_ = 1;
    return 1;
}

bool MediaDlg::acceptSkip()
{
    const int64_t now = steadyNs();
    // A skip less than 27 ms after the last accepted one is dropped. A dropped skip does not move
    // the reference time.
    if (static_cast<double>(now - lastSkipTimeNs_) / 1000000.0 < kSkipDebounceMs)
        return false;
    lastSkipTimeNs_ = now;
    return true;
}

void MediaDlg::skipBack(int ms)
{
    if (!player_)
        return;
    const int position = player_->position();
    // VLC refuses to skip back within its first 300 ms; GStreamer refuses only at position 0 or
    // before.
    if (activeBackendType == Player::TYPE_VLC ? position <= 300 : position <= 0)
        return;
    if (!acceptSkip())
        return;
    const int factor = skipFactor(2);
    // A positive ms is used as it stands; otherwise the step is the repeat factor in whole
    // seconds.
    const int delta = ms > 0 ? ms : factor * 1000;
    const int target = std::max(0, player_->position() - delta);
    player_->seek(target);
}

void MediaDlg::skipForward(int ms)
{
    if (!player_)
        return;
    const int length = player_->length();
    if (activeBackendType == Player::TYPE_VLC && length - player_->position() <= 300)
        return;
    if (!acceptSkip())
        return;
    const int factor = skipFactor(3);
    const int delta = ms > 0 ? ms : factor * 1000;
    int target = player_->position() + delta;
    // Only a known length limits the target.
    if (length > 0 && target > length)
        target = length - 10;
    // VLC stays at least 300 ms from the end. With length 60000, position 58500 and a 1000 ms
    // step, the target 59500 is within 2000 ms of the end and becomes 59700; GStreamer keeps
    // 59500.
    if (activeBackendType == Player::TYPE_VLC && length > 0 && length - target < 2000)
        target = length - 300;
    player_->seek(target);
}

void MediaDlg::setPosition(int ms)
{
    mode_ = 4;
    if (!player_)
        return;
    // Negative positions become 0.
    int target = std::max(0, ms);
    const int length = player_->length();
    // While the length is not known yet (0), the target is kept: a restored start position must survive.
    if (length > 0 && target > length)
        target = length - 10;
    player_->seek(target);
    Refresh();
}

void MediaDlg::setVolume(int percent)
{
    if (player_)
        player_->setVolume(percent);
}

void MediaDlg::setRate(int percent)
{
    if (player_)
        player_->setRate(percent);
}

int MediaDlg::getPosition()
{
    return player_ ? player_->position() : 0;
}

int MediaDlg::getLength()
{
    return player_ ? player_->length() : 0;
}

// ---- reports of the back end ----

void MediaDlg::post(wxEventType type, int intValue, long extraLong, const wxString& text)
{
    // Events go to the parent's handler when there is a parent, otherwise to this window's own
    // handler.
    wxEvtHandler* target = parent_ ? parent_->GetEventHandler() : GetEventHandler();
    auto* event = new wxCommandEvent(type, MEDIA_EVENT_ID);
    event->SetInt(intValue);
    event->SetExtraLong(extraLong);
    event->SetString(text);
    // wxQueueEvent takes ownership of the heap event and delivers it later from the event loop, so
    // back-end callbacks never run the main window's handlers directly.
    wxQueueEvent(target, event);
}

void MediaDlg::lengthChanged()
{
    if (!player_)
        return;
    const int length = player_->length();
    // Lengths within 100 ms of the last one posted are ignored: going from 60000 to 60050 sends
    // nothing.
    if (std::abs(knownLength_ - length) > 100) {
        knownLength_ = length;
        post(EVT_PLAYER_LENGTH, 0, length);
    }
}

void MediaDlg::timeChanged()
{
    if (player_)
        post(EVT_PLAYER_TIME, 0, player_->position());
}

void MediaDlg::endReached()
{
    // For VLC the length at the end is recorded without posting it, so the next lengthChanged
    // compares against the final length.
    if (player_ && activeBackendType == Player::TYPE_VLC)
        knownLength_ = player_->length();
    post(EVT_PLAYER_END);
}

void MediaDlg::stateChanged(int state)
{
    post(EVT_PLAYER_STATE, state);
}

void MediaDlg::mediaError()
{
    // The recording cannot be decoded: forget it, tell the main window that nothing plays, and say so.
    const wxString path = mediaPath_;
    tickTimer_.Stop();
    loadPending_ = false;
    mediaPath_.clear();
    mediaName_.clear();
    TaskScheduler::instance().removeTask(this, PRIME_TASK_ID);
    post(EVT_PLAYER_STATE, Player::STATE_STOPPED);
    const wxString text = cannotPlayText(path);
    // Shown from the event loop, after the back end has finished handling the report.
    CallAfter([this, text] { UserMessages::showMessage(parent_ ? parent_ : this, text); });
}

wxString MediaDlg::cannotPlayText(const wxString& path)
{
    wxString text = translated("NO_VALID_MEDIA", "File cannot be played. A relevant codec may be missing on your system. ");
    // Trimming drops the default text's trailing space before the path and any library problems
    // are added.
    text.Trim();
    if (!path.empty())
        text += "\n\n" + path;
    // A playback engine whose library is missing says which.
    const std::string problems = lv::player::mediaLibraryProblems();
    if (!problems.empty())
        text += "\n\n" + wxString::FromUTF8(problems);
    return text;
}

void MediaDlg::onTask(int id)
{
    if (id == PRIME_TASK_ID) {
        if (auto* vlc = dynamic_cast<VlcPlayer*>(player_.get()))
            vlc->prime();  // returns at once; the warm-up ends by itself
    }
    // finishTask is called for every task id, including ones this window does not handle.
    finishTask(id);
}

void MediaDlg::onTick(wxTimerEvent&)
{
    // Driven by the tick timer, which only runs for VLC while playing.
    if (player_)
        post(EVT_PLAYER_TICK, 0, player_->position());
}

void MediaDlg::onWaveformReady(wxCommandEvent& event)
{
    if (activeBackendType == Player::TYPE_VLC) {
        if (auto* vlc = dynamic_cast<VlcPlayer*>(player_.get()))
            vlc->setLengthHint(vlc->length());
    }
    event.Skip();
}
