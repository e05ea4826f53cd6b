// Both playback back ends with their real engines and real recordings, on the null outputs.
#include "player/GstPlayer.h"
#include "player/Player.h"
#include "player/VlcPlayer.h"
#include "player/tests/PlayerTestSupport.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <memory>

using lv::player::GstPlayer;
using lv::player::Player;
using lv::player::VlcPlayer;
using namespace velloro::test;

namespace {

constexpr int kWait = 20000;  // generous: the machine may be busy

struct BackendParam {
    int type;
    const char* name;
};

class BackendTest : public ::testing::TestWithParam<BackendParam> {
protected:
    void SetUp() override
    {
        Player::setNullOutput(true);
        if (type() == Player::TYPE_GSTREAMER && !GstPlayer::isAvailable()) {
            GTEST_SKIP() << "GStreamer is not usable here";
        }
    }
    void TearDown() override
    {
        player.reset();
        GstPlayer::setAudioSinkDescription("");
    }
    int type() const { return GetParam().type; }

    void make()
    {
        player.reset(type() == Player::TYPE_VLC ? Player::createVlcPlayer(&handler, nullptr)
                                                : Player::createGstPlayer(&handler, nullptr));
        if (auto* vlc = dynamic_cast<VlcPlayer*>(player.get())) {
            ASSERT_TRUE(vlc->engineReady());
        }
    }
    void makeWithCapture()
    {
        if (type() == Player::TYPE_GSTREAMER)
            GstPlayer::setAudioSinkDescription(SoundCapture::gstSinkDescription());
        make();
        if (type() == Player::TYPE_VLC)
            capture.attachVlc(player.get());
        else
            capture.attachGst(player.get());
    }

    // Loads and waits for the loaded state; the media window would pause here, so do the same.
    void loadAndWait(const std::string& file)
    {
        ASSERT_FALSE(file.empty()) << "reference recordings could not be made";
        handler.clear();
        ASSERT_TRUE(player->load(file.c_str()));
        ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_LOADED); }, kWait, "loaded: " + file));
        player->pause();
        ASSERT_TRUE(waitUntil([&] { return player->length() > 0; }, kWait, "a length for " + file));
        // libVLC played until the pause; let its pause arrive before the test goes on.
        if (type() == Player::TYPE_VLC) {
            ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_PAUSED); }, kWait,
                                  "the engine reports the pause after loading " + file));
        }
    }
    void waitPlaying()
    {
        ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_PLAYING); }, kWait, "the engine reports playing"));
    }
    int pauses() const
    {
        const std::vector<int> states = handler.states();
        return static_cast<int>(std::count(states.begin(), states.end(), static_cast<int>(Player::STATE_PAUSED)));
    }
    // Pauses the playing recording and waits until the engine reports the pause: nothing it measured
    // while playing is on the way any more.
    void pauseAndWait()
    {
        const int before = pauses();
        player->pause();
        ASSERT_TRUE(waitUntil([&] { return pauses() > before; }, kWait, "the engine reports the pause"));
        drain();
    }

    RecordingHandler handler;
    SoundCapture capture;
    std::unique_ptr<Player> player;
};

TEST_P(BackendTest, LoadReportsLoadingThenLoadedAndTheLength)
{
    make();
    for (const char* name : {"speech.wav", "speech.mp3", "speech.ogg"}) {
        SCOPED_TRACE(name);
        handler.clear();
        const std::string file = mediaFile(name);
        ASSERT_FALSE(file.empty());
        ASSERT_TRUE(player->load(file.c_str()));
        ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_LOADED); }, kWait, "loaded"));
        player->pause();
        ASSERT_TRUE(waitUntil([&] { return player->length() > 0; }, kWait, "a length"));
        const std::vector<int> states = handler.states();
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(Player::STATE_LOADING, states.front());
        // The spoken text lasts about 12.6 s in every format.
        EXPECT_NEAR(12600, player->length(), 300);
        EXPECT_GE(handler.count("length"), 1);
        EXPECT_TRUE(handler.allOnMainThread()) << "reports must reach the handler on the GUI thread";
        EXPECT_EQ(0, handler.count("error"));
    }
}

// Ogg Vorbis too: libVLC's time of an Ogg recording moves only once a second and runs a few ms behind
// the moment it was asked to play from, which must not silence its reports.
TEST_P(BackendTest, PlaysPausesAndReportsTheMovingPosition)
{
    make();
    for (const char* name : {"speech.wav", "speech.ogg"}) {
        SCOPED_TRACE(name);
        loadAndWait(mediaFile(name));
        player->seek(2000);
        ASSERT_TRUE(waitUntil([&] { return std::abs(player->position() - 2000) <= 20; }, kWait, "at 2 s after the seek"));
        handler.clear();
        player->play();
        waitPlaying();
        EXPECT_TRUE(player->isPlaying());
        const int64_t t0 = steadyMs();
        ASSERT_TRUE(waitUntil([&] { return player->position() >= 3000; }, kWait, "played on to 3 s"));
        EXPECT_GE(steadyMs() - t0, 700) << "one second of the recording should take about a second";
        // libVLC reports its time every few hundred ms (an Ogg recording's time once a second), later on
        // a busy machine; every report is passed on, also one that lags a little behind the position.
        EXPECT_TRUE(velloro::test::waitUntil([&] { return handler.count("time") >= 2; }, kWait,
                                             "positions are reported while playing"));

        handler.clear();
        player->pause();
        EXPECT_FALSE(player->isPlaying());
        ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_PAUSED); }, kWait, "the engine reports the pause"));
        drain();
        const int paused = player->position();
        holdsFor([&] { return std::abs(player->position() - paused) <= 30; }, 500, "the position stands still while paused");
        EXPECT_TRUE(handler.allOnMainThread());
    }
}

TEST_P(BackendTest, SeekMovesThePositionAndReportsIt)
{
    make();
    loadAndWait(mediaFile("speech.wav"));
    const int len = player->length();
    handler.clear();
    player->seek(5000);
    EXPECT_EQ(5000, player->position());
    EXPECT_EQ(1, handler.count("time")) << "a seek reports the new time once";
    // Both ends are clamped: never before the start, never beyond the end.
    player->seek(-500);
    EXPECT_GE(player->position(), 0);
    EXPECT_LE(player->position(), 16);
    player->seek(len + 1000);
    EXPECT_LE(player->position(), len);
    EXPECT_GE(player->position(), len - 16);
    holdsFor([&] { return player->position() <= len; }, 200, "the position stays within the recording");
}

TEST_P(BackendTest, TheEndIsReportedAndPlaybackDoesNotStartAgainByItself)
{
    make();
    loadAndWait(mediaFile("speech.wav"));
    const int len = player->length();
    player->seek(len - 2500);
    player->play();
    ASSERT_TRUE(waitUntil([&] { return handler.count("end") > 0; }, kWait, "the end is reported"));
    // Nothing plays after the end, not even after a while.
    holdsFor([&] { return !player->isPlaying() && handler.count("end") == 1; }, 1500, "nothing plays after the end");

    // A play at the end parks the recording just before its end as a loaded one; it does not play.
    handler.clear();
    player->play();
    ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_LOADED); }, kWait, "loaded again at the end"));
    player->pause();  // what the media window does on the loaded state
    holdsFor([&] { return !player->isPlaying(); }, 500, "a play at the end does not play");
    EXPECT_NEAR(len - 16, player->position(), 40);
    EXPECT_EQ(0, handler.count("end"));
}

TEST_P(BackendTest, ARecordingThatCannotBeDecodedIsReportedOnceAndTheBackEndStaysUsable)
{
    make();
    for (const char* name : {"notmedia.mp3", "empty.wav"}) {
        SCOPED_TRACE(name);
        handler.clear();
        const std::string bad = mediaFile(name);
        ASSERT_FALSE(bad.empty());
        player->load(bad.c_str());
        ASSERT_TRUE(waitUntil([&] { return handler.count("error") > 0; }, kWait, "the error is reported"));
        holdsFor([&] { return handler.count("error") == 1; }, 300, "the error is reported once");
        EXPECT_FALSE(player->isPlaying());
    }
    // The next recording plays normally.
    loadAndWait(mediaFile("speech.wav"));
    EXPECT_EQ(0, handler.count("error"));
    player->play();
    waitPlaying();
}

TEST_P(BackendTest, AMissingFileIsRefusedAtOnce)
{
    make();
    TempDir dir;
    handler.clear();
    EXPECT_FALSE(player->load(dir.file("nothing-here.wav").c_str()));
    EXPECT_EQ(std::vector<int>{Player::STATE_LOADING}, handler.states());
}

TEST_P(BackendTest, ReportsOfAnEarlierRecordingAreDropped)
{
    make();
    const std::string first = mediaFile("speech.mp3");
    const std::string second = mediaFile("sine440.wav");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Let the first recording play, so that its engine has reports on the way, then replace it.
    ASSERT_TRUE(player->load(first.c_str()));
    ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_LOADED); }, kWait, "the first recording loaded"));
    std::vector<int> lengthsAfterSecondLoad;
    bool secondLoaded = false;
    handler.onCall = [&](const RecordingHandler::Call& call) {
        if (secondLoaded && call.what == "length")
            lengthsAfterSecondLoad.push_back(player->length());
    };
    handler.clear();
    secondLoaded = true;
    ASSERT_TRUE(player->load(second.c_str()));
    ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_LOADED); }, kWait, "the second recording loaded"));
    player->pause();
    // Reports of the first recording that were on the way would arrive now.
    holdsFor([&] { return std::all_of(lengthsAfterSecondLoad.begin(), lengthsAfterSecondLoad.end(),
                                      [](int len) { return std::abs(len - 5000) <= 100; }); },
             500, "only the second recording's lengths reach the handler");
    handler.onCall = nullptr;
    // Only the second recording's own states: loading, loaded (and the pause the test asked for).
    std::vector<int> states = handler.states();
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(Player::STATE_LOADING, states[0]);
    EXPECT_EQ(Player::STATE_LOADED, states[1]);
    for (std::size_t i = 2; i < states.size(); ++i)
        EXPECT_EQ(Player::STATE_PAUSED, states[i]);
    for (int len : lengthsAfterSecondLoad)
        EXPECT_NEAR(5000, len, 100) << "a length of the first recording reached the handler";
    EXPECT_NEAR(5000, player->length(), 100);
}

TEST_P(BackendTest, SlowAndFastRatesKeepThePitch)
{
    makeWithCapture();
    loadAndWait(mediaFile("sine440.wav"));
    for (int rate : {50, 150}) {
        SCOPED_TRACE(rate);
        player->setRate(rate);
        player->seek(500);
        drain();
        capture.clear();
        player->play();
        // A second and a half of output is plenty for a steady frequency.
        ASSERT_TRUE(waitUntil([&] { return capture.size() >= SoundCapture::kCaptureRate * 3 / 2; }, kWait,
                              "a second and a half of sound"));
        const std::vector<int16_t> captured = capture.samples();
        pauseAndWait();
        std::vector<int16_t> samples = captured;
        // Skip the first fifth (the rate change may settle there).
        samples.erase(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 5));
        const double f = zeroCrossingFrequency(samples, SoundCapture::kCaptureRate);
        EXPECT_NEAR(440.0, f, 440.0 * 0.02) << "the pitch moved with the rate";
    }
}

TEST_P(BackendTest, RateChangesHowFastThePositionMoves)
{
    make();
    loadAndWait(mediaFile("speech.wav"));
    player->setRate(150);
    player->seek(1000);
    player->play();
    waitPlaying();
    ASSERT_TRUE(waitUntil([&] { return player->position() >= 1500; }, kWait, "played on to 1.5 s"));
    const int p0 = player->position();
    const int64_t t0 = steadyMs();
    ASSERT_TRUE(runLoopUntil([&] { return steadyMs() - t0 >= 2000; }, kWait));
    const int p1 = player->position();
    const int64_t elapsed = steadyMs() - t0;
    player->pause();
    const double speed = static_cast<double>(p1 - p0) / static_cast<double>(elapsed);
    EXPECT_NEAR(1.5, speed, 0.25);
}

TEST_P(BackendTest, VolumeScalesTheOutput)
{
    // A long steady tone: the capture may take the sound faster than real time.
    TempDir dir;
    ASSERT_TRUE(writeWav(dir.file("tone.wav"), 60.0, 44100, 440.0, 0.5));
    makeWithCapture();
    loadAndWait(dir.file("tone.wav"));
    auto measure = [&](int volume) {
        player->setVolume(volume);
        player->seek(1000);
        capture.clear();
        player->play();
        waitUntil([&] { return capture.size() >= SoundCapture::kCaptureRate; }, kWait, "a second of sound");
        std::vector<int16_t> samples = capture.samples();
        pauseAndWait();
        samples.erase(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 4));
        return rms(samples);
    };
    const double full = measure(100);
    const double half = measure(50);
    const double none = measure(0);
    ASSERT_GT(full, 1000.0) << "no sound captured";
    EXPECT_LT(half, full * 0.8);
    EXPECT_GT(half, full * 0.05);
    EXPECT_LT(none, full * 0.01);
}

// Recordings made here from the reference speech: Opus, a video without sound, and a copy in a path
// with spaces and characters beyond ASCII. Empty when ffmpeg cannot make one.
std::string makeVariant(const TempDir& dir, const std::string& name, const std::string& ffmpegArgs)
{
    const std::string out = dir.file(name);
    const std::string cmd = "ffmpeg -loglevel error -y " + ffmpegArgs + " '" + out + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? out : std::string();
}

// Watches the position at every turn of the event loop for the given time of playing; fails on any
// backward step.
void expectOnlyForward(Player& player, int forMs, const std::string& what)
{
    int previous = player.position();
    int backward = 0;
    std::string where;
    holdsFor(
        [&] {
            const int now = player.position();
            if (now < previous) {
                ++backward;
                where += " " + std::to_string(previous) + "->" + std::to_string(now);
            }
            previous = now;
            return true;
        },
        forMs, what);
    EXPECT_EQ(0, backward) << what << ": the position went back while playing:" << where;
}

// Ogg Vorbis and Opus play and seek like any other recording: the position moves forward from where
// it was put, a seek lands where it was asked, and no seek runs into the end.
TEST_P(BackendTest, OggAndOpusPlayAndSeekAndThePositionOnlyMovesForward)
{
    TempDir dir;
    const std::string speech = mediaFile("speech.wav");
    ASSERT_FALSE(speech.empty());
    const std::string opus = makeVariant(dir, "speech.opus", "-i '" + speech + "' -c:a libopus -b:a 32k");
    make();
    for (const std::string& file : {mediaFile("speech.ogg"), opus, mediaFile("speech.mp3")}) {
        SCOPED_TRACE(file);
        ASSERT_FALSE(file.empty());
        loadAndWait(file);
        const int len = player->length();
        EXPECT_NEAR(12600, len, 400);
        // A position restored at the start, then played.
        player->seek(4000);
        handler.clear();
        player->play();
        waitPlaying();
        expectOnlyForward(*player, 1500, "after a restored position");
        EXPECT_GE(player->position(), 4800);
        EXPECT_LE(player->position(), 7500);
        // A skip back while playing lands there and goes on forward.
        player->seek(2000);
        EXPECT_NEAR(2000, player->position(), 50);
        expectOnlyForward(*player, 1500, "after a skip back");
        EXPECT_GE(player->position(), 2500);
        EXPECT_LE(player->position(), 5000);
        EXPECT_EQ(0, handler.count("end")) << "a seek ran into the end";
        // Paused, put elsewhere, played again: from there.
        pauseAndWait();
        player->seek(8000);
        player->play();
        waitPlaying();
        EXPECT_TRUE(waitUntil([&] { return player->position() >= 8600; }, kWait, "played on from 8 s"));
        EXPECT_LE(player->position(), 10000);
        pauseAndWait();
        EXPECT_EQ(0, handler.count("end"));
        EXPECT_EQ(0, handler.count("error"));
    }
}

// Play followed at once by a seek shows the new place, never the place of the seek before.
TEST_P(BackendTest, ASeekRightAfterPlayShowsOnlyTheNewPlace)
{
    make();
    loadAndWait(mediaFile("speech.mp3"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (player->isPlaying())
            pauseAndWait();
        player->seek(1000);
        drain();
        player->play();
        player->seek(8000);
        // Whatever the engine still reports of the earlier place arrives within this time.
        int lowest = player->position();
        if (!holdsFor([&] { return (lowest = std::min(lowest, player->position())) >= 7950; }, 800,
                      "the old place showed after the seek"))
            ADD_FAILURE() << "the lowest position shown: " << lowest;
        EXPECT_LE(player->position(), 9500);
    }
    player->pause();
}

// Thousands of skips and many loads in a working day: neither may make the program grow.
TEST_P(BackendTest, RepeatedLoadsAndSeeksDoNotGrowMemory)
{
    auto residentKb = [] {
        long pages = 0, resident = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(f);
        }
        return resident * (::sysconf(_SC_PAGESIZE) / 1024);
    };
    make();
    const std::string file = mediaFile("speech.wav");
    auto loadsAndSeeks = [&](int loads, int seeks) {
        for (int i = 0; i < loads; ++i) {
            handler.clear();
            ASSERT_TRUE(player->load(file.c_str()));
            ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_LOADED); }, kWait, "loaded"));
            player->pause();
            drain();
        }
        for (int i = 0; i < seeks; ++i) {
            player->seek(500 + (i * 37) % 10000);
            if (i % 10 == 0)
                drain();
        }
        drain();
    };
    // Warm up: caches, plug-ins and the allocator's pools settle.
    loadsAndSeeks(10, 300);
    const long before = residentKb();
    loadsAndSeeks(40, 1500);
    const long grown = residentKb() - before;
    // A leak of 100 kB per load or 7 kB per seek would be 14 MB here.
    EXPECT_LT(grown, 4 * 1024) << "resident memory grew by " << grown << " kB";
}

// What users open: a path with spaces and characters beyond ASCII, and a damaged file (a video
// without sound: see the media window's tests, which play it with a picture output).
TEST_P(BackendTest, UnusualPathsAndDamagedFiles)
{
    TempDir dir;
    const std::string folder = dir.file("Interviews März 2024");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string spaced = folder + "/Grüße an Zoë – Teil 1.mp3";
    ASSERT_TRUE(writeFile(spaced, readFile(mediaFile("speech.mp3"))));
    make();

    loadAndWait(spaced);
    EXPECT_NEAR(12600, player->length(), 400);
    EXPECT_EQ(0, handler.count("error"));

    // A damaged recording: reported as an error, or loaded with what can be read; never a hang.
    handler.clear();
    ASSERT_TRUE(player->load(mediaFile("truncated.mp3").c_str()));
    ASSERT_TRUE(waitUntil([&] { return handler.count("error") > 0 || handler.hasState(Player::STATE_LOADED); }, kWait,
                          "the damaged recording is reported as an error or loaded"));
    player->pause();
    holdsFor([&] { return handler.count("error") <= 1; }, 300, "an error is reported at most once");
    EXPECT_LT(player->length(), 5000);

    // The back end stays usable.
    loadAndWait(mediaFile("speech.wav"));
    EXPECT_NEAR(12600, player->length(), 400);
}

INSTANTIATE_TEST_SUITE_P(Engines, BackendTest,
                         ::testing::Values(BackendParam{Player::TYPE_VLC, "Vlc"},
                                           BackendParam{Player::TYPE_GSTREAMER, "GStreamer"}),
                         [](const ::testing::TestParamInfo<BackendParam>& info) { return std::string(info.param.name); });

}  // namespace
