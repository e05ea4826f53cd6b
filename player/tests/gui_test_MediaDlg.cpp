// The media window with both real back ends: loading, the events it posts, rewind on resume, skips,
// clamping, the end of the recording, undecodable files, the warm-up task.
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Stores.h"
#include "core/TaskScheduler.h"
#include "core/UserMessages.h"
#include "player/GstPlayer.h"
#include "player/MediaDlg.h"
#include "player/VlcPlayer.h"
#include "player/tests/PlayerTestSupport.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/thread.h>

#include <memory>

using lv::player::GstPlayer;
using lv::player::Player;
using lv::player::VlcPlayer;
using namespace velloro::test;

namespace {

constexpr int kWait = 20000;

// What the main window does with the media window's events, and a record of them.
class TestMain : public wxFrame {
public:
    struct Received {
        wxEventType type;
        int id;
        int intValue;
        long extraLong;
        wxString text;
        bool onMainThread;
    };

    TestMain() : wxFrame(nullptr, wxID_ANY, "test main")
    {
        content = new wxPanel(this, wxID_ANY);
        for (const wxEventTypeTag<wxCommandEvent>* t : {&EVT_PLAYER_FILE, &EVT_PLAYER_END, &EVT_PLAYER_TIME,
                                                         &EVT_PLAYER_TICK, &EVT_PLAYER_LENGTH, &EVT_PLAYER_STATE})
            Bind(*t, &TestMain::onPlayerEvent, this);
    }

    void onPlayerEvent(wxCommandEvent& e)
    {
        received.push_back({e.GetEventType(), e.GetId(), e.GetInt(), e.GetExtraLong(), e.GetString(), wxThread::IsMain()});
        if (!media)
            return;
        if (e.GetEventType() == EVT_PLAYER_STATE && e.GetInt() == Player::STATE_LOADED) {
            media->onMediaLoaded();
            media->setVolume(prefsStore->getInt(PLAYER_VOL));
            media->setRate(prefsStore->getInt(PLAYER_RATE));
        } else if (e.GetEventType() == EVT_PLAYER_END) {
            media->play();
        }
    }

    int count(wxEventType type, int intValue = -1) const
    {
        int n = 0;
        for (const Received& r : received)
            n += r.type == type && (intValue < 0 || r.intValue == intValue) ? 1 : 0;
        return n;
    }

    wxPanel* content = nullptr;
    MediaDlg* media = nullptr;
    std::vector<Received> received;
};

struct BackendParam {
    bool useSecond;
    const char* name;
};

class MediaDlgTest : public ::testing::TestWithParam<BackendParam> {
protected:
    void SetUp() override
    {
        Player::setNullOutput(true);
        if (GetParam().useSecond && !GstPlayer::isAvailable()) {
            GTEST_SKIP() << "GStreamer is not usable here";
        }
        stores.emplace(velloro::test::ScopedStores::PREFS);
        prefs = &stores->prefs();
        prefs->setDefault(PLAYER_SEEK, "2000", true);
        prefs->setDefault(PLAYER_VOL, "100", true);
        prefs->setDefault(PLAYER_RATE, "100", true);
        prefs->setDefault(VIDEO_ON_TOP, "1", true);
        prefs->setDefault(USE_WMP, GetParam().useSecond ? "1" : "0", true);
        main = new TestMain();
        main->Show();
        media = new MediaDlg(main->content);
        main->media = media;
        UserMessages::Handlers handlers;
        handlers.show = [this](wxWindow*, const wxString& text, const wxString&) { messages.push_back(text); };
        UserMessages::install(handlers);
    }
    void TearDown() override
    {
        UserMessages::reset();
        if (main) {
            main->media = nullptr;
            media->Destroy();
            destroyAndWait(main);
        }
        prefs = nullptr;
        stores.reset();
    }
    int expectedType() const { return GetParam().useSecond ? Player::TYPE_GSTREAMER : Player::TYPE_VLC; }
    bool vlc() const { return expectedType() == Player::TYPE_VLC; }

    // Opens a recording and waits until the main window's reaction to the loaded state paused it.
    void openAndWait(const std::string& file, int startMs)
    {
        ASSERT_FALSE(file.empty()) << "reference recordings could not be made";
        const int loadedBefore = main->count(EVT_PLAYER_STATE, Player::STATE_LOADED);
        ASSERT_TRUE(media->openMedia(wxString::FromUTF8(file), startMs));
        ASSERT_TRUE(waitUntil([&] { return main->count(EVT_PLAYER_STATE, Player::STATE_LOADED) > loadedBefore; }, kWait,
                              "loaded: " + file));
        ASSERT_TRUE(waitUntil([&] { return media->getLength() > 0 && !media->player()->isPlaying(); }, kWait,
                              "a length and resting paused: " + file));
        if (vlc()) {
            // libVLC played until the pause; let the pause arrive.
            ASSERT_TRUE(waitUntil([&] { return main->count(EVT_PLAYER_STATE, Player::STATE_PAUSED) > 0; }, kWait,
                                  "the engine reports the pause: " + file));
        }
    }
    // Pauses the playing recording and waits until the engine reports the pause.
    void pauseAndWait()
    {
        const int before = main->count(EVT_PLAYER_STATE, Player::STATE_PAUSED);
        media->pause();
        ASSERT_TRUE(waitUntil([&] { return main->count(EVT_PLAYER_STATE, Player::STATE_PAUSED) > before; }, kWait,
                              "the engine reports the pause"));
        drain();
    }
    // Waits long enough that the next skip is not taken for a repeat of the last one (the time itself is
    // what the media window tells repeats by).
    void pastDebounce()
    {
        const int64_t until = steadyMs() + 30;
        runLoopUntil([&] { return steadyMs() >= until; }, 1000);
    }

    std::optional<velloro::test::ScopedStores> stores;
    Preferences* prefs = nullptr;
    TestMain* main = nullptr;
    MediaDlg* media = nullptr;
    std::vector<wxString> messages;
};

TEST_P(MediaDlgTest, OpeningPostsFileStatesAndLengthOnTheGuiThreadWithId202)
{
    const std::string file = mediaFile("speech.wav");
    openAndWait(file, 0);
    ASSERT_NE(nullptr, media->player());
    EXPECT_EQ(expectedType(), media->player()->type());
    EXPECT_EQ(expectedType(), activeBackendType);
    EXPECT_EQ(vlc() ? wxString("VLC") : wxString("GStreamer"), media->getPlayerName());
    EXPECT_EQ(wxString::FromUTF8(file), media->getMediaPath());
    EXPECT_EQ("speech.wav", media->getMediaName());
    EXPECT_TRUE(media->hasMedia());
    EXPECT_FALSE(media->IsShown()) << "audio keeps the video window hidden";
    ASSERT_TRUE(waitUntil([&] { return main->count(EVT_PLAYER_LENGTH) > 0; }, kWait, "the length is announced"));

    ASSERT_FALSE(main->received.empty());
    for (const TestMain::Received& r : main->received) {
        EXPECT_EQ(MEDIA_EVENT_ID, r.id);
        EXPECT_TRUE(r.onMainThread);
    }
    EXPECT_EQ(1, main->count(EVT_PLAYER_FILE));
    for (const TestMain::Received& r : main->received) {
        if (r.type == EVT_PLAYER_FILE) {
            EXPECT_EQ(wxString::FromUTF8(file), r.text);
        }
        if (r.type == EVT_PLAYER_LENGTH) {
            EXPECT_NEAR(12600, r.extraLong, 300);
        }
    }
    EXPECT_EQ(1, main->count(EVT_PLAYER_STATE, Player::STATE_LOADING));
    EXPECT_EQ(1, main->count(EVT_PLAYER_STATE, Player::STATE_LOADED));
    EXPECT_EQ(0, media->mode()) << "the loaded recording rests paused";

    // A second recording of nearly the same length announces no new length.
    const int lengths = main->count(EVT_PLAYER_LENGTH);
    openAndWait(mediaFile("speech.ogg"), 0);
    holdsFor([&] { return main->count(EVT_PLAYER_LENGTH) == lengths; }, 300, "no new length is announced");
    EXPECT_EQ(2, main->count(EVT_PLAYER_FILE));
}

TEST_P(MediaDlgTest, StartPositionIsRestoredAndPlayRewindsByTheSetInterval)
{
    openAndWait(mediaFile("speech.wav"), 6000);
    EXPECT_NEAR(6000, media->getPosition(), 20);
    EXPECT_FALSE(media->player()->isPlaying());

    // The first play after opening rewinds by PLAYER_SEEK.
    media->play();
    EXPECT_NEAR(4000, media->getPosition(), 60);
    EXPECT_EQ(1, media->mode());
    ASSERT_TRUE(waitUntil([&] { return media->getPosition() >= 4600; }, kWait, "played on from 4 s"));
    pauseAndWait();
    EXPECT_EQ(0, media->mode());
    const int pausedAt = media->getPosition();

    // Resume rewinds again, by the interval set now.
    prefs->setString(PLAYER_SEEK, "1500");
    pastDebounce();
    media->play();
    EXPECT_NEAR(pausedAt - 1500, media->getPosition(), 60);
    ASSERT_TRUE(waitUntil([&] { return media->getPosition() >= pausedAt; }, kWait, "played on to the paused place"));

    // Positioning between pause and play suppresses the rewind.
    pauseAndWait();
    media->setPosition(3000);
    media->play();
    EXPECT_NEAR(3000, media->getPosition(), 60);
    media->pause();
}

TEST_P(MediaDlgTest, SkipsAccelerateAfterTwentyRepeatsAndStartAgainInTheOtherDirection)
{
    TempDir dir;
    const std::string longFile = dir.file("minute.wav");
    ASSERT_TRUE(writeWav(longFile, 60.0, 8000, 300.0, 0.2));
    openAndWait(longFile, 55000);
    ASSERT_NEAR(60000, media->getLength(), 100);

    // Forty skips back, 30 ms apart: 1 s each for the first 39, 2 s on the 40th.
    std::vector<int> steps;
    for (int i = 0; i < 40; ++i) {
        pastDebounce();
        const int before = media->getPosition();
        media->skipBack(0);
        steps.push_back(before - media->getPosition());
    }
    for (int i = 0; i < 39; ++i)
        EXPECT_NEAR(1000, steps[i], 30) << "skip " << i + 1;
    EXPECT_NEAR(2000, steps[39], 30) << "skip 40";
    EXPECT_EQ(2, media->mode());

    // A skip the other way starts at one second again.
    pastDebounce();
    int before = media->getPosition();
    media->skipForward(0);
    EXPECT_NEAR(1000, media->getPosition() - before, 30);
    EXPECT_EQ(3, media->mode());

    // A skip right after another one is taken for the same press and ignored.
    before = media->getPosition();
    media->skipForward(0);
    EXPECT_EQ(before, media->getPosition());

    // An amount skips exactly that amount.
    pastDebounce();
    before = media->getPosition();
    media->skipBack(2500);
    EXPECT_NEAR(2500, before - media->getPosition(), 30);
}

TEST_P(MediaDlgTest, SkipsAndPositionsAreClampedToTheRecording)
{
    openAndWait(mediaFile("speech.wav"), 0);
    const int len = media->getLength();
    // Backwards: never before the start; at the very start nothing happens.
    media->setPosition(vlc() ? 301 : 200);
    pastDebounce();
    media->skipBack(0);
    EXPECT_LE(media->getPosition(), 16);
    media->setPosition(vlc() ? 250 : 0);
    const int atStart = media->getPosition();
    pastDebounce();
    media->skipBack(0);
    EXPECT_EQ(atStart, media->getPosition());

    // Forwards: never beyond the end (libVLC stays 300 ms before it).
    media->setPosition(len - 500);
    pastDebounce();
    media->skipForward(0);
    EXPECT_NEAR(vlc() ? len - 300 : len - 10, media->getPosition(), 5);
    if (vlc()) {
        media->setPosition(len - 250);
        const int nearEnd = media->getPosition();
        pastDebounce();
        media->skipForward(0);
        EXPECT_EQ(nearEnd, media->getPosition());
    }

    // Positions: below 0 gives the start, beyond the end just before the end.
    media->setPosition(-5);
    EXPECT_LE(media->getPosition(), 16);
    EXPECT_EQ(4, media->mode());
    media->setPosition(len + 1);
    EXPECT_NEAR(vlc() ? len - 16 : len - 10, media->getPosition(), 2);
    media->setPosition(len);
    EXPECT_NEAR(vlc() ? len - 16 : len, media->getPosition(), 2);

    // The jump dialog reaches the same operations through its own interface.
    MediaJumpTarget* jump = media;
    jump->jumpToPosition(5000);
    EXPECT_EQ(5000, media->getPosition());
    pastDebounce();
    jump->jumpBack(1500);
    EXPECT_EQ(3500, media->getPosition());
    pastDebounce();
    jump->jumpForward(0);
    EXPECT_EQ(4500, media->getPosition());
}

TEST_P(MediaDlgTest, AtTheEndTheRecordingRestsPausedJustBeforeItsEnd)
{
    openAndWait(mediaFile("speech.wav"), 0);
    const int len = media->getLength();
    media->setPosition(len - 2500);
    media->play();
    ASSERT_TRUE(waitUntil([&] { return main->count(EVT_PLAYER_END) > 0; }, kWait, "the end is reported"));
    // The main window answered the end with play: the recording comes back loaded and is paused.
    ASSERT_TRUE(waitUntil([&] { return main->count(EVT_PLAYER_STATE, Player::STATE_LOADED) >= 2; }, kWait,
                          "loaded again after the end"));
    holdsFor([&] { return !media->player()->isPlaying() && main->count(EVT_PLAYER_END) == 1; }, 1500,
             "playback started again by itself");
    EXPECT_NEAR(len - 16, media->getPosition(), 40);
    EXPECT_EQ(0, media->mode());
    EXPECT_TRUE(media->hasMedia());

    // The next play resumes there after the usual rewind.
    media->play();
    EXPECT_NEAR(len - 16 - 2000, media->getPosition(), 60);
    ASSERT_TRUE(waitUntil([&] { return main->count(EVT_PLAYER_END) >= 2; }, kWait, "the end is reported again"));
}

TEST_P(MediaDlgTest, AnUndecodableRecordingGivesAClearMessageAndTheProgramGoesOn)
{
    const std::string bad = mediaFile("notmedia.mp3");
    ASSERT_FALSE(bad.empty());
    // The engine refuses it before anything is unloaded: the open fails and says why.
    EXPECT_FALSE(media->openMedia(wxString::FromUTF8(bad), 0));
    EXPECT_TRUE(media->wasRefused());
    ASSERT_TRUE(waitUntil([&] { return !messages.empty(); }, kWait, "a message"));
    holdsFor([&] { return messages.size() == 1; }, 300, "one message only");
    ASSERT_EQ(1u, messages.size());
    EXPECT_TRUE(messages[0].Contains("cannot be played")) << messages[0];
    EXPECT_TRUE(messages[0].Contains("notmedia.mp3")) << messages[0];
    EXPECT_FALSE(media->hasMedia());
    EXPECT_EQ(main->count(EVT_PLAYER_FILE), 0);
    EXPECT_FALSE(TaskScheduler::instance().hasTask(media, MediaDlg::PRIME_TASK_ID));

    // Another recording opens and plays.
    openAndWait(mediaFile("speech.wav"), 1000);
    media->play();
    ASSERT_TRUE(waitUntil([&] { return media->getPosition() > 1500; }, kWait, "plays on from 1 s"));
    EXPECT_EQ(1u, messages.size());
}

TEST_P(MediaDlgTest, PositionReportsWhilePlaying)
{
    openAndWait(mediaFile("speech.wav"), 0);
    const int ticksBefore = main->count(EVT_PLAYER_TICK);
    const int timesBefore = main->count(EVT_PLAYER_TIME);
    media->play();
    const int64_t t0 = steadyMs();
    ASSERT_TRUE(runLoopUntil([&] { return steadyMs() - t0 >= 1500; }, kWait));
    media->pause();
    if (vlc()) {
        // The media window's tick, every 100 ms.
        EXPECT_GE(main->count(EVT_PLAYER_TICK) - ticksBefore, 8);
    } else {
        // The back end's own position reports, every 40 ms; no tick.
        EXPECT_EQ(ticksBefore, main->count(EVT_PLAYER_TICK));
        EXPECT_GE(main->count(EVT_PLAYER_TIME) - timesBefore, 20);
    }
    // Every reported position lies within the recording and they grow while playing.
    long last = -1;
    for (const TestMain::Received& r : main->received) {
        if (r.type == EVT_PLAYER_TICK) {
            EXPECT_GE(r.extraLong, last - 5);
            last = r.extraLong;
        }
    }
}

TEST_P(MediaDlgTest, WarmUpTaskOnlyForMp3WithLibVlcAndItNeverBlocks)
{
    TaskScheduler* scheduler = &TaskScheduler::instance();
    openAndWait(mediaFile("speech.wav"), 0);
    EXPECT_FALSE(scheduler->hasTask(media, MediaDlg::PRIME_TASK_ID));
    openAndWait(mediaFile("speech.mp3"), 3000);
    EXPECT_EQ(vlc(), scheduler->hasTask(media, MediaDlg::PRIME_TASK_ID));
    if (!vlc())
        return;
    // The task returns while the warm-up still runs (how quickly: bench/bench_Player.cpp).
    const int pausesBefore = main->count(EVT_PLAYER_STATE, Player::STATE_PAUSED);
    media->onTask(MediaDlg::PRIME_TASK_ID);
    EXPECT_TRUE(media->isPriming());
    EXPECT_FALSE(media->player()->isPlaying()) << "a warm-up is not playback";
    EXPECT_NEAR(3000, media->getPosition(), 20);
    auto* vlcPlayer = dynamic_cast<VlcPlayer*>(media->player());
    ASSERT_NE(nullptr, vlcPlayer);
    ASSERT_TRUE(waitUntil([&] { return !vlcPlayer->isPriming(); }, kWait, "the warm-up ends"));
    ASSERT_TRUE(waitUntil([&] { return main->count(EVT_PLAYER_STATE, Player::STATE_PAUSED) > pausesBefore; }, kWait,
                          "the engine reports the pause after the warm-up"));
    drain();
    EXPECT_FALSE(media->player()->isPlaying());
    EXPECT_NEAR(3000, media->getPosition(), 40);
    // The next load removes the task.
    openAndWait(mediaFile("speech.wav"), 0);
    EXPECT_FALSE(scheduler->hasTask(media, MediaDlg::PRIME_TASK_ID));

    // A media window that goes away takes its task with it: the scheduler never calls a dead handler.
    openAndWait(mediaFile("speech.mp3"), 0);
    ASSERT_TRUE(scheduler->hasTask(media, MediaDlg::PRIME_TASK_ID));
    MediaDlg* gone = media;
    main->media = nullptr;
    delete gone;
    EXPECT_FALSE(scheduler->hasTask(gone, -1));
    EXPECT_EQ(nullptr, Player::eventHandler());
    media = new MediaDlg(main->content);
    main->media = media;
}

TEST_P(MediaDlgTest, DictationFilesGoToTheSecondBackEndAndVideoShowsTheWindow)
{
    if (!GstPlayer::isAvailable())
        GTEST_SKIP();
    TempDir dir;
    // A recording under a dictation name (the second back end finds what it holds by its content).
    const std::string dss = dir.file("memo.DSS");
    ASSERT_TRUE(writeFile(dss, readFile(mediaFile("speech.wav"))));
    EXPECT_TRUE(media->openMedia(wxString::FromUTF8(dss), 0));
    ASSERT_NE(nullptr, media->player());
    EXPECT_EQ(Player::TYPE_GSTREAMER, media->player()->type());
    EXPECT_EQ(Player::TYPE_GSTREAMER, activeBackendType);
    ASSERT_TRUE(waitUntil([&] { return main->count(EVT_PLAYER_STATE, Player::STATE_LOADED) > 0; }, kWait,
                          "the dictation file loaded"));
    const int loaded = main->count(EVT_PLAYER_STATE, Player::STATE_LOADED);

    // A video file shows the window; the back end chosen in the settings plays it.
    media->openMedia(wxString::FromUTF8(mediaFile("video.mp4")), 0);
    EXPECT_TRUE(media->IsShown());
    EXPECT_EQ(expectedType(), media->player()->type());
    ASSERT_TRUE(waitUntil([&] { return main->count(EVT_PLAYER_STATE, Player::STATE_LOADED) > loaded; }, kWait,
                          "the video loaded"));
    EXPECT_TRUE(messages.empty());
}

// Share of the sampled pixels of the window's drawing area that are not black.
double colouredShare(wxWindow* window)
{
    GdkWindow* gdkWindow = window->GTKGetDrawingWindow();
    const wxSize size = window->GetClientSize();
    if (!gdkWindow || size.x < 8 || size.y < 8)
        return 0;
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdkWindow, 0, 0, size.x, size.y);
    if (!pixbuf)
        return 0;
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    int coloured = 0, total = 0;
    for (int y = 0; y < size.y; y += 4) {
        for (int x = 0; x < size.x; x += 4) {
            const guchar* p = pixels + y * stride + x * channels;
            ++total;
            coloured += (p[0] > 40 || p[1] > 40 || p[2] > 40) ? 1 : 0;
        }
    }
    g_object_unref(pixbuf);
    return total ? static_cast<double>(coloured) / total : 0;
}

TEST_P(MediaDlgTest, VideoIsDrawnIntoTheVideoPanel)
{
    // A real picture output for this one: the picture must land in the media window.
    Player::setNullVideo(false);
    prefs->setString(VIDEO_ON_TOP, "0");
    const std::string video = mediaFile("video.mp4");
    ASSERT_FALSE(video.empty());
    ASSERT_TRUE(media->openMedia(wxString::FromUTF8(video), 0));
    EXPECT_TRUE(media->IsShown());
    const bool loaded = waitUntil([&] { return main->count(EVT_PLAYER_STATE, Player::STATE_LOADED) > 0; }, kWait,
                                  "the video loaded");
    Player::setNullVideo(true);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(media->IsShown()) << "a recording with a picture keeps the window";
    media->play();
    ASSERT_TRUE(waitUntil([&] { return media->player()->videoWidth() == 320; }, kWait, "the picture's width is known"));
    EXPECT_EQ(240, media->player()->videoHeight());
    EXPECT_TRUE(media->player()->hasVideo());
    EXPECT_TRUE(waitUntil([&] { return colouredShare(media->videoPanel()) > 0.5; }, kWait,
                          "the picture reaches the video panel"));
    EXPECT_TRUE(waitUntil([&] { return media->GetClientSize() == wxSize(320, 240); }, kWait,
                          "the window is fitted to the picture"));
    media->pause();
}

// A video without a sound track (a screen recording, a silent camera) plays like any other.
TEST_P(MediaDlgTest, AVideoWithoutSoundPlays)
{
    TempDir dir;
    const std::string video = dir.file("no sound.mp4");
    const std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25 -t 4 -an "
                            "-pix_fmt yuv420p '" + video + "' >/dev/null 2>&1";
    ASSERT_EQ(0, std::system(cmd.c_str()));
    Player::setNullVideo(false);
    prefs->setString(VIDEO_ON_TOP, "0");
    ASSERT_TRUE(media->openMedia(wxString::FromUTF8(video), 0));
    const bool loaded = waitUntil([&] { return main->count(EVT_PLAYER_STATE, Player::STATE_LOADED) > 0; }, kWait,
                                  "the silent video loaded");
    Player::setNullVideo(true);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(waitUntil([&] { return media->getLength() > 0; }, kWait, "a length"));
    EXPECT_NEAR(4000, media->getLength(), 300);
    media->setPosition(1000);
    media->play();
    EXPECT_TRUE(waitUntil([&] { return media->getPosition() >= 1800; }, kWait, "plays on from 1 s"))
        << media->getPosition();
    media->pause();
    EXPECT_TRUE(messages.empty());
}

TEST_P(MediaDlgTest, WithoutARecordingEverythingIsQuiet)
{
    media->reload();
    media->play();
    EXPECT_EQ(1, media->mode());
    media->pause();
    EXPECT_EQ(0, media->mode());
    media->skipBack(0);
    media->skipForward(0);
    media->setPosition(1000);
    EXPECT_EQ(4, media->mode());
    media->stop();
    EXPECT_EQ(0, media->getPosition());
    EXPECT_EQ(0, media->getLength());
    EXPECT_FALSE(media->hasMedia());
    EXPECT_EQ(nullptr, media->player());
    EXPECT_EQ(vlc() ? wxString("VLC") : wxString("GStreamer"), media->getPlayerName());
    drain();
    EXPECT_TRUE(main->received.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, MediaDlgTest,
                         ::testing::Values(BackendParam{false, "Vlc"}, BackendParam{true, "GStreamer"}),
                         [](const ::testing::TestParamInfo<BackendParam>& info) { return std::string(info.param.name); });

}  // namespace
