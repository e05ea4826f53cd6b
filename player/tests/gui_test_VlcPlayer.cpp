// Rules of the libVLC back end of its own: the 16 ms margins, the length hint, stop, the warm-up.
#include "player/VlcPlayer.h"
#include "player/tests/PlayerTestSupport.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using lv::player::Player;
using lv::player::VlcPlayer;
using namespace velloro::test;

namespace {

constexpr int kWait = 20000;

class VlcPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Player::setNullOutput(true);
        player.reset(static_cast<VlcPlayer*>(Player::createVlcPlayer(&handler, nullptr)));
        ASSERT_TRUE(player->engineReady());
    }
    void loadAndWait(const std::string& file)
    {
        ASSERT_FALSE(file.empty());
        handler.clear();
        ASSERT_TRUE(player->load(file.c_str()));
        ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_LOADED); }, kWait, "loaded: " + file));
        ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_PAUSED); }, kWait, "held after the load: " + file));
        ASSERT_TRUE(waitUntil([&] { return player->length() > 0; }, kWait, "a length for " + file));
    }
    RecordingHandler handler;
    std::unique_ptr<VlcPlayer> player;
};

TEST_F(VlcPlayerTest, SeeksStaySixteenMillisecondsFromBothEnds)
{
    loadAndWait(mediaFile("speech.wav"));
    const int len = player->length();
    struct Case {
        int target;
        int expected;
    };
    const Case cases[] = {{0, 16}, {10, 16}, {15, 16}, {16, 16}, {5000, 5000}, {len - 16, len - 16},
                          {len - 15, len - 16}, {len, len - 16}, {len + 1000, len - 16}, {-300, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        handler.clear();
        player->seek(c.target);
        EXPECT_EQ(c.expected, player->position());
        EXPECT_EQ(1, handler.count("time"));
    }
}

TEST_F(VlcPlayerTest, ASeekBeforeTheLengthIsKnownKeepsItsTarget)
{
    const std::string file = mediaFile("speech.mp3");
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(player->load(file.c_str()));
    // Straight after the load the engine has not reported a length yet.
    if (player->length() > 0)
        GTEST_SKIP() << "the engine knew the length at once";
    player->seek(9000);
    EXPECT_EQ(9000, player->position()) << "the target must not be clamped against an unknown length";
    ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_LOADED); }, kWait, "the recording loaded"));
    player->pause();
    ASSERT_TRUE(waitUntil([&] { return !player->isPlaying(); }, kWait, "the recording paused"));
    // The engine takes the kept target once it knows the length.
    EXPECT_TRUE(waitUntil([&] { return player->position() > 8000; }, kWait, "the position lands at the target"))
        << player->position();
}

TEST_F(VlcPlayerTest, TheLengthHintIsALowerBoundThatGrowsAndEveryLoadDropsIt)
{
    loadAndWait(mediaFile("speech.wav"));
    const int len = player->length();
    player->setLengthHint(len + 5000);
    EXPECT_EQ(len + 5000, player->length());
    player->setLengthHint(len - 5000);
    EXPECT_EQ(len, player->length()) << "the engine's longer length wins";
    player->setLengthHint(-1);
    EXPECT_EQ(len, player->length());
    player->setLengthHint(len + 5000);
    loadAndWait(mediaFile("sine440.wav"));
    EXPECT_NEAR(5000, player->length(), 50);
}

TEST_F(VlcPlayerTest, StopParksTheRecordingAtItsStartAndPlayGoesOnFromThere)
{
    loadAndWait(mediaFile("speech.wav"));
    player->seek(4000);
    player->play();
    ASSERT_TRUE(waitUntil([&] { return player->position() > 4300; }, kWait, "playing from 4 s"));
    handler.clear();
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(16, player->position());
    // Once the engine says it has paused, nothing it reported while it played starts it again.
    ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_PAUSED); }, kWait, "the engine reports the pause"));
    drain();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(16, player->position());
    handler.clear();
    player->play();
    ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_PLAYING); }, kWait, "playing after the stop"));
    EXPECT_LT(player->position(), 1500);
    EXPECT_FALSE(handler.hasState(Player::STATE_LOADED)) << "a stopped recording is not reloaded";
}

// (How quickly prime() returns is measured in bench/bench_Player.cpp.)
TEST_F(VlcPlayerTest, TheWarmUpPlaysSilentlyInTheBackgroundAndEndsWhereItStarted)
{
    // A steady tone, so that loudness before and after can be compared; long, because the capture takes
    // the sound faster than real time.
    TempDir dir;
    ASSERT_TRUE(writeWav(dir.file("tone.wav"), 60.0, 44100, 440.0, 0.5));
    SoundCapture capture;
    capture.attachVlc(player.get());
    loadAndWait(dir.file("tone.wav"));
    // Let the engine make its sound output (the capture takes sound faster than real time, so the first
    // moments before a volume reaches a new output would count here).
    handler.clear();
    player->play();
    // Paused only once the engine has said it plays: on a busy machine the sound can come before that.
    ASSERT_TRUE(waitUntil([&] { return capture.size() > 0 && handler.hasState(Player::STATE_PLAYING); }, kWait,
                          "sound comes and the engine says it plays"));
    player->pause();
    ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_PAUSED); }, kWait, "paused"));
    player->setVolume(80);
    // Loudness of half a second from 3 s on, at the volume set.
    auto loudness = [&] {
        player->seek(3000);
        capture.clear();
        player->play();
        waitUntil([&] { return capture.size() >= SoundCapture::kCaptureRate / 2; }, kWait, "half a second of sound");
        player->pause();
        std::vector<int16_t> samples = capture.samples();
        samples.resize(SoundCapture::kCaptureRate / 2);
        waitUntil([&] { return handler.hasState(Player::STATE_PAUSED); }, kWait, "paused after the measure");
        return rms(samples);
    };
    handler.clear();
    const double before = loudness();
    ASSERT_GT(before, 300.0);

    player->seek(3000);
    handler.clear();
    player->prime();
    // prime() returns while the warm-up still runs: the engine plays it without the GUI thread.
    EXPECT_TRUE(player->isPriming());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(1, handler.count("priming"));
    EXPECT_EQ(3000, player->position());
    ASSERT_TRUE(waitUntil([&] { return !player->isPriming(); }, kWait, "the warm-up ends"));
    ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_PAUSED); }, kWait, "paused after the warm-up"));
    EXPECT_TRUE(handler.hasState(Player::STATE_PLAYING)) << "the engine played silently";
    EXPECT_EQ(3000, player->position());

    // The volume is back: the same passage sounds as loud as before.
    handler.clear();
    EXPECT_NEAR(before, loudness(), before * 0.25);

    // While the recording plays, a warm-up does nothing.
    player->play();
    ASSERT_TRUE(waitUntil([&] { return handler.hasState(Player::STATE_PLAYING); }, kWait, "playing"));
    handler.clear();
    player->prime();
    EXPECT_FALSE(player->isPriming());
    EXPECT_EQ(0, handler.count("priming"));
}

}  // namespace
