// The playback engines' libraries (libVLC, GStreamer) are not part of the program's start: the main
// window shows without them, and the first recording opened loads the engine that plays it. Runs in
// a process of its own (app/CMakeLists.txt): a test that played a recording before would have loaded
// them already.
#include "app/CommandLine.h"
#include "app/LvApp.h"
#include "app/MainFrame.h"

#include "player/MediaDlg.h"
#include "player/Player.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using velloro::test::destroyAndWait;
using velloro::test::readFile;
using velloro::test::mediaFile;
using velloro::test::waitUntil;
using velloro::test::TempDir;
using velloro::test::visibleWindowNames;
using velloro::test::writeFile;

namespace {

// The file names of the libraries mapped into this process that contain the text.
std::string mapped(const char* text)
{
    std::ifstream maps("/proc/self/maps");
    std::string line, found;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.rfind('/');
        if (slash != std::string::npos && line.find(text, slash) != std::string::npos &&
            found.find(line.substr(slash + 1)) == std::string::npos)
            found += line.substr(slash + 1) + " ";
    }
    return found;
}

}  // namespace

TEST(MediaLibrariesOnDemand, TheWindowShowsWithoutThemAndARecordingLoadsItsEngine)
{
    const std::string speech = mediaFile("speech.mp3");
    if (speech.empty())
        GTEST_SKIP() << "no reference recordings";
    TempDir data;
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    ::mkdir((data.path() + "/velloro").c_str(), 0700);
    writeFile(data.path() + "/velloro/prefs.pref", "LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\n");
    lv::player::Player::setNullOutput(true);
    const char* const engines[] = {"libvlc", "libgst"};

    // A start without a file, up to the shown window.
    MainFrame* frame = LvApp::startUp(StartOptions());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(waitUntil([&] { return velloro::test::isMapped(frame); }, 10000, "the main window shows"));
    for (const char* engine : engines)
        EXPECT_EQ(mapped(engine), "") << "loaded at start";
    EXPECT_TRUE(destroyAndWait(frame));
    LvApp::shutDown();

    // A start with a recording, as from a file manager: the engine that opens it is loaded now.
    StartOptions withRecording;
    withRecording.media = wxString::FromUTF8(speech);
    frame = LvApp::startUp(withRecording);
    ASSERT_NE(frame, nullptr);
    MediaDlg* media = frame->mediaDlg();
    EXPECT_TRUE(waitUntil([&] { return media->getLength() > 0; }, 15000, "the recording of the command line loads"));
    ASSERT_NE(media->player(), nullptr);
    const bool vlc = media->player()->type() == lv::player::Player::TYPE_VLC;
    EXPECT_NE(mapped(vlc ? "libvlc.so" : "libgstreamer-1.0.so"), "");
    EXPECT_TRUE(destroyAndWait(frame));
    LvApp::shutDown();
    ::unsetenv("XDG_DATA_HOME");
}

// Without the engines' libraries (a copy of the program that asks for library names no system has),
// a recording opened from the command line is refused with a message that names them, and the
// program goes on running.
TEST(MediaLibrariesOnDemand, MissingLibrariesAreNamedInTheMessageAndTheProgramRuns)
{
    const std::string speech = mediaFile("speech.mp3");
    if (speech.empty())
        GTEST_SKIP() << "no reference recordings";
    TempDir data;
    ::mkdir((data.path() + "/velloro").c_str(), 0700);
    writeFile(data.path() + "/velloro/prefs.pref", "LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\n");
    std::string program = readFile(velloro::test::programPath());
    for (const std::string& name : {std::string("libvlc.so.5"), std::string("libgstreamer-1.0.so.0")}) {
        const std::size_t at = program.find(name + '\0');
        ASSERT_NE(at, std::string::npos) << name;
        program[at + name.size() - 1] = '9';  // libvlc.so.9, libgstreamer-1.0.so.9
    }
    // Beside the original, so that the program finds its HTTPS module as usual.
    const std::string copy = std::string(velloro::test::programPath()) + "-without-engines";
    writeFile(copy, program);
    ASSERT_EQ(::chmod(copy.c_str(), 0700), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        ::setenv("VELLORO_NULL_AUDIO", "1", 1);
        ::execl(copy.c_str(), copy.c_str(), "-M", speech.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    EXPECT_TRUE(waitUntil([&] {
        const std::string names = visibleWindowNames();
        return names.find("libvlc.so.9 cannot be loaded") != std::string::npos &&
               names.find("libgstreamer-1.0.so.9 cannot be loaded") != std::string::npos;
    }, 20000, "the program's message names both missing libraries"));
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the program ended";
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &status, 0);
    ::unlink(copy.c_str());
}
