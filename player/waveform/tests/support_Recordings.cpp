/*
 * Builds the recordings the waveform tests read, each made once in the test media directory and
 * found there by name on later calls. Each public function hands madeOnce a maker that writes the
 * file: some run ffmpeg or sox on a reference recording, others overwrite a stretch of bytes with
 * zeros or seeded random values. Every function returns the path, or an empty string when the
 * media directory, a tool or a write fails.
 */
#include "player/waveform/tests/support_Recordings.h"

#include "player/FrameScan.h"
#include "testsupport/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace waveform_test {

namespace {
// Several test programs may make the same file at once: each writes its own and renames it over.
std::string madeOnce(const std::string& name, const std::function<bool(const std::string& target)>& make)
{
    // Without a media directory nothing can be made or found, so callers get an empty path.
    const std::string dir = velloro::test::mediaDir();
    if (dir.empty())
        return {};
    const fs::path file = fs::path(dir) / name;
    // A file already present is returned as it stands: its contents are not checked again.
    if (fs::exists(file))
        return file.string();
    // The process id keeps two programs' part files apart; the rename puts one finished file in
    // place.
    const std::string part = file.string() + ".part" + std::to_string(::getpid());
    if (!make(part)) {
        std::remove(part.c_str());
        return {};
    }
    std::error_code error;
    fs::rename(part, file, error);
    return error ? std::string() : file.string();
}
}  // namespace

std::string damagedInTheMiddle()
{
    return madeOnce("speech-damaged.ogg", [](const std::string& target) {
        const std::string ogg = velloro::test::mediaFile("speech.ogg");
        std::ifstream in(ogg, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 10000)
            return false;
        // Zeros a fifth of the file from 37 % of its length: a 100000-byte file loses bytes 37000
        // to 56999.
        const size_t from = bytes.size() * 37 / 100, to = bytes.size() * 57 / 100;
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to), 0);
        std::ofstream out(target, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out.flush());
    });
}

std::string fiveMinutes()
{
    return madeOnce("speech-5min.mp3", [](const std::string& target) {
        const std::string wav = velloro::test::mediaFile("speech.wav");
        if (wav.empty())
            return false;
        // Plays the input 24 times in a row: one pass plus 23 loops.
        const std::string cmd = "ffmpeg -loglevel error -y -stream_loop 23 -i '" + wav + "' -b:a 64k -f mp3 '" + target + "'";
        return std::system(cmd.c_str()) == 0;
    });
}

std::string encoded(const std::string& source, const std::string& name, const std::string& arguments)
{
    return madeOnce(name, [&](const std::string& target) {
        const std::string input = velloro::test::mediaFile(source);
        const std::string cmd = "ffmpeg -loglevel error -y -i '" + input + "' " + arguments + " '" + target + "'";
        return !input.empty() && std::system(cmd.c_str()) == 0;
    });
}

std::string amrWithPauses()
{
    return madeOnce("speech-pauses.amr", [](const std::string& target) {
        const std::string wav = velloro::test::mediaFile("speech.wav");
        if (wav.empty())
            return false;
        // Resamples to 8 kHz AMR-NB, adds 4 s of silence after the speech and repeats that twice
        // more, giving three copies.
        const std::string cmd = "sox '" + wav + "' -r 8000 -t amr-nb '" + target + "' pad 0 4 repeat 2";
        return std::system(cmd.c_str()) == 0;
    });
}

std::string toneDamagedAtEightSeconds()
{
    return madeOnce("tone-damaged.mp3", [](const std::string& target) {
        const std::string wav = target + ".wav";
        // One second of 440 Hz tone then two of silence, seven times, cut to 20 s: the tone starts
        // at 0, 3, 6 … 18 s.
        const std::string make = "sox -n -r 44100 -b 16 -c 1 '" + wav + "' synth 1 sine 440 vol 0.7 pad 0 2 repeat 6 trim 0 20" +
                                 " && ffmpeg -loglevel error -y -i '" + wav + "' -b:a 128k -f mp3 '" + target + "'";
        const bool made = std::system(make.c_str()) == 0;
        std::remove(wav.c_str());
        if (!made)
            return false;
        std::string bytes = velloro::test::readFile(target);
        // The sound begins after the ID3v2 tag; 128 kbit/s are 16000 bytes a second.
        size_t start = 0;
        // The ID3v2 size takes 7 bits from each of bytes 6 to 9, and the 10-byte header comes on
        // top.
        if (bytes.size() > 10 && bytes.compare(0, 3, "ID3") == 0)
            start = 10 + ((size_t(bytes[6] & 0x7F) << 21) | (size_t(bytes[7] & 0x7F) << 14) |
                          (size_t(bytes[8] & 0x7F) << 7) | size_t(bytes[9] & 0x7F));
        // 8 s and 10 s at 16000 bytes a second: bytes start+128000 up to start+160000.
        const size_t from = start + 8 * 16000, to = start + 10 * 16000;
        // At least one second must follow the damage.
        if (bytes.size() < to + 16000)
            return false;
        // A fixed seed gives the same damaged bytes on every run.
        std::mt19937 rng(5);
        for (size_t i = from; i < to; ++i)
            bytes[i] = static_cast<char>(rng() & 0xFF);
        return velloro::test::writeFile(target, bytes);
    });
}

std::string toneVbrDamaged(int* damageMs)
{
    const std::string intact = madeOnce("tone-vbr.mp3", [](const std::string& target) {
        const std::string wav = target + ".wav";
        const std::string make = "sox -n -r 44100 -b 16 -c 1 '" + wav + "' synth 1 sine 440 vol 0.7 pad 0 2 repeat 6 trim 0 20" +
                                 " && ffmpeg -loglevel error -y -i '" + wav + "' -q:a 2 -f mp3 '" + target + "'";
        const bool made = std::system(make.c_str()) == 0;
        std::remove(wav.c_str());
        return made;
    });
    lv::player::ByteWindow bytes(intact);
    lv::player::MpegAudioStream stream;
    if (intact.empty() || !lv::player::scanMpegAudio(bytes, stream) || stream.frames.size() < 100)
        return {};
    // Damages from two fifths to one half of the bytes between the first frame and the stream's
    // end.
    const uint64_t from = stream.frames[0] + (stream.end - stream.frames[0]) * 2 / 5;
    const uint64_t to = stream.frames[0] + (stream.end - stream.frames[0]) / 2;
    size_t frame = 0;
    // Finds the last frame that begins at or before the damage, and reports its time in
    // milliseconds.
    while (frame + 1 < stream.frames.size() && stream.frames[frame + 1] <= from)
        ++frame;
    *damageMs = static_cast<int>(stream.frameTimeUs(frame) / 1000);
    // The damage time comes from the intact file, so it is set even when the damaged file already
    // exists.
    return madeOnce("tone-vbr-damaged.mp3", [&](const std::string& target) {
        std::string content = velloro::test::readFile(intact);
        std::mt19937 rng(9);
        for (uint64_t i = from; i < to && i < content.size(); ++i)
            content[static_cast<size_t>(i)] = static_cast<char>(rng() & 0xFF);
        return velloro::test::writeFile(target, content);
    });
}

}  // namespace waveform_test
