#include "app/LvApp.h"
#include "app/MainFrame.h"

#include "core/Images.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "options/HidingBar.h"
#include "input/Hotkeys.h"
#include "testsupport/TestSupport.h"
#include "transcript/Speaker.h"
#include "transcript/SpeakerRegistry.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <vector>

#include <unistd.h>

using velloro::test::destroyAndWait;
using velloro::test::TempDir;
using velloro::test::readFile;
using velloro::test::writeFile;

namespace {

// Runs start-up and shutdown against a private user folder, as a first or later start would.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        forgetSpeakers();
    }
    void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }

    // Each start begins as the first start of a process does, with no speakers listed.
    static void forgetSpeakers()
    {
        SpeakerRegistry& speakers = SpeakerRegistry::instance();
        speakers.setNotify(false);
        speakers.removeAllSpeakers();
        speakers.setNotify(true);
    }

    std::string user(const char* name) const { return data.path() + "/velloro/" + name; }

    // One start and a normal quit; returns the main window's size and title seen while running.
    wxSize startAndQuit(wxString* title = nullptr)
    {
        MainFrame* frame = LvApp::startUp(StartOptions());
        EXPECT_NE(frame, nullptr);
        if (!frame)
            return wxSize();
        EXPECT_TRUE(velloro::test::runLoopUntil([&] { return frame->IsShown(); }, 5000));
        const wxSize size = frame->GetSize();
        // The shared pictures exist while the program runs, and only then.
        EXPECT_NE(images, nullptr);
        if (title)
            *title = frame->GetTitle();
        EXPECT_TRUE(destroyAndWait(frame));
        LvApp::shutDown();
        EXPECT_EQ(images, nullptr);
        return size;
    }

    static std::vector<std::string> lines(const std::string& bytes)
    {
        std::vector<std::string> out;
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos) {
                out.push_back(bytes.substr(start) + "<no CRLF>");
                break;
            }
            out.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        return out;
    }

    TempDir data;
};

}  // namespace

TEST_F(StartupTest, FirstStartWritesSortedDefaultsAndSecondStartReadsThemBack)
{
    wxString title;
    const wxSize size = startAndQuit(&title);
    // The stored default 1000 x 500 is below the main window's minimum, which wins.
    EXPECT_EQ(size, wxSize(1024, 720));
    EXPECT_TRUE(title.EndsWith(" Velloro v7.0.10")) << title;
    EXPECT_EQ(prefsStore, nullptr);
    EXPECT_EQ(hotkeyStore, nullptr);
    EXPECT_EQ(translationStore, nullptr);

    const std::string prefs = readFile(user("prefs.pref"));
    ASSERT_FALSE(prefs.empty());
    EXPECT_NE(prefs.compare(0, 3, "\xEF\xBB\xBF"), 0);
    const std::vector<std::string> prefLines = lines(prefs);
    EXPECT_TRUE(std::is_sorted(prefLines.begin(), prefLines.end()));
    for (const char* expected : {"TIMESTAMP_FORMAT=#HH:MM:SS-m#", "WINDOW_WIDTH=1000", "WINDOW_HEIGHT=500",
                                 "AUTOSAVE_TIME=5", "LANGUAGE=NONE", "FS_FUNCTION01=REWIND_HOTKEY", "PAGE_FORMAT=A4",
                                 "PLAYER_SEEK=2000", "TIMESTAMP_COLOUR=128,128,128", "LAST_MEDIA_4=", "PROXY="})
        EXPECT_NE(std::find(prefLines.begin(), prefLines.end(), expected), prefLines.end()) << expected;
    const std::string userPath = data.path() + "/velloro";
    EXPECT_NE(std::find(prefLines.begin(), prefLines.end(), "PREFERENCE_PATH=" + userPath), prefLines.end());
    EXPECT_NE(std::find(prefLines.begin(), prefLines.end(), "AUTOSAVE_DIR=" + userPath + "/autosave"), prefLines.end());
    EXPECT_GE(prefLines.size(), 45u);

    const std::vector<std::string> hotkeyLines = lines(readFile(user("hotkeys.pref")));
    // The defaults and the own keys of the two default speakers of the main window.
    EXPECT_EQ(hotkeyLines.size(), 59u);
    EXPECT_TRUE(std::is_sorted(hotkeyLines.begin(), hotkeyLines.end()));
    EXPECT_NE(std::find(hotkeyLines.begin(), hotkeyLines.end(), "STATIC_PAGE_WITH_KEY =351"), hotkeyLines.end());
    EXPECT_NE(std::find(hotkeyLines.begin(), hotkeyLines.end(), "KEY_REDO2=ALT+SHIFT+8"), hotkeyLines.end());

    // A later start reads the stored values over the defaults.
    std::string changed = prefs;
    changed.replace(changed.find("WINDOW_WIDTH=1000"), 17, "WINDOW_WIDTH=1200");
    ASSERT_TRUE(writeFile(user("prefs.pref"), changed));
    std::string hotkeys = readFile(user("hotkeys.pref"));
    hotkeys.replace(hotkeys.find("PLAY_HOTKEY=348"), 15, "PLAY_HOTKEY=349");
    ASSERT_TRUE(writeFile(user("hotkeys.pref"), hotkeys));
    EXPECT_EQ(startAndQuit().GetWidth(), 1200);
    EXPECT_NE(readFile(user("hotkeys.pref")).find("PLAY_HOTKEY=349\r\n"), std::string::npos);
}

TEST_F(StartupTest, LogsInTheUserFolder)
{
    startAndQuit();
    const std::string toolkit = readFile(user("log.txt"));
    EXPECT_NE(toolkit.find("------------Lv started-----------------\r\n"), std::string::npos);
    EXPECT_NE(toolkit.find("OnExit() - DONE\r\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(toolkit, std::regex("^\\d\\d:\\d\\d:\\d\\d: -+Lv started")));

    const std::string stats = readFile(user("lvstats.log"));
    EXPECT_TRUE(std::regex_search(stats, std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\[I\\] Velloro 7\\.0\\.10 started")))
        << stats;

    // log.txt is begun afresh at each start; the previous run's stays beside it.
    startAndQuit();
    const std::string again = readFile(user("log.txt"));
    EXPECT_EQ(again.find("Lv started"), again.rfind("Lv started"));
    EXPECT_EQ(readFile(user("log.1.txt")).rfind(toolkit, 0), 0u) << "the first run's log was not kept";
}

// An undecodable "prefs.pref" is kept aside as ".bad" and is not overwritten by defaults at exit.
TEST_F(StartupTest, UndecodableSettingsAreKeptAside)
{
    ASSERT_EQ(::mkdir((data.path() + "/velloro").c_str(), 0700), 0);
    const std::string broken = "WINDOW_WIDTH=1200\r\nLANGUAGE=\xE9t\xE9\r\n";  // Latin-1, not UTF-8
    ASSERT_TRUE(writeFile(user("prefs.pref"), broken));
    EXPECT_EQ(startAndQuit().GetWidth(), 1024);
    EXPECT_EQ(readFile(user("prefs.pref.bad")), broken);
    EXPECT_NE(readFile(user("prefs.pref")).find("WINDOW_WIDTH=1000\r\n"), std::string::npos);
    EXPECT_NE(readFile(user("log.txt")).find("prefs.pref.bad"), std::string::npos);
}

// The speakers' own keys are stored under fresh numbers in list order at exit.
TEST_F(StartupTest, SpeakerKeysRenumberedAtExit)
{
    MainFrame* frame = LvApp::startUp(StartOptions());
    ASSERT_NE(frame, nullptr);
    SpeakerRegistry& registry = SpeakerRegistry::instance();
    registry.removeAllSpeakers();
    Speaker* first = registry.addSpeaker("first");
    Speaker* second = registry.addSpeaker("second");
    Speaker* third = registry.addSpeaker("third");
    hotkeyStore->setString(first->hotkeyPrefKey(), "CTRL+49");
    hotkeyStore->setString(third->hotkeyPrefKey(), "CTRL+51");
    hotkeyStore->remove(second->hotkeyPrefKey());
    registry.removeSpeaker(first);
    hotkeyStore->setString("SPEAKER_KEY_77", "ALT+55");  // belongs to nobody: kept
    EXPECT_TRUE(destroyAndWait(frame));
    LvApp::shutDown();
    registry.removeAllSpeakers();

    const std::string hotkeys = readFile(user("hotkeys.pref"));
    EXPECT_NE(hotkeys.find("SPEAKER_KEY_0=\r\n"), std::string::npos) << hotkeys;
    EXPECT_NE(hotkeys.find("SPEAKER_KEY_1=CTRL+51\r\n"), std::string::npos);
    EXPECT_EQ(hotkeys.find("SPEAKER_KEY_2="), std::string::npos);
    EXPECT_NE(hotkeys.find("SPEAKER_KEY_77=ALT+55\r\n"), std::string::npos);
}

// A proxy's user name and password stay in this run only: prefs.pref and the logs get host and port.
TEST_F(StartupTest, ProxyPasswordIsNeverStored)
{
    ASSERT_EQ(::mkdir((data.path() + "/velloro").c_str(), 0700), 0);
    // A value stored by an older version is cleaned at the next start.
    ASSERT_TRUE(writeFile(user("prefs.pref"), "PROXY=old:0ldSecret@old.example:80\r\n"));
    startAndQuit();
    EXPECT_NE(readFile(user("prefs.pref")).find("PROXY=old.example:80\r\n"), std::string::npos);
    EXPECT_EQ(sessionProxyCredentials().password, "0ldSecret");

    StartOptions options;
    options.proxy = "proxy.example:3128";
    options.proxyUser = "anna";
    options.proxyPassword = "s3cret";
    wxFrame* frame = LvApp::startUp(options);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(sessionProxyCredentials().user, "anna");
    EXPECT_EQ(sessionProxyCredentials().password, "s3cret");
    EXPECT_TRUE(destroyAndWait(frame));
    LvApp::shutDown();
    sessionProxyCredentials() = ProxyParts();
    const std::string prefs = readFile(user("prefs.pref"));
    EXPECT_NE(prefs.find("PROXY=proxy.example:3128\r\n"), std::string::npos) << prefs;
    for (const char* file : {"prefs.pref", "log.txt", "log.1.txt", "lvstats.log"}) {
        const std::string bytes = readFile(user(file));
        EXPECT_EQ(bytes.find("s3cret"), std::string::npos) << file;
        EXPECT_EQ(bytes.find("0ldSecret"), std::string::npos) << file;
    }
}

// What is stored does not depend on which side-bar pages were built: the default speakers' own keys are
// stored the same whether the window closed before its pages were built or after the speakers page was.
TEST_F(StartupTest, SpeakerKeysAreStoredWhetherOrNotTheSpeakersPageWasBuilt)
{
    std::vector<std::string> stored;
    for (const bool buildPage : {false, true}) {
        SCOPED_TRACE(buildPage ? "the speakers page built" : "no page built");
        ::unlink(user("hotkeys.pref").c_str());
        forgetSpeakers();
        MainFrame* frame = LvApp::startUp(StartOptions());
        ASSERT_NE(frame, nullptr);
        if (buildPage) {
            ASSERT_NE(frame->sideBar()->speakerPage(), nullptr);
        }
        EXPECT_EQ(frame->sideBar()->pagesBuilt(), buildPage);
        EXPECT_TRUE(destroyAndWait(frame));
        LvApp::shutDown();
        stored.push_back(readFile(user("hotkeys.pref")));
        const std::vector<std::string> hotkeyLines = lines(stored.back());
        EXPECT_EQ(hotkeyLines.size(), 59u);
        for (const char* own : {"SPEAKER_KEY_0=ALT+65", "SPEAKER_KEY_1=ALT+66"})
            EXPECT_NE(std::find(hotkeyLines.begin(), hotkeyLines.end(), own), hotkeyLines.end()) << own;
    }
    EXPECT_EQ(stored[0], stored[1]);
}
