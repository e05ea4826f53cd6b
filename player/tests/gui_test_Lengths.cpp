// The length both back ends show, against ffprobe's, for recordings of every kind made at test time:
// the engines estimate the length of bare frame streams (MP3 without a frame count, AMR, a 2-hour MP3)
// from their first frames and change the estimate while they play; the back ends show the count.
#include "player/GstPlayer.h"
#include "player/Player.h"
#include "player/VlcPlayer.h"
#include "player/tests/PlayerTestSupport.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using lv::player::GstPlayer;
using lv::player::Player;
using lv::player::VlcPlayer;
using velloro::test::waitUntil;

namespace {

constexpr int kWait = 20000;
constexpr int kToleranceMs = 500;

// A recording made once per media folder: the command gets the target as $OUT and the source
// recording (30 s of speech with pauses, 44.1 kHz) as $SRC. Empty when it cannot be made.
std::string made(const std::string& name, const std::string& command)
{
    const std::string dir = velloro::test::mediaDir();
    if (dir.empty())
        return {};
    const std::string source = dir + "/lengths-source.wav";
    if (!std::filesystem::exists(source)) {
        const std::string part = source + ".part" + std::to_string(::getpid()) + ".wav";
        const std::string cmd = "sox '" + velloro::test::mediaFile("speech.wav") + "' -r 44100 '" + part + "' pad 0 2.5 repeat 1";
        if (std::system(cmd.c_str()) != 0 || std::rename(part.c_str(), source.c_str()) != 0)
            return {};
    }
    const std::string target = dir + "/lengths-" + name;
    if (std::filesystem::exists(target))
        return target;
    // Made under another name and renamed, so that a test program running beside this one never sees
    // half a file.
    const std::string ext = name.substr(name.rfind('.'));
    const std::string part = target + ".part" + std::to_string(::getpid()) + ext;
    const std::string cmd = "SRC='" + source + "' OUT='" + part + "' sh -c '" + command + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0 || std::rename(part.c_str(), target.c_str()) != 0) {
        std::remove(part.c_str());
        return {};
    }
    return target;
}

// ffprobe's length in ms: where its last packet ends (its header figure for AMR and for MP3 without a
// frame count is the same bitrate guess the engines make). -1 when ffprobe cannot tell.
int ffprobeLength(const std::string& file)
{
    const std::string out = velloro::test::commandOutput(
        "ffprobe -v error -show_entries packet=pts_time,duration_time -of csv=p=0 '" + file + "'");
    std::istringstream lines(out);
    std::string line;
    double end = -1;
    while (std::getline(lines, line)) {
        double pts = 0, duration = 0;
        if (std::sscanf(line.c_str(), "%lf,%lf", &pts, &duration) >= 1)
            end = std::max(end, pts + duration);
    }
    return end < 0 ? -1 : static_cast<int>(std::lround(end * 1000));
}

struct Recording {
    const char* name;
    const char* command;  // empty: a reference recording of that name
};

class Lengths : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        Player::setNullOutput(true);
        if (GetParam() == Player::TYPE_GSTREAMER && !GstPlayer::isAvailable())
            GTEST_SKIP() << "GStreamer is not usable here";
        player.reset(GetParam() == Player::TYPE_VLC ? Player::createVlcPlayer(&handler, nullptr)
                                                    : Player::createGstPlayer(&handler, nullptr));
        handler.onCall = [this](const velloro::test::RecordingHandler::Call& call) {
            if (call.what == "length")
                reported.push_back(player->length());
        };
    }
    void TearDown() override
    {
        handler.onCall = nullptr;
        player.reset();
    }

    // No length count waits or runs.
    bool lengthCountIdle() const
    {
        if (auto* vlc = dynamic_cast<VlcPlayer*>(player.get()))
            return vlc->lengthCountIdle();
        return static_cast<GstPlayer*>(player.get())->lengthCountIdle();
    }

    std::string file(const Recording& r) { return *r.command ? made(r.name, r.command) : velloro::test::mediaFile(r.name); }

    // Loads the recording and waits until it is loaded and paused, as the media window has it.
    bool load(const std::string& path)
    {
        handler.clear();
        reported.clear();
        if (!player->load(path.c_str()))
            return false;
        if (!waitUntil([&] { return handler.hasState(Player::STATE_LOADED); }, kWait, "loaded: " + path))
            return false;
        player->pause();
        return true;
    }

    // The length shown comes within the tolerance of ffprobe's, and stays there while the recording
    // plays its first seconds (where the engines change their estimates).
    void checkLength(const std::string& path, int expected)
    {
        SCOPED_TRACE(path + ", ffprobe " + std::to_string(expected) + " ms");
        ASSERT_TRUE(load(path));
        auto near = [&] { return std::abs(player->length() - expected) <= kToleranceMs; };
        ASSERT_TRUE(waitUntil(near, kWait, "the length of " + path + " near " + std::to_string(expected) + " ms"))
            << "shown " << player->length();
        const size_t settled = reported.size();
        player->play();
        ASSERT_TRUE(waitUntil([&] { return player->position() >= 1500; }, kWait, "a second and a half played"));
        player->pause();
        EXPECT_TRUE(near()) << "shown " << player->length() << " after playing";
        for (size_t i = settled; i < reported.size(); ++i)
            EXPECT_LE(std::abs(reported[i] - expected), kToleranceMs) << "length reported while playing";
    }

    velloro::test::RecordingHandler handler;
    std::unique_ptr<Player> player;
    std::vector<int> reported;  // the length at every report of a new one
};

std::string engineName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == Player::TYPE_VLC ? "libVLC" : "GStreamer";
}

}  // namespace

TEST_P(Lengths, EveryKindOfRecordingShowsItsOwnLength)
{
    const Recording recordings[] = {
        {"cbr.mp3", "ffmpeg -y -i \"$SRC\" -b:a 128k \"$OUT\""},
        {"vbr.mp3", "ffmpeg -y -i \"$SRC\" -q:a 4 \"$OUT\""},
        {"vbr-uncounted.mp3", "ffmpeg -y -i \"$SRC\" -q:a 4 -write_xing 0 \"$OUT\""},  // no frame count
        {"speech.amr", "sox \"$SRC\" -r 8000 -t amr-nb \"$OUT\""},
        {"aac.m4a", "ffmpeg -y -i \"$SRC\" -c:a aac -b:a 96k \"$OUT\""},
        {"vorbis.ogg", "ffmpeg -y -i \"$SRC\" -c:a libvorbis \"$OUT\""},
        {"speech.opus", "ffmpeg -y -i \"$SRC\" -c:a libopus \"$OUT\""},
        {"speech.flac", "ffmpeg -y -i \"$SRC\" \"$OUT\""},
        {"speech.wav", "cp \"$SRC\" \"$OUT\""},
        {"video.mp4", ""},
        // Video with sound as a browser records it: VP8 and Opus in WebM.
        {"video.webm", "ffmpeg -y -f lavfi -i testsrc=size=160x120:rate=10 -i \"$SRC\" -shortest -c:v libvpx "
                       "-deadline realtime -cpu-used 8 -b:v 50k -c:a libopus \"$OUT\""},
    };
    for (const Recording& r : recordings) {
        const std::string path = file(r);
        ASSERT_FALSE(path.empty()) << r.name << " could not be made";
        const int expected = ffprobeLength(path);
        ASSERT_GT(expected, 4000) << path;
        checkLength(path, expected);
    }
}

// Two hours of MP3 at 8 kHz: silence at a constant bitrate, and bursts of a tone at a variable one
// without a frame count. A few seconds each to make.
TEST_P(Lengths, TwoHourMp3sShowTheirOwnLength)
{
    const Recording recordings[] = {
        {"2h-cbr.mp3", "ffmpeg -y -f lavfi -i anullsrc=r=8000:cl=mono -t 7200 -c:a libmp3lame -b:a 8k \"$OUT\""},
        {"2h-vbr.mp3", "ffmpeg -y -f lavfi -i \"sine=f=300:r=8000,volume=if(lt(mod(t\\,7)\\,3)\\,1\\,0.01):eval=frame\" "
                       "-t 7200 -c:a libmp3lame -q:a 6 -write_xing 0 \"$OUT\""},
    };
    for (const Recording& r : recordings) {
        const std::string path = file(r);
        ASSERT_FALSE(path.empty()) << r.name << " could not be made";
        const int expected = ffprobeLength(path);
        ASSERT_NEAR(7200000, expected, 1000) << path;
        checkLength(path, expected);
    }
    // A recording opened while the length of the one before is still being counted shows its own.
    const std::string longOne = file(recordings[1]);
    const std::string shortOne = velloro::test::mediaFile("speech.mp3");
    ASSERT_FALSE(shortOne.empty());
    const int expected = ffprobeLength(shortOne);
    ASSERT_TRUE(player->load(longOne.c_str()));
    ASSERT_TRUE(load(shortOne));
    ASSERT_TRUE(waitUntil([&] { return std::abs(player->length() - expected) <= kToleranceMs; }, kWait,
                          "the length of the second recording"));
    // The counts have ended (the first stopped, finished, or never begun when the second came first) and
    // what they handed over has been served. (Counting a 2-hour recording takes a few seconds of a core:
    // a loaded machine may need ten times that.)
    ASSERT_TRUE(waitUntil([&] { return lengthCountIdle(); }, 60000, "the length counts ended"));
    velloro::test::drain();
    EXPECT_LE(std::abs(player->length() - expected), kToleranceMs) << player->length();
}

INSTANTIATE_TEST_SUITE_P(Engines, Lengths, ::testing::Values(int(Player::TYPE_VLC), int(Player::TYPE_GSTREAMER)),
                         engineName);
