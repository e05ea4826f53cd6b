// The frame scanner of bare MPEG audio and AMR streams: headers, tags, damage (gaps and their time),
// lengths, and a short fuzz run over mutated streams.
#include "player/FrameScan.h"
#include "testsupport/FuzzShortRun.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

using lv::player::AmrStream;
using lv::player::ByteWindow;
using lv::player::MpegAudioStream;
using lv::player::MpegHeader;
using lv::player::frameStreamLengthMs;
using lv::player::scanAmr;
using lv::player::scanMpegAudio;

namespace {

// Header bits: version 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5; layer 1..3; channel mode 3 is mono.
std::string header(int versionBits, int layer, int bitrateIndex, int rateIndex, int padding, bool mono)
{
    std::string h(4, '\0');
    h[0] = char(0xFF);
    h[1] = char(0xE0 | (versionBits << 3) | ((4 - layer) << 1) | 1);  // no CRC
    h[2] = char((bitrateIndex << 4) | (rateIndex << 2) | (padding << 1));
    h[3] = char(mono ? 0xC0 : 0x00);
    return h;
}

// A whole frame of that header; the payload is a byte pattern without 0xFF.
std::string frame(int versionBits, int layer, int bitrateIndex, int rateIndex, int padding = 0, bool mono = false)
{
    const std::string h = header(versionBits, layer, bitrateIndex, rateIndex, padding, mono);
    MpegHeader parsed;
    if (!MpegHeader::parse(reinterpret_cast<const uint8_t*>(h.data()), parsed))
        return {};
    std::string f = h;
    for (int i = 4; i < parsed.bytes; ++i)
        f.push_back(char(0x11 + i % 0x60));
    return f;
}

// MPEG-1 layer III, 44.1 kHz stereo at a bitrate index (9: 128 kbit/s, 417 bytes a frame).
std::string mp3Frame(int bitrateIndex = 9)
{
    return frame(3, 3, bitrateIndex, 0);
}

std::string tagFrame(const char* tag)
{
    std::string f = mp3Frame();
    f.replace(4 + 32, 4, tag);  // after the side information of a stereo MPEG-1 frame
    return f;
}

std::string id3v2(size_t payload)
{
    std::string t = "ID3";
    t += char(4);
    t += char(0);
    t += char(0);
    t += char((payload >> 21) & 0x7F);
    t += char((payload >> 14) & 0x7F);
    t += char((payload >> 7) & 0x7F);
    t += char(payload & 0x7F);
    t += std::string(payload, '\0');
    return t;
}

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Bytes of a seeded generator with no 0xFF, so that they hold no header by chance.
std::string garbage(size_t n, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    std::string g;
    for (size_t i = 0; i < n; ++i)
        g.push_back(char(rng() % 0xFF));
    return g;
}

// A window on the bytes of a string.
struct Bytes : ByteWindow {
    explicit Bytes(const std::string& s) : ByteWindow(s.data(), s.size()) {}
};

bool scan(const std::string& bytes, MpegAudioStream& out)
{
    Bytes window(bytes);
    return scanMpegAudio(window, out);
}

constexpr double kFrameUs = 1152.0 * 1e6 / 44100;

}  // namespace

TEST(FrameScan, HeadersGiveTheFrameSizeRateAndSamples)
{
    struct Case {
        int version, layer, bitrate, rate, padding;
        bool mono;
        int bytes, sampleRate, samples, bps;
    };
    const Case cases[] = {
        {3, 3, 9, 0, 0, false, 417, 44100, 1152, 128000},  // the common MP3
        {3, 3, 9, 0, 1, false, 418, 44100, 1152, 128000},
        {3, 3, 14, 2, 0, true, 1440, 32000, 1152, 320000},
        {2, 3, 8, 0, 0, true, 208, 22050, 576, 64000},     // MPEG-2 layer III
        {0, 3, 1, 2, 0, true, 72, 8000, 576, 8000},        // MPEG-2.5 layer III, 8 kbit/s (a day in 7 MB)
        {3, 2, 10, 1, 0, false, 576, 48000, 1152, 192000}, // MP2
        {3, 1, 4, 0, 1, false, 140, 44100, 384, 128000},   // layer I: 4-byte slots
    };
    for (const Case& c : cases) {
        const std::string h = header(c.version, c.layer, c.bitrate, c.rate, c.padding, c.mono);
        MpegHeader parsed;
        ASSERT_TRUE(MpegHeader::parse(reinterpret_cast<const uint8_t*>(h.data()), parsed)) << c.version << "/" << c.layer;
        EXPECT_EQ(c.bytes, parsed.bytes) << c.version << "/" << c.layer << "/" << c.bitrate;
        EXPECT_EQ(c.sampleRate, parsed.sampleRate);
        EXPECT_EQ(c.samples, parsed.samples);
        EXPECT_EQ(c.bps, parsed.bitrate);
        EXPECT_EQ(c.mono ? 1 : 2, parsed.channels);
    }
    // Refused: free format, bitrate 15, reserved rate, reserved version, reserved layer, no sync.
    std::vector<std::string> bad = {header(3, 3, 0, 0, 0, false), header(3, 3, 15, 0, 0, false),
                                    header(3, 3, 9, 3, 0, false), header(1, 3, 9, 0, 0, false),
                                    std::string("\xFF\xF9\x90\x00", 4), std::string("\xFF\x0B\x90\x00", 4)};
    for (const std::string& h : bad) {
        MpegHeader parsed;
        EXPECT_FALSE(MpegHeader::parse(reinterpret_cast<const uint8_t*>(h.data()), parsed))
            << ::testing::PrintToString(h);
    }
}

TEST(FrameScan, AStreamWithTagsCountsItsSoundFramesOnly)
{
    // ID3v2 in front, an Info frame (no sound), 100 frames, an ID3v1 tag at the end.
    const std::string bytes = id3v2(300) + tagFrame("Info") + repeat(mp3Frame(), 100) + "TAG" + std::string(125, 'x');
    MpegAudioStream s;
    ASSERT_TRUE(scan(bytes, s));
    EXPECT_TRUE(s.tagFrame);
    EXPECT_EQ(101u, s.frames.size());
    EXPECT_EQ(310u, s.frames[0]);
    EXPECT_TRUE(s.constantBitrate);
    EXPECT_EQ(128000, s.bitrate);
    EXPECT_TRUE(s.gaps.empty());
    EXPECT_EQ(bytes.size() - 128, s.end);
    EXPECT_EQ(static_cast<int64_t>(100 * kFrameUs / 1000), s.lengthMs());
    EXPECT_EQ(0, s.frameTimeUs(0));
    EXPECT_EQ(0, s.frameTimeUs(1));
    EXPECT_EQ(static_cast<int64_t>(kFrameUs), s.frameTimeUs(2));
    // A Xing frame (VBR) and a VBRI frame are tag frames too; a sound frame is not.
    for (const char* tag : {"Xing", "VBRI"}) {
        std::string f = mp3Frame();
        f.replace(36, 4, tag);
        ASSERT_TRUE(scan(f + repeat(mp3Frame(), 5), s));
        EXPECT_TRUE(s.tagFrame) << tag;
    }
    ASSERT_TRUE(scan(repeat(mp3Frame(), 5), s));
    EXPECT_FALSE(s.tagFrame);
    EXPECT_EQ(static_cast<int64_t>(5 * kFrameUs / 1000), s.lengthMs());
}

TEST(FrameScan, DamageAtConstantBitrateTakesTheTimeOfItsBytes)
{
    // 200 frames, 2 s worth of bytes of garbage (at 128 kbit/s), 100 frames: the frames after the
    // damage keep their own time, as if the garbage had been sound.
    const std::string bytes = repeat(mp3Frame(), 200) + garbage(32000) + repeat(mp3Frame(), 100);
    MpegAudioStream s;
    ASSERT_TRUE(scan(bytes, s));
    ASSERT_EQ(300u, s.frames.size());
    ASSERT_EQ(1u, s.gaps.size());
    EXPECT_EQ(200u, s.gaps[0].frame);
    EXPECT_EQ(32000u, s.gaps[0].bytes);
    EXPECT_EQ(200u * 417, s.frameEnd(199));
    EXPECT_EQ(200u * 417 + 32000, s.frames[200]);
    const int64_t before = static_cast<int64_t>(200 * kFrameUs);
    EXPECT_NEAR(before, s.frameTimeUs(199) + kFrameUs, 1);
    EXPECT_NEAR(before + 2000000, s.frameTimeUs(200), 1) << "32000 bytes at 128 kbit/s are 2 s";
    EXPECT_NEAR(300 * kFrameUs / 1000 + 2000, s.lengthMs(), 1);
    // The frame at a time: in the damage, the one before it; past the end, none.
    EXPECT_EQ(199u, s.frameAt(before + 1000000));
    EXPECT_EQ(250u, s.frameAt(s.frameTimeUs(250)));
    EXPECT_EQ(300u, s.frameAt(s.frameTimeUs(300)));

    // A decoder that counts frames falls 2 s behind at the damage; one that begins after it does not.
    const std::vector<MpegAudioStream::Lag> lags = s.lagsAfter(0);
    ASSERT_EQ(1u, lags.size());
    EXPECT_NEAR(before, lags[0].atUs, 1);
    EXPECT_NEAR(2000000, lags[0].lagUs, 1);
    const std::vector<MpegAudioStream::Lag> fromTen = s.lagsAfter(10);
    ASSERT_EQ(1u, fromTen.size());
    EXPECT_NEAR(before, fromTen[0].atUs, 1) << "it began at frame 10's own time";
    EXPECT_TRUE(s.lagsAfter(200).empty());
    // The damage begins where the frame before it ends, in a range that holds it.
    EXPECT_NEAR(before, s.damageUs(0, 300), 1);
    EXPECT_NEAR(before, s.damageUs(199, 201), 1);
    EXPECT_EQ(-1, s.damageUs(200, 300)) << "a range after it";
    EXPECT_EQ(-1, s.damageUs(0, 199)) << "a range before it";
    // Places of the recording in the counting decoder's time: before, in and after the damage.
    EXPECT_EQ(1000000, s.countedTimeUs(1000000));
    EXPECT_NEAR(before, s.countedTimeUs(before + 1500000), 1) << "in the damage: where the frames after it begin";
    EXPECT_NEAR(before + 500000, s.countedTimeUs(before + 2500000), 1);
    EXPECT_NEAR(300 * kFrameUs + 5000000, s.countedTimeUs(s.frameTimeUs(300) + 5000000), 1) << "past the end";

    // At a variable bitrate the bytes tell nothing: the damage takes no time (as in the engines).
    const std::string vbr = repeat(mp3Frame(9) + mp3Frame(11), 50) + garbage(5000) + repeat(mp3Frame(10), 10);
    ASSERT_TRUE(scan(vbr, s));
    EXPECT_FALSE(s.constantBitrate);
    ASSERT_EQ(1u, s.gaps.size());
    EXPECT_NEAR(110 * kFrameUs, s.frameTimeUs(110), 1);
    EXPECT_TRUE(s.lagsAfter(0).empty());
    EXPECT_NEAR(100 * kFrameUs, s.damageUs(0, 110), 1) << "where the sound before it ends";
    // A few stray bytes between frames are no damage.
    ASSERT_TRUE(scan(repeat(mp3Frame(), 50) + garbage(30) + repeat(mp3Frame(), 50), s));
    ASSERT_EQ(1u, s.gaps.size());
    EXPECT_EQ(-1, s.damageUs(0, 100));
}

TEST(FrameScan, TheStreamBeginsWithFramesInARowAndEndsAtItsLastWholeFrame)
{
    MpegAudioStream s;
    // Padding before the first frame is skipped while it is short; other bytes before it are a
    // container's (an AVI or a WAV with MPEG audio, a program stream); a header alone is no stream.
    ASSERT_TRUE(scan(std::string(1000, '\0') + repeat(mp3Frame(), 10), s));
    EXPECT_EQ(1000u, s.frames[0]);
    EXPECT_EQ(10u, s.frames.size());
    ASSERT_TRUE(scan(id3v2(100) + std::string(3000, '\0') + repeat(mp3Frame(), 10), s));
    EXPECT_EQ(3110u, s.frames[0]);
    EXPECT_FALSE(scan(std::string(70 * 1024, '\0') + repeat(mp3Frame(), 10), s));
    EXPECT_FALSE(scan(garbage(1000) + repeat(mp3Frame(), 10), s));
    EXPECT_FALSE(scan(std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(30, '\0') + repeat(mp3Frame(), 10), s));
    EXPECT_FALSE(scan(mp3Frame().substr(0, 4) + garbage(2000), s));
    // Frames of another stream (another rate) do not continue it.
    ASSERT_TRUE(scan(repeat(mp3Frame(), 10) + repeat(frame(3, 3, 9, 1), 10), s));
    EXPECT_EQ(10u, s.frames.size());
    // A cut last frame is not counted.
    const std::string cut = repeat(mp3Frame(), 10) + mp3Frame().substr(0, 200);
    ASSERT_TRUE(scan(cut, s));
    EXPECT_EQ(10u, s.frames.size());
    EXPECT_EQ(4170u, s.end);
    // Not MPEG audio at all.
    for (const std::string& other : {std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + garbage(4000), std::string("#!AMR\n") + garbage(100),
                                     std::string(), std::string("\xFF"), garbage(100000)})
        EXPECT_FALSE(scan(other, s)) << other.size();
}

TEST(FrameScan, AmrCountsTwentyMillisecondFrames)
{
    // Narrowband: 4.75 kbit/s speech (13 bytes), a SID (6), NO_DATA (1).
    const std::string speech = std::string(1, char(0 << 3)) + std::string(12, 'a');
    const std::string sid = std::string(1, char(8 << 3)) + std::string(5, 'b');
    const std::string none = std::string(1, char(15 << 3));
    AmrStream s;
    {
        const std::string bytes = "#!AMR\n" + repeat(speech, 100) + repeat(sid + repeat(none, 7), 20) + repeat(speech, 30);
        Bytes w(bytes);
        ASSERT_TRUE(scanAmr(w, s));
        EXPECT_FALSE(s.wideband);
        EXPECT_EQ(100u + 160 + 30, s.frames);
        EXPECT_EQ(290 * 20, s.lengthMs());
        Bytes again(bytes);
        EXPECT_EQ(290 * 20, frameStreamLengthMs(again)) << "the length of any frame stream";
    }
    {
        // Wideband 23.85 kbit/s (61 bytes); a reserved type ends the count, as does a cut frame.
        const std::string wide = std::string(1, char(8 << 3)) + std::string(60, 'c');
        const std::string bytes = "#!AMR-WB\n" + repeat(wide, 50) + std::string(1, char(11 << 3)) + repeat(wide, 5);
        Bytes w(bytes);
        ASSERT_TRUE(scanAmr(w, s));
        EXPECT_TRUE(s.wideband);
        EXPECT_EQ(50u, s.frames);
        const std::string cut = "#!AMR-WB\n" + repeat(wide, 50) + wide.substr(0, 30);
        Bytes c(cut);
        ASSERT_TRUE(scanAmr(c, s));
        EXPECT_EQ(50u, s.frames);
    }
    for (const std::string& other : {std::string("#!AMR_MC1.0\n") + speech, std::string("#!AM"), repeat(mp3Frame(), 5)}) {
        Bytes w(other);
        EXPECT_FALSE(scanAmr(w, s)) << other.substr(0, 12);
    }
    Bytes mp3(repeat(mp3Frame(), 5));
    EXPECT_EQ(static_cast<int64_t>(5 * kFrameUs / 1000), frameStreamLengthMs(mp3));
    Bytes text(std::string("not a recording"));
    EXPECT_EQ(-1, frameStreamLengthMs(text));
}

TEST(FrameScan, AFileIsReadInPiecesAndAShrunkFileEndsTheScan)
{
    velloro::test::TempDir dir;
    // Over 1 MiB of frames, so that the scan reads several pieces, with damage across a piece's end.
    const std::string bytes = repeat(mp3Frame(), 2500) + garbage(9000) + repeat(mp3Frame(), 1500);
    ASSERT_TRUE(velloro::test::writeFile(dir.file("a.mp3"), bytes));
    ByteWindow file(dir.file("a.mp3"));
    ASSERT_EQ(bytes.size(), file.size());
    MpegAudioStream fromFile, fromMemory;
    ASSERT_TRUE(scanMpegAudio(file, fromFile));
    ASSERT_TRUE(scan(bytes, fromMemory));
    EXPECT_EQ(fromMemory.frames, fromFile.frames);
    EXPECT_EQ(4000u, fromFile.frames.size());
    ASSERT_EQ(1u, fromFile.gaps.size());
    EXPECT_EQ(9000u, fromFile.gaps[0].bytes);
    std::vector<uint8_t> out(417);
    EXPECT_TRUE(file.copy(fromFile.frames[3999], 417, out.data()));
    EXPECT_FALSE(file.copy(fromFile.frames[3999], 418, out.data()));
    // The file shrinks after it was opened: reads past its new end fail, and the scan ends there.
    ASSERT_EQ(0, ::truncate(dir.file("a.mp3").c_str(), 417 * 100));
    ByteWindow stale(dir.file("a.mp3"));
    ASSERT_TRUE(scanMpegAudio(stale, fromFile));
    EXPECT_EQ(100u, fromFile.frames.size());
    ByteWindow missing(dir.file("none.mp3"));
    EXPECT_EQ(0u, missing.size());
    EXPECT_FALSE(scanMpegAudio(missing, fromFile));
    std::atomic<bool> cancelled{true};
    EXPECT_FALSE(scanMpegAudio(file, fromFile, &cancelled));
}

TEST(FrameScan, MutatedStreamsScanToFramesInsideTheFileInOrderAndInTime)
{
    const std::vector<std::string> seeds = {
        id3v2(20) + tagFrame("Info") + repeat(mp3Frame(), 40) + garbage(900) + repeat(mp3Frame(), 20) + "TAG" + std::string(125, ' '),
        repeat(mp3Frame(9) + mp3Frame(12) + mp3Frame(5), 20),
        repeat(frame(0, 3, 1, 2, 0, true), 50),
        "#!AMR\n" + repeat(std::string(1, char(0)) + std::string(12, 'a') + std::string(1, char(15 << 3)), 30),
    };
    const std::vector<std::string> tokens = {"\xFF\xFB\x90\x00", "\xFF\xFB\x92\x00", "\xFF\xF3\x18\xC4", "ID3\x04",
                                             "TAG", "APETAGEX", "Xing", "Info", "#!AMR\n", "#!AMR-WB\n",
                                             std::string(4, '\xFF'), std::string(8, '\0')};
    velloro::test::fuzzShortRun(seeds, tokens, 3000, [](const std::string& input) {
        MpegAudioStream s;
        Bytes w(input);
        if (scanMpegAudio(w, s)) {
            ASSERT_FALSE(s.frames.empty()) << ::testing::PrintToString(input);
            for (size_t i = 0; i < s.frames.size(); ++i) {
                ASSERT_LE(s.frameEnd(i), input.size()) << ::testing::PrintToString(input);
                ASSERT_LT(s.frames[i], s.frameEnd(i));
                if (i + 1 < s.frames.size()) {
                    ASSERT_LE(s.frameEnd(i), s.frames[i + 1]);
                }
                ASSERT_LE(s.frameTimeUs(i), s.frameTimeUs(i + 1));
                if (i > 0 || !s.tagFrame) {
                    ASSERT_EQ(i, s.frameAt(s.frameTimeUs(i))) << "frames with sound of their own";
                }
            }
        }
        Bytes again(input);
        AmrStream amr;
        if (scanAmr(again, amr)) {
            EXPECT_LE(amr.frames, input.size());
        }
    });
}
