#include "player/waveform/tests/support_Recordings.h"

#include "testsupport/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace waveform_test {

namespace {
// Several test programs may make the same file at once: each writes its own and renames it over.
std::string madeOnce(const std::string& name, bool (*make)(const std::string& target))
{
    const std::string dir = velloro::test::mediaDir();
    if (dir.empty())
        return {};
    const fs::path file = fs::path(dir) / name;
    if (fs::exists(file))
        return file.string();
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
        const std::string cmd = "ffmpeg -loglevel error -y -stream_loop 23 -i '" + wav + "' -b:a 64k -f mp3 '" + target + "'";
        return std::system(cmd.c_str()) == 0;
    });
}

}  // namespace waveform_test
