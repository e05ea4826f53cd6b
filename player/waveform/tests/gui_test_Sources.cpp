// Both sample sources on real recordings made at test time: what they deliver, how they end, and that
// their reports reach the handler on the GUI thread and only for the newest start.
#include "player/waveform/GstWaveform.h"
#include "player/waveform/VlcWaveform.h"
#include "player/waveform/Waveform.h"
#include "player/waveform/tests/support_Recordings.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/thread.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <X11/Xlib.h>  // last: its macros clash with the test framework
#undef None
#undef Bool
#undef Status

using lv::player::waveform::GstWaveform;
using lv::player::waveform::Waveform;
using lv::player::waveform::WaveformEventHandler;
using velloro::test::mediaFile;
using velloro::test::runLoopUntil;

namespace {

struct Handler : WaveformEventHandler {
    int finishedCount = 0;
    std::vector<int> progressValues;
    bool offMainThread = false;
    void finished() override
    {
        offMainThread |= !wxThread::IsMain();
        ++finishedCount;
    }
    void progress(int perMille) override
    {
        offMainThread |= !wxThread::IsMain();
        progressValues.push_back(perMille);
    }
};

// Top-level windows on the X server (a source must open none).
int topLevelWindows()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return -1;
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &n);
    if (children)
        XFree(children);
    XCloseDisplay(display);
    return static_cast<int>(n);
}

// A video file without sound, made with ffmpeg from the reference video.
std::string silentVideo()
{
    static std::string path;
    if (path.empty()) {
        const std::string video = mediaFile("video.mp4");
        if (video.empty())
            return {};
        const std::string out = velloro::test::mediaDir() + "/video-nosound.mp4";
        const std::string cmd = "ffmpeg -loglevel error -y -i '" + video + "' -an -c:v copy '" + out + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0)
            return {};
        path = out;
    }
    return path;
}

class Sources : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (GetParam() == Waveform::TYPE_GSTREAMER && !GstWaveform::isAvailable())
            GTEST_SKIP() << "GStreamer is not usable";
        source.reset(Waveform::create(GetParam(), &handler));
    }
    // Starts the file and waits for the end; false when it never ended.
    bool decode(const std::string& path, int timeoutMs = 30000)
    {
        const int rc = source->start(path, 0, -1, 64);
        if (rc != 0) {
            startResult = rc;
            return true;
        }
        return runLoopUntil([this] { return handler.finishedCount > 0; }, timeoutMs);
    }
    Handler handler;
    std::unique_ptr<Waveform> source;
    int startResult = 0;
};

std::string sourceName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == Waveform::TYPE_VLC ? "libVLC" : "GStreamer";
}

}  // namespace

TEST_P(Sources, DeliverSixtyFourPairsPerSecondOnTheGuiThread)
{
    const std::string speech = mediaFile("speech.wav");
    ASSERT_FALSE(speech.empty());
    ASSERT_TRUE(decode(speech));
    ASSERT_EQ(0, startResult);
    EXPECT_EQ(1, handler.finishedCount);
    EXPECT_FALSE(handler.offMainThread);
    EXPECT_EQ(Waveform::RESULT_OK, source->result());
    const std::vector<int> pairs = source->getSamples();
    const int seconds = source->declaredLength() / 1000;
    ASSERT_GT(seconds, 5);
    EXPECT_NEAR(static_cast<double>(source->declaredLength()) * 64 / 1000, static_cast<double>(pairs.size() / 2), 64);
    bool loud = false;
    for (size_t i = 0; i < pairs.size(); i += 2) {
        ASSERT_GE(pairs[i], 0);
        ASSERT_LE(pairs[i + 1], 0);
        loud |= pairs[i] > 10;
    }
    EXPECT_TRUE(loud) << "speech should not fold to silence";
    for (size_t i = 1; i < handler.progressValues.size(); ++i)
        EXPECT_GT(handler.progressValues[i], handler.progressValues[i - 1]);
}

TEST_P(Sources, VideoGivesItsSoundWithoutAWindow)
{
    const std::string video = mediaFile("video.mp4");
    ASSERT_FALSE(video.empty());
    const int windowsBefore = topLevelWindows();
    ASSERT_TRUE(decode(video));
    EXPECT_EQ(windowsBefore, topLevelWindows());
    EXPECT_EQ(Waveform::RESULT_OK, source->result());
    EXPECT_NEAR(5 * 64, static_cast<double>(source->getSamples().size() / 2), 32);
    if (auto* gst = dynamic_cast<GstWaveform*>(source.get())) {
        for (const std::string& d : gst->decoders())
            EXPECT_EQ(std::string::npos, d.find("h264")) << d << " decodes the picture";
    }
}

TEST_P(Sources, DamagedOrSoundlessFilesEndWithoutHanging)
{
    enum Outcome { FAILURE, NO_SOUND, WHAT_IS_THERE };
    struct Case {
        std::string file;
        Outcome outcome;
    };
    // The engines see no error in a file cut after 3 KB: they decode its first 0.38 s and declare that
    // length, so its end is an ordinary one.
    const Case cases[] = {{mediaFile("truncated.mp3"), WHAT_IS_THERE},
                          {mediaFile("notmedia.mp3"), FAILURE},
                          {mediaFile("empty.wav"), FAILURE},
                          {silentVideo(), NO_SOUND}};
    for (const Case& c : cases) {
        ASSERT_FALSE(c.file.empty());
        handler.finishedCount = 0;
        startResult = 0;
        ASSERT_TRUE(decode(c.file, 25000)) << c.file << " never ended";
        if (startResult != 0)
            continue;  // refused at once: nothing runs, nothing is reported
        EXPECT_EQ(1, handler.finishedCount) << c.file;
        const size_t pairs = source->getSamples().size() / 2;
        switch (c.outcome) {
        case FAILURE: EXPECT_EQ(Waveform::RESULT_FAILED, source->result()) << c.file; break;
        case NO_SOUND:
            EXPECT_EQ(Waveform::RESULT_OK, source->result()) << c.file;
            EXPECT_EQ(0u, pairs) << c.file;
            break;
        case WHAT_IS_THERE:
            EXPECT_NE(Waveform::RESULT_RUNNING, source->result()) << c.file;
            EXPECT_NEAR(24, static_cast<double>(pairs), 8) << c.file;
            break;
        }
    }
    EXPECT_FALSE(handler.offMainThread);
}

TEST_P(Sources, ANewStartDropsTheEarlierRecording)
{
    const std::string speech = mediaFile("speech.wav");
    const std::string silence = mediaFile("silence.wav");
    ASSERT_FALSE(speech.empty());
    ASSERT_FALSE(silence.empty());
    // A restart while the first file's reports are still queued, as a new file opened at once.
    // The first file's reports pile up in the queue meanwhile: the loop does not run while this thread
    // waits for the first pairs the decoder writes to the store.
    ASSERT_EQ(0, source->start(speech, 0, -1, 64));
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Waveform::store().size() < 2 * 64 && std::chrono::steady_clock::now() < bound)
        std::this_thread::yield();
    ASSERT_GE(Waveform::store().size(), 2u * 64) << "the first recording's decoder wrote no second of pairs";
    const int64_t began = lv::player::steadyNowNs();
    ASSERT_EQ(0, source->start(silence, 0, -1, 64));
    // The source has ended the second start once it tells how (it counts no completion after that): a
    // completion of the first start would have reached the handler before.
    ASSERT_TRUE(velloro::test::waitUntil([&] { return source->result() != Waveform::RESULT_RUNNING; }, 20000,
                                         "the second start finishes"));
    const int64_t done = lv::player::steadyNowNs();
    EXPECT_EQ(1, handler.finishedCount);
    EXPECT_LT(done - began, int64_t(15000) * 1000000);
    const std::vector<int> pairs = source->getSamples();
    EXPECT_NEAR(3 * 64, static_cast<double>(pairs.size() / 2), 16);
    for (int v : pairs)  // libVLC's conversion may turn the file's dither into -1
        ASSERT_LE(std::abs(v), 1) << "a pair of the earlier recording";
}

namespace {
// Sound per second: the sum of the pairs' spans over each whole second from `from` (s) for `count` s.
std::vector<double> loudness(const std::vector<int>& pairs, int from, int count)
{
    std::vector<double> out;
    for (int s = from; s < from + count; ++s) {
        double sum = 0;
        for (size_t i = size_t(s) * 64; i < size_t(s + 1) * 64 && 2 * i + 1 < pairs.size(); ++i)
            sum += pairs[2 * i] - pairs[2 * i + 1];
        out.push_back(sum);
    }
    return out;
}
}  // namespace

TEST_P(Sources, ARangeEndsAtItsEndAndLandsAtItsTime)
{
    const std::string speech = mediaFile("speech.wav");
    ASSERT_FALSE(speech.empty());
    ASSERT_TRUE(decode(speech));
    const std::vector<int> whole = source->getSamples();
    ASSERT_GT(whole.size() / 2, 12u * 64);

    handler.finishedCount = 0;
    ASSERT_EQ(0, source->start(speech, 2000, 4000, 64));
    ASSERT_TRUE(runLoopUntil([this] { return handler.finishedCount > 0; }, 20000));
    EXPECT_EQ(Waveform::RESULT_OK, source->result());
    const std::vector<int> part = source->getSamples();
    // 2 s + 4 s asked for: nothing decoded past 6 s, nothing before 2 s.
    EXPECT_NEAR(6.0 * 64, static_cast<double>(part.size() / 2), 8) << "the range's end was not honoured";
    for (size_t i = 0; i < std::min<size_t>(part.size() / 2, 2 * 64 - 4); ++i)
        ASSERT_TRUE(part[2 * i] == 0 && part[2 * i + 1] == 0) << "pair " << i << " lies before the range";
    const std::vector<double> a = loudness(whole, 3, 2), b = loudness(part, 3, 2);
    for (size_t s = 0; s < a.size(); ++s)
        EXPECT_NEAR(a[s], b[s], 0.1 * a[s] + 64) << "second " << 3 + s << " is not where the whole decode has it";
    EXPECT_GE(source->reachedMs(), 5900);

    // Another range of the same recording goes into the same store: the first one stays.
    handler.finishedCount = 0;
    ASSERT_EQ(0, source->decodeMore(0, 2000));
    ASSERT_TRUE(runLoopUntil([this] { return handler.finishedCount > 0; }, 20000));
    const std::vector<int> both = source->getSamples();
    EXPECT_NEAR(6.0 * 64, static_cast<double>(both.size() / 2), 8);
    const std::vector<double> c = loudness(whole, 0, 5), d = loudness(both, 0, 5);
    for (size_t s = 0; s < c.size(); ++s)
        EXPECT_NEAR(c[s], d[s], 0.1 * c[s] + 64) << "second " << s;
}

TEST_P(Sources, DamageInTheMiddleKeepsTheRestInTime)
{
    const std::string damaged = waveform_test::damagedInTheMiddle();
    const std::string intact = mediaFile("speech.ogg");
    ASSERT_FALSE(damaged.empty());
    ASSERT_TRUE(decode(intact));
    const std::vector<int> reference = source->getSamples();
    EXPECT_EQ(-1, source->damagedAfter()) << "the intact recording";

    handler.finishedCount = 0;
    ASSERT_TRUE(decode(damaged));
    ASSERT_EQ(0, startResult);
    EXPECT_EQ(Waveform::RESULT_OK, source->result());
    const std::vector<int> pairs = source->getSamples();
    // The decoders skip about four seconds after about four: the sound after the gap keeps its time.
    const int after = source->damagedAfter();
    EXPECT_GT(after, 2500);
    EXPECT_LT(after, 5500);
    EXPECT_NEAR(static_cast<double>(reference.size() / 2), static_cast<double>(pairs.size() / 2), 32)
        << "the part after the damage was moved forward";
    const std::vector<double> a = loudness(reference, 9, 3), b = loudness(pairs, 9, 3);
    for (size_t s = 0; s < a.size(); ++s)
        EXPECT_NEAR(a[s], b[s], 0.15 * a[s] + 64) << "second " << 9 + s;
    const std::vector<double> gap = loudness(pairs, after / 1000 + 1, 2);
    EXPECT_EQ(0.0, gap[0] + gap[1]) << "the damaged stretch stays silent";
    EXPECT_FALSE(handler.offMainThread);
}

namespace {
// Where the tone of each loud second begins (s), searched from half a second before it: -1 when there
// is no tone within the second after.
double toneStart(const std::vector<int>& pairs, int second)
{
    for (size_t i = size_t(second) * 64 - std::min<size_t>(size_t(second) * 64, 32); i < size_t(second + 1) * 64; ++i)
        if (2 * i + 1 < pairs.size() && pairs[2 * i] - pairs[2 * i + 1] > 40)
            return i / 64.0;
    return -1;
}
}  // namespace

TEST_P(Sources, SoundAfterDamageKeepsItsOwnTime)
{
    // A constant-bitrate MP3 with two seconds of garbage at 8 s: the decoders go on after it with the time
    // the sound before it reached; the source puts the sound after it at its own time.
    const std::string file = waveform_test::toneDamagedAtEightSeconds();
    ASSERT_FALSE(file.empty());
    struct Case {
        int startMs;
        std::vector<int> loud;  // seconds that begin with the tone
    };
    const Case cases[] = {
        {0, {0, 3, 6, 12, 15, 18}},
        {5000, {6, 12, 15, 18}},  // a range from before the damage
        {11000, {12, 15, 18}},    // one from after it
    };
    for (const Case& c : cases) {
        handler.finishedCount = 0;
        ASSERT_EQ(0, source->start(file, c.startMs, -1, 64));
        ASSERT_TRUE(velloro::test::waitUntil([this] { return handler.finishedCount > 0; }, 30000,
                                             "the damaged MP3 decoded from " + std::to_string(c.startMs) + " ms"));
        EXPECT_EQ(Waveform::RESULT_OK, source->result()) << c.startMs;
        const std::vector<int> pairs = source->getSamples();
        EXPECT_NEAR(20.0 * 64, static_cast<double>(pairs.size() / 2), 32) << "from " << c.startMs;
        for (int second : c.loud)
            EXPECT_NEAR(second, toneStart(pairs, second), 0.25) << "the tone of second " << second << ", from " << c.startMs;
        if (c.startMs < waveform_test::kToneDamageMs)
            EXPECT_NEAR(waveform_test::kToneDamageMs, source->damagedAfter(), 1000) << "from " << c.startMs;
        else
            EXPECT_EQ(-1, source->damagedAfter()) << "the range holds no damage";
    }
    EXPECT_FALSE(handler.offMainThread);
}

TEST_P(Sources, DamageInAVariableBitrateMp3IsNamed)
{
    // Its bytes tell nothing of the time the damage took: the sound after it follows on, but the note
    // names where it begins.
    int damageMs = -1;
    const std::string file = waveform_test::toneVbrDamaged(&damageMs);
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(decode(file));
    EXPECT_NE(Waveform::RESULT_FAILED, source->result());
    EXPECT_NEAR(damageMs, source->damagedAfter(), 1000) << "the damage begins at " << damageMs << " ms";
}

TEST_P(Sources, EveryKindOfMpegAudioGivesTheWaveformOfItsSound)
{
    // The libVLC source reads MPEG audio frames itself: every layer, version, rate and channel layout
    // gives the waveform of the sound it was made from.
    struct Case {
        const char* source;
        const char* name;
        const char* arguments;
    };
    const Case cases[] = {
        {"stereo.wav", "stereo-128k.mp3", "-b:a 128k -f mp3"},        // MPEG-1 layer III, joint stereo
        {"speech.wav", "speech-22k.mp3", "-b:a 32k -f mp3"},          // MPEG-2 layer III at 22.05 kHz
        {"speech.wav", "speech-8k.mp3", "-ar 8000 -b:a 16k -f mp3"},  // MPEG-2.5 at 8 kHz
        {"speech.wav", "speech-mp2.mp2", "-ar 44100 -c:a mp2 -b:a 192k -f mp2"},  // layer II
    };
    for (const Case& c : cases) {
        const std::string original = mediaFile(c.source);
        const std::string file = waveform_test::encoded(c.source, c.name, c.arguments);
        ASSERT_FALSE(original.empty());
        ASSERT_FALSE(file.empty()) << c.name;
        ASSERT_TRUE(decode(original));
        const std::vector<int> reference = source->getSamples();
        handler.finishedCount = 0;
        ASSERT_TRUE(decode(file)) << c.name;
        EXPECT_EQ(Waveform::RESULT_OK, source->result()) << c.name;
        EXPECT_EQ(-1, source->damagedAfter()) << c.name;
        const std::vector<int> pairs = source->getSamples();
        EXPECT_NEAR(static_cast<double>(reference.size() / 2), static_cast<double>(pairs.size() / 2), 32) << c.name;
        const int seconds = static_cast<int>(reference.size() / 2 / 64);
        const std::vector<double> a = loudness(reference, 0, seconds), b = loudness(pairs, 0, seconds);
        for (int s = 0; s < seconds; ++s)
            EXPECT_NEAR(a[s], b[s], 0.2 * a[s] + 128) << c.name << ", second " << s;
        handler.finishedCount = 0;
    }
}

TEST_P(Sources, PausesOfAnAmrRecordingAreNoDamage)
{
    // libVLC's AMR decoder gives nothing for the frames of a pause: its time jumps over them.
    const std::string file = waveform_test::amrWithPauses();
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(decode(file));
    ASSERT_EQ(0, startResult);
    EXPECT_EQ(Waveform::RESULT_OK, source->result());
    EXPECT_EQ(-1, source->damagedAfter());
    const std::vector<int> pairs = source->getSamples();
    // speech.wav lasts 12.6 s: speech at 1 s, a pause at 13 and 14 s.
    const std::vector<double> speech = loudness(pairs, 1, 1), pause = loudness(pairs, 13, 2);
    EXPECT_GT(speech[0], 64 * 4) << "speech at 1 s";
    EXPECT_LT(pause[0] + pause[1], speech[0] / 4) << "the pause at 13 s";
}

INSTANTIATE_TEST_SUITE_P(Both, Sources, ::testing::Values(int(Waveform::TYPE_VLC), int(Waveform::TYPE_GSTREAMER)),
                         sourceName);

// The hour-long MP3 through both engines (a long test: ctest -C Long -R waveform_long).
TEST(LongMedia, BothSourcesAgreeOnAnHourLongMp3)
{
    if (!std::getenv("VELLORO_LONG_TESTS"))
        GTEST_SKIP() << "long test: set VELLORO_LONG_TESTS=1";
    if (!GstWaveform::isAvailable())
        GTEST_SKIP() << "GStreamer is not usable";
    const std::string file = velloro::test::longMediaFile();
    ASSERT_FALSE(file.empty());
    std::vector<int> pairs[2];
    for (int type : {int(Waveform::TYPE_VLC), int(Waveform::TYPE_GSTREAMER)}) {
        Handler handler;
        std::unique_ptr<Waveform> source(Waveform::create(type, &handler));
        ASSERT_EQ(0, source->start(file, 0, -1, 64));
        ASSERT_TRUE(runLoopUntil([&] { return handler.finishedCount > 0; }, 120000)) << type;
        EXPECT_EQ(Waveform::RESULT_OK, source->result()) << type;
        EXPECT_FALSE(handler.offMainThread);
        pairs[type - 1] = source->getSamples();
    }
    const size_t vlc = pairs[0].size() / 2, gst = pairs[1].size() / 2;
    EXPECT_NEAR(3600.0 * 64, static_cast<double>(vlc), 64);
    EXPECT_NEAR(static_cast<double>(vlc), static_cast<double>(gst), 64) << "one second's worth";
    // Close waveforms: the loudness of every second agrees.
    const size_t seconds = std::min(vlc, gst) / 64;
    double differ = 0, total = 0;
    for (size_t s = 0; s < seconds; ++s) {
        double a = 0, b = 0;
        for (size_t i = s * 64; i < (s + 1) * 64; ++i) {
            a += pairs[0][2 * i] - pairs[0][2 * i + 1];
            b += pairs[1][2 * i] - pairs[1][2 * i + 1];
        }
        differ += std::abs(a - b);
        total += a;
    }
    std::printf("pairs: libVLC %zu, GStreamer %zu; loudness differs by %.2f %%\n", vlc, gst, 100 * differ / total);
    EXPECT_LT(differ / total, 0.10);  // measured: 5.7 % (libVLC rounds toward minus infinity, GStreamer truncates)
}
