// The boxes the program shows at start and on its own, as a user meets them: the real program is
// started in a private user folder and answered with keys alone, sent to whichever window has the
// keyboard focus (as a keyboard does), under each window manager the tests run under and without one.
// Each box must stand above the main window, have the focus when it appears, and take its first key;
// afterwards the typed words must land in the transcript (seen in the autosave copy the program writes).
// The keys go through the X server's test extension (testsupport/Driver.h) to whichever window has the
// keyboard focus, as a keyboard's do.
#include "app/tests/ProgramTestSupport.h"

#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

using programtest::boxesOnScreen;
using programtest::focusIsIn;
using programtest::isAbove;
using programtest::windowName;
using programtest::windowNamed;
using velloro::test::readFile;
using velloro::test::key;
using velloro::test::TempDir;
using velloro::test::type;
using velloro::test::waitUntil;
using velloro::test::writeFile;

namespace {

// The main window's title: the position, the length, the recording and the program with its version.
const char* const kMainWindow = "^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]-[0-9] / .*Velloro v";

// A condition that asks the X server through a tool: asked at most every 100 ms.
std::function<bool()> every100ms(std::function<bool()> condition)
{
    return programtest::atMostEvery(100, std::move(condition));
}

// What the screen shows, for a failure: the boxes and which window has the keyboard.
std::string screen()
{
    const std::string boxes = boxesOnScreen();
    return "\nboxes on the screen:\n" + (boxes.empty() ? std::string("  (none)\n") : boxes) +
           "keyboard focus: " + programtest::focusedWindowName();
}

// A user folder of its own, and the program started in it (killed at the end if it still runs).
class ProgramUser {
public:
    explicit ProgramUser(const std::string& prefs)
    {
        ::mkdir(user().c_str(), 0700);
        if (!prefs.empty())
            writeFile(user() + "/prefs.pref", prefs);
    }
    ~ProgramUser() { stop(true); }

    pid_t start(const std::vector<std::string>& args = {}, const std::string& firstOnPath = std::string())
    {
        pid_ = programtest::startProgram(data_.path(), args, std::string(), firstOnPath);
        return pid_;
    }
    std::string folder() const { return data_.path(); }
    void stop(bool crash)
    {
        programtest::endProgram(pid_, crash);
        pid_ = -1;
    }
    std::string user() const { return data_.path() + "/velloro"; }
    std::string autosaveFolder() const { return user() + "/autosave"; }
    pid_t pid() const { return pid_; }

    // Waits for the window with the name; 0 (and the test failed) when it does not come.
    unsigned long waitForWindow(const std::string& name, const std::string& what, int boundMs = 30000) const
    {
        unsigned long window = 0;
        waitUntil(every100ms([&] { return (window = windowNamed(name)) != 0; }), boundMs, what + screen());
        return window;
    }
    // Waits until the window is gone from the screen.
    bool waitUntilGone(const std::string& name, const std::string& what) const
    {
        return waitUntil(every100ms([&] { return windowNamed(name) == 0; }), 10000, what + screen());
    }
    // Waits until the words are in the autosave copy of the running program's transcript.
    bool waitForWords(const std::string& words) const
    {
        std::string text;
        return waitUntil(every100ms([&] {
                             text = programtest::autosavedText(autosaveFolder(), pid_);
                             return text.find(words) != std::string::npos;
                         }),
                         20000, "the typed words \"" + words + "\" land in the transcript; its copy holds \"" + text + "\"" + screen());
    }

private:
    TempDir data_;
    pid_t pid_ = -1;
};

// The box stands above the main window, has the keyboard focus, and its first key answers it.
void expectAskingBox(unsigned long box, unsigned long main, const std::string& what)
{
    EXPECT_TRUE(waitUntil(every100ms([&] { return focusIsIn(box); }), 10000,
                          what + " has the keyboard focus when it appears" + screen()));
    if (main != 0) {
        EXPECT_TRUE(isAbove(box, main)) << what << " stands above the main window" << screen();
    }
}

bool xdotoolMissing()
{
    return std::system("command -v xdotool >/dev/null") != 0;
}

// The very first start: the language is chosen with Tab and Return, the news of the version are closed
// with Return, and the words typed then land in the transcript.
TEST(Program, AFirstStartIsAnsweredByKeysAlone)
{
    if (xdotoolMissing())
        GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
    // No language chosen yet (a first start); a backup every 3 s shows what the transcript holds.
    ProgramUser user("AUTOSAVE=1\r\nAUTOSAVE_TIME=0.05\r\n");
    user.start();
    const unsigned long language = user.waitForWindow("^Please choose your language", "the language dialog comes");
    ASSERT_NE(language, 0u);
    expectAskingBox(language, 0, "the language dialog");
    key(WXK_TAB);  // from the first language (Deutsch) to English
    key(WXK_RETURN);

    const unsigned long news = user.waitForWindow("^New in Velloro v7", "the news of the version come in English");
    ASSERT_NE(news, 0u);
    // (The box may come a moment before the main window is on the screen: it stays above it then too.)
    const unsigned long main = user.waitForWindow(kMainWindow, "the main window is up under the news", 10000);
    EXPECT_NE(main, 0u);
    expectAskingBox(news, main, "the news box");
    key(WXK_RETURN);
    ASSERT_TRUE(user.waitUntilGone("^New in Velloro v7", "Return closes the news box"));

    ASSERT_TRUE(waitUntil(every100ms([&] { return focusIsIn(windowNamed(kMainWindow)); }), 10000,
                          "the main window has the keyboard again" + screen()));
    type("alpha beta");
    EXPECT_TRUE(user.waitForWords("alpha beta"));
}

// After a kill -9 the next start asks whether to open the last edited work: Return answers yes, the
// work comes back, and the words typed then land in the restored transcript. The killed run's log is
// kept beside the new one.
TEST(Program, AfterAKillTheRestoreQuestionIsAnsweredByReturnAlone)
{
    if (xdotoolMissing())
        GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
    ProgramUser user("LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\nAUTOSAVE=1\r\nAUTOSAVE_TIME=0.05\r\n");
    user.start();
    const unsigned long first = user.waitForWindow(kMainWindow, "the main window comes");
    ASSERT_NE(first, 0u);
    // (Setting the scene: the window is given the keyboard by the tool.)
    std::system(("xdotool windowfocus --sync " + std::to_string(first) + " 2>/dev/null").c_str());
    type("alpha beta");
    ASSERT_TRUE(user.waitForWords("alpha beta"));
    user.stop(true);
    const std::string killedLog = readFile(user.user() + "/log.txt");
    ASSERT_FALSE(killedLog.empty());

    user.start();
    const char* const question = "not terminated correctly";
    const unsigned long box = user.waitForWindow(question, "the restore question comes");
    ASSERT_NE(box, 0u);
    // (The question may come a moment before the main window is on the screen: it stays above it then too.)
    const unsigned long main = user.waitForWindow(kMainWindow, "the main window is up under the question", 10000);
    EXPECT_NE(main, 0u) << screen();
    expectAskingBox(box, main, "the restore question");
    key(WXK_RETURN);
    ASSERT_TRUE(user.waitUntilGone(question, "Return answers the restore question"));

    ASSERT_TRUE(waitUntil(every100ms([&] { return focusIsIn(windowNamed(kMainWindow)); }), 10000,
                          "the main window has the keyboard again" + screen()));
    key(WXK_END, wxMOD_CONTROL);
    type(" gamma");
    EXPECT_TRUE(user.waitForWords("alpha beta gamma"));
    EXPECT_EQ(readFile(user.user() + "/log.1.txt"), killedLog) << "the killed run's log is kept as log.1.txt";
}

// A recording of the command line that does not exist: its message stands in front of the main window
// with the keyboard, Return answers it, and the typing goes on in the transcript.
TEST(Program, AMissingRecordingOfTheCommandLineIsToldInFront)
{
    if (xdotoolMissing())
        GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
    ProgramUser user("LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\nAUTOSAVE=1\r\nAUTOSAVE_TIME=0.05\r\n");
    const std::string missing = user.folder() + "/interview.mp3";
    user.start({"-M", missing});
    const char* const message = "^File does not exist at specified location";
    const unsigned long box = user.waitForWindow(message, "the message about the missing recording comes");
    ASSERT_NE(box, 0u);
    EXPECT_NE(windowName(box).find(missing), std::string::npos) << windowName(box);
    const unsigned long main = user.waitForWindow(kMainWindow, "the main window is up under the message", 10000);
    expectAskingBox(box, main, "the message about the missing recording");
    key(WXK_RETURN);
    ASSERT_TRUE(user.waitUntilGone(message, "Return answers the message"));

    ASSERT_TRUE(waitUntil(every100ms([&] { return focusIsIn(windowNamed(kMainWindow)); }), 10000,
                          "the main window has the keyboard again" + screen()));
    type("epsilon");
    EXPECT_TRUE(user.waitForWords("epsilon"));
}

// The user's file was changed by another program after the killed run saved it: the restore asks
// whether the restored work is to go into that file. Both questions come in front with the keyboard
// and take Return; the typing then lands in the restored transcript.
TEST(Program, AfterAKillTheQuestionAboutAFileChangedSinceIsAnsweredByReturnAlone)
{
    if (xdotoolMissing())
        GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
    ProgramUser user("LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\nAUTOSAVE=1\r\nAUTOSAVE_TIME=0.05\r\n");
    const std::string file = user.folder() + "/interview.rtf";
    writeFile(file, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\par}");
    user.start({"-T", file});
    const unsigned long first = user.waitForWindow(kMainWindow, "the main window comes");
    ASSERT_NE(first, 0u);
    // (Setting the scene: the window is given the keyboard by the tool.)
    std::system(("xdotool windowfocus --sync " + std::to_string(first) + " 2>/dev/null").c_str());
    key(WXK_END, wxMOD_CONTROL);
    type(" beta");
    key('S', wxMOD_CONTROL);
    ASSERT_TRUE(waitUntil(every100ms([&] { return readFile(file).find("beta") != std::string::npos; }), 20000,
                          "Ctrl+S saves the typed word into the file" + screen()));
    type(" gamma");
    ASSERT_TRUE(user.waitForWords("alpha beta gamma"));
    user.stop(true);
    // Another program writes the file after the killed run's last save.
    writeFile(file, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 other\\par}");

    user.start();
    const char* const question = "not terminated correctly";
    const unsigned long box = user.waitForWindow(question, "the restore question comes");
    ASSERT_NE(box, 0u);
    expectAskingBox(box, user.waitForWindow(kMainWindow, "the main window is up under the question", 10000),
                    "the restore question");
    key(WXK_RETURN);
    const char* const changed = "was changed after the work to be restored";
    const unsigned long ask = user.waitForWindow(changed, "the question about the changed file comes");
    ASSERT_NE(ask, 0u);
    expectAskingBox(ask, windowNamed(kMainWindow), "the question about the changed file");
    key(WXK_RETURN);
    ASSERT_TRUE(user.waitUntilGone(changed, "Return answers the question about the changed file"));

    ASSERT_TRUE(waitUntil(every100ms([&] { return focusIsIn(windowNamed(kMainWindow)); }), 10000,
                          "the main window has the keyboard again" + screen()));
    key(WXK_END, wxMOD_CONTROL);
    type(" delta");
    EXPECT_TRUE(user.waitForWords("alpha beta gamma delta"));
}

// Another program holds one of the system-wide keys (here a second X client holds F9, the play key):
// the box that says so comes once the main window is up, above it, and Return answers it.
TEST(Program, AReservedKeyIsToldAboveTheMainWindow)
{
    if (xdotoolMissing())
        GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
    programtest::KeyHolder other("F9");
    ASSERT_TRUE(other.holds());
    ProgramUser user("LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\nAUTOSAVE=1\r\nAUTOSAVE_TIME=0.05\r\n");
    user.start();
    const char* const reserved = "^The following shortcuts can not be used";
    const unsigned long box = user.waitForWindow(reserved, "the box about the reserved keys comes");
    ASSERT_NE(box, 0u);
    EXPECT_NE(windowName(box).find("(F9)"), std::string::npos) << windowName(box);
    const unsigned long main = user.waitForWindow(kMainWindow, "the main window is up while the box asks", 10000);
    expectAskingBox(box, main, "the box about the reserved keys");
    key(WXK_RETURN);
    ASSERT_TRUE(user.waitUntilGone(reserved, "Return answers the box"));

    ASSERT_TRUE(waitUntil(every100ms([&] { return focusIsIn(windowNamed(kMainWindow)); }), 10000,
                          "the main window has the keyboard again" + screen()));
    type("delta");
    EXPECT_TRUE(user.waitForWords("delta"));
}

// The help key with no browser on the system (the desktop's opener finds none and says so with its
// exit status): a box gives the manual's address instead of nothing at all.
TEST(Program, TheHelpKeyWithoutABrowserGivesTheManualsAddress)
{
    if (xdotoolMissing())
        GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
    ProgramUser user("LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\n");
    const std::string bin = user.folder() + "/bin";
    ::mkdir(bin.c_str(), 0700);
    // What xdg-open does without a browser: exit status 3, "no method available".
    writeFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + bin + "/asked\"\nexit 3\n");
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    user.start({}, bin);
    const unsigned long main = user.waitForWindow(kMainWindow, "the main window comes");
    ASSERT_NE(main, 0u);
    // (Setting the scene: the window is given the keyboard by the tool.)
    std::system(("xdotool windowfocus --sync " + std::to_string(main) + " 2>/dev/null").c_str());
    key(WXK_F1);
    const std::string manual = "https://www.velloro.org/downloads/velloro-7-manual-en.pdf";
    const unsigned long box = user.waitForWindow("^Sorry, no web browser was found", "F1 tells that no browser was found");
    ASSERT_NE(box, 0u);
    EXPECT_EQ(readFile(bin + "/asked"), manual) << "the desktop's opener was asked for the manual";
    EXPECT_NE(windowName(box).find(manual), std::string::npos) << windowName(box);
    expectAskingBox(box, main, "the box");
    key(WXK_RETURN);
    EXPECT_TRUE(user.waitUntilGone("^Sorry, no web browser was found", "Return closes the box"));
}

}  // namespace
