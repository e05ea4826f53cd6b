// The real program killed at random moments while a user types and saves: every saved transcript stays
// whole, the next start offers the last work, and nothing the program had backed up before the kill is
// lost (only what was typed after its last backup may be).
//
// One document lives through all the runs. Each run starts the program (with the user's file when
// nothing is to be offered), answers the offer, types words with real key events (the X server's test
// extension), presses the save key now and then, and is killed with SIGKILL at a random moment; some
// runs are killed while the program starts or restores. How much typing a kill cost (the time from the
// oldest lost word to the kill) depends on the machine's speed: it is reported, not asserted.
#include "app/CrashGuard.h"
#include "app/tests/ProgramTestSupport.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/formats/RtfReader.h"

#include <gtest/gtest.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/tokenzr.h>

#include <chrono>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using programtest::atMostEvery;
using velloro::test::readFile;
using velloro::test::TempDir;
using velloro::test::waitUntil;
using velloro::test::writeFile;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kAutosaveMinutes = "0.05";  // 3 s
constexpr double kIntervalSeconds = 3.0;
constexpr int kTrials = 50;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The first window id a search finds; empty when none.
std::string findWindow(const std::string& name)
{
    int status = 0;
    const std::string ids = velloro::test::commandOutput("xdotool search --onlyvisible --name '" + name + "' 2>/dev/null", &status);
    return status == 0 ? ids.substr(0, ids.find('\n')) : std::string();
}

// The first visible window whose name has `name` in it, once it shows (a main window maps a moment after
// the start's log says the start is done); empty, and the test failed, when none shows within 30 s.
std::string awaitWindow(const std::string& name)
{
    std::string id;
    waitUntil(atMostEvery(50, [&] { return !(id = findWindow(name)).empty(); }), 30000,
              "a window named '" + name + "' shows");
    return id;
}

std::string lastLines(const std::string& text, int count)
{
    size_t at = text.size();
    for (int i = 0; i <= count && at != std::string::npos && at > 0; ++i)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

std::vector<std::string> wordsOf(const wxString& text)
{
    std::vector<std::string> words;
    wxStringTokenizer tokens(text, " \t\r\n");
    while (tokens.HasMoreTokens())
        words.push_back(tokens.GetNextToken().utf8_string());
    return words;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

// The words of an RTF file as the program's reader sees them; `whole` tells whether the file is one
// complete RTF group.
std::vector<std::string> rtfWords(const std::string& path, bool* whole)
{
    std::string bytes = readFile(path);
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r' || bytes.back() == '\0'))
        bytes.pop_back();
    *whole = bytes.rfind("{\\rtf", 0) == 0 && !bytes.empty() && bytes.back() == '}';
    RtfReadSettings settings;
    settings.basicFont = wxFont(wxFontInfo(12));
    wxRichTextBuffer buffer;
    RtfReadResult result;
    RtfReader(settings).read(bytes, buffer, result);
    return wordsOf(buffer.GetText());
}

// Lock files that name work (LAST_SAVE) in the folder.
bool anyLockNamesWork(const std::string& folder)
{
    bool found = false;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0 &&
                !CrashGuard::valueIn("LAST_SAVE", wxString::FromUTF8(folder + "/" + name)).empty())
                found = true;
        }
        ::closedir(dir);
    }
    return found;
}

// One word of the document: typed at a time of a run that was killed at a later time; the words a run
// started with (restored or opened) have no typing time and must never be lost.
struct Word {
    std::string text;
    double typedAt = -1;
    double killedAt = -1;
};

class CrashRuns {
public:
    CrashRuns()
    {
        user_ = data_.path() + "/velloro";
        autosaveDir_ = user_ + "/autosave";
        transcript_ = data_.path() + "/interview.rtf";
        ::mkdir(user_.c_str(), 0700);
        writeFile(user_ + "/prefs.pref", std::string("LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\nAUTOSAVE=1\r\n") +
                                             "AUTOSAVE_TIME=" + kAutosaveMinutes + "\r\n");
        writeFile(transcript_, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 k0000\\par}");
        document_.push_back({"k0000"});
        savedVersions_.insert("k0000");
    }

    ~CrashRuns() { kill(); }

    void run(int trials, unsigned seed)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int trial = 0; trial < trials; ++trial) {
            SCOPED_TRACE("trial " + std::to_string(trial));
            const bool duringStart = unit(rng) < 0.25;
            if (duringStart) {
                start(1.0 + 3.0 * unit(rng));
            } else {
                if (!start(-1))
                    return;
                typeAndSave(0.3 + 4.5 * unit(rng), rng);
                if (unit(rng) < 0.5)
                    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(400 * unit(rng))));
            }
            kill();
            ++trials_;
            checkSavedTranscript();
            if (::testing::Test::HasFatalFailure())
                return;
        }
        // The start after the last kill offers what is left.
        start(-1);
        kill();
    }

    void report() const
    {
        std::printf("[ crash runs ] trials (SIGKILL): %d, of them killed within 4 s of the start, before typing: %d\n",
                    trials_, duringStart_);
        std::printf("[ crash runs ] starts that offered the last work: %d of %d that had work to offer\n", offers_,
                    expectedOffers_);
        std::printf("[ crash runs ] restores that asked about a file changed after the last record: %d\n",
                    fileQuestions_);
        std::printf("[ crash runs ] words typed: %d, words lost: %d, saves: %d, longest typing lost: %.2f s "
                    "(autosave every %.1f s; a figure of this machine's speed, not a limit)\n",
                    typed_, lost_, saves_, longestLost_, kIntervalSeconds);
    }

private:
    // Starts the program and answers the offer. killAfter < 0: waits until the start is done (false
    // when it never is); otherwise the program is left running until that many seconds from its start.
    bool start(double killAfter)
    {
        const bool expectOffer = anyLockNamesWork(autosaveDir_);
        ::unlink((user_ + "/log.txt").c_str());
        started_ = Clock::now();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
            ::setenv("VELLORO_NULL_AUDIO", "1", 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (expectOffer)
                ::execl(velloro::test::programPath(), velloro::test::programPath(), static_cast<char*>(nullptr));
            else
                ::execl(velloro::test::programPath(), velloro::test::programPath(), "-T", transcript_.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        bool offered = false;
        bool done = false;
        const double limit = killAfter < 0 ? 60.0 : killAfter;
        Clock::time_point answered{};
        Clock::time_point askedAboutFile{};
        // One look at the program: the end of its start in its log, and a box to answer.
        const auto look = [&] {
            done = readFile(user_ + "/log.txt").find("INIT CRASHGUARD - DONE") != std::string::npos;
            // The offer is answered with Return; again after a while if the box is still there (a box
            // that has just appeared may not take keys yet).
            if (!done && (!offered || secondsSince(answered) > 2)) {
                const std::string box = findWindow("not terminated correctly");
                if (!box.empty()) {
                    offered = true;
                    answered = Clock::now();
                    velloro::test::key(WXK_RETURN);
                }
            }
            // A kill between the write of the user's file and the lock's record of it leaves a file the
            // lock does not know: the restore asks whether its work goes into that file (Return: yes,
            // so that the saves that follow go to the user's file as before).
            if (!done && offered && secondsSince(askedAboutFile) > 2) {
                const std::string box = findWindow("was changed after the work to be restored");
                if (!box.empty()) {
                    ++fileQuestions_;
                    askedAboutFile = Clock::now();
                    velloro::test::key(WXK_RETURN);
                }
            }
            return done || secondsSince(started_) >= limit;
        };
        if (killAfter < 0) {
            // (A start that does not finish fails below, with what the screen shows.)
            waitUntil(atMostEvery(50, look), static_cast<int>(limit * 1000) + 5000, "the start finishes");
        } else {
            // The kill comes at its moment, whatever the start has reached: the time itself is what the
            // run is about.
            ++duringStart_;
            waitUntil(atMostEvery(50, [&] { return look() && secondsSince(started_) >= killAfter; }),
                      static_cast<int>(std::max(limit, killAfter) * 1000) + 5000, "the kill's moment comes");
        }
        if (done) {
            expectedOffers_ += expectOffer ? 1 : 0;
            offers_ += offered ? 1 : 0;
            EXPECT_EQ(offered, expectOffer) << "the start " << (expectOffer ? "did not offer" : "offered") << " the last work";
            takeOverRestoredWork(offered);
        }
        if (killAfter < 0) {
            // What a start that never finished was showing (a box that waits for an answer, with its
            // text) and where its log stopped.
            EXPECT_TRUE(done) << "the program did not finish its start; boxes on the screen:\n"
                              << programtest::boxesOnScreen() << "visible windows:\n"
                              << velloro::test::visibleWindowNames()
                              << "the end of its log:\n" << lastLines(readFile(user_ + "/log.txt"), 15);
        }
        return done;
    }

    // What the started program now holds: the file it restored (its own lock names it) or the user's
    // file. Compared with what was typed: only the words of the last autosave interval may be missing.
    void takeOverRestoredWork(bool offered)
    {
        std::string path = transcript_;
        if (offered) {
            path = CrashGuard::valueIn("LAST_SAVE", wxString::FromUTF8(autosaveDir_ + "/" + std::to_string(pid_) + ".lock"));
            ASSERT_FALSE(path.empty()) << "the restore wrote no lock file";
        }
        bool whole = false;
        const std::vector<std::string> restored = rtfWords(path, &whole);
        EXPECT_TRUE(whole) << path;
        std::size_t kept = 0;  // whole words restored
        for (; kept < restored.size() && kept < document_.size(); ++kept)
            if (restored[kept] != document_[kept].text)
                break;
        const bool partialLast = kept + 1 == restored.size() && kept < document_.size() &&
                                 document_[kept].text.rfind(restored[kept], 0) == 0;
        EXPECT_TRUE(kept == restored.size() || partialLast)
            << "restored: " << joined(restored) << "\ntyped: " << joinedDocument();
        // What the killed run had backed up is all there (its last word may have been backed up half
        // typed).
        if (offered && !backedUp_.empty()) {
            const std::size_t whole = backedUp_.size() - 1;
            EXPECT_GE(restored.size(), whole) << "backed up before the kill: " << joined(backedUp_)
                                              << "\nrestored: " << joined(restored);
            for (std::size_t i = 0; i < whole && i < restored.size(); ++i)
                EXPECT_EQ(restored[i], backedUp_[i]) << "backed up before the kill: " << joined(backedUp_)
                                                     << "\nrestored: " << joined(restored);
        }
        backedUp_.clear();
        for (std::size_t i = kept; i < document_.size(); ++i) {
            const Word& w = document_[i];
            ASSERT_GE(w.typedAt, 0) << "a word that was on disk is gone: " << w.text;
            longestLost_ = std::max(longestLost_, w.killedAt - w.typedAt);
            ++lost_;
        }
        document_.clear();
        for (const std::string& w : restored)
            document_.push_back({w});
    }

    void typeAndSave(double seconds, std::mt19937& rng)
    {
        // A window manager may map the window a moment after the start is done.
        const std::string window = awaitWindow("Velloro v");
        ASSERT_FALSE(window.empty()) << "no main window";
        // (Setting the scene: the window is given the keyboard by the tool.)
        ASSERT_EQ(std::system(("xdotool windowfocus --sync " + window).c_str()), 0);
        velloro::test::key(WXK_END, wxMOD_CONTROL);
        std::uniform_int_distribution<int> saveChance(0, 11);
        const Clock::time_point began = Clock::now();
        while (secondsSince(began) < seconds) {
            char word[16];
            std::snprintf(word, sizeof word, "k%04d", nextWord_++);
            const double at = secondsSince(epoch_);
            velloro::test::type(wxString(" ") + word);
            document_.push_back({word, at});
            ++typed_;
            if (saveChance(rng) == 0) {
                velloro::test::key('S', wxMOD_CONTROL);
                savedVersions_.insert(joinedDocument());
                ++saves_;
            }
        }
    }

    void kill()
    {
        if (pid_ <= 0)
            return;
        // What the program has backed up so far: the next start must restore at least that.
        backedUp_ = wordsOf(wxString::FromUTF8(programtest::autosavedText(autosaveDir_, pid_)));
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        const double at = secondsSince(epoch_);
        for (Word& w : document_)
            if (w.typedAt >= 0 && w.killedAt < 0)
                w.killedAt = at;
    }

    // The user's file is always one whole saved version.
    void checkSavedTranscript()
    {
        bool whole = false;
        const std::string text = joined(rtfWords(transcript_, &whole));
        EXPECT_TRUE(whole) << readFile(transcript_);
        EXPECT_EQ(savedVersions_.count(text), 1u) << "the saved transcript is none of the saved versions: " << text;
    }

    std::string joinedDocument() const
    {
        std::vector<std::string> words;
        for (const Word& w : document_)
            words.push_back(w.text);
        return joined(words);
    }

    TempDir data_;
    std::string user_;
    std::string autosaveDir_;
    std::string transcript_;
    pid_t pid_ = -1;
    Clock::time_point epoch_ = Clock::now();
    Clock::time_point started_;
    std::vector<Word> document_;
    std::set<std::string> savedVersions_;
    int nextWord_ = 1;
    int trials_ = 0;
    int duringStart_ = 0;
    int offers_ = 0;
    int fileQuestions_ = 0;  // restores that asked about a user's file the lock did not know
    int expectedOffers_ = 0;
    int typed_ = 0;
    int lost_ = 0;
    int saves_ = 0;
    double longestLost_ = 0;
    std::vector<std::string> backedUp_;  // the words of the killed run's last backup
};

}  // namespace

TEST(ProgramCrash, KilledAtRandomMomentsKeepsSavedFilesWholeAndLosesNothingBackedUp)
{
    if (std::system("command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
    // A failed run is repeated with VELLORO_CRASH_SEED set to its seed.
    const char* given = std::getenv("VELLORO_CRASH_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                                : static_cast<unsigned>(std::random_device{}());
    RecordProperty("seed", std::to_string(seed));
    std::printf("[ crash runs ] seed %u\n", seed);
    // VELLORO_CRASH_TRIALS: fewer runs (the short version under each window manager).
    const char* trials = std::getenv("VELLORO_CRASH_TRIALS");
    CrashRuns runs;
    runs.run(trials ? std::max(1, std::atoi(trials)) : kTrials, seed);
    runs.report();
}

// Logout, shutdown and `kill`: SIGTERM and SIGHUP close the program like a close that cannot be refused.
// The words typed since the last save (with no periodic autosave due) are written to the autosave
// copies, the lock file stays marked dirty, the program ends by itself; the next start offers the work
// and restores it bound to the user's file.
TEST(ProgramSignal, TermAndHangupKeepTheTypedWorkForTheNextStart)
{
    if (std::system("command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        TempDir data;
        const std::string user = data.path() + "/velloro";
        const std::string autosave = user + "/autosave";
        const std::string transcript = data.path() + "/interview.rtf";
        ::mkdir(user.c_str(), 0700);
        // Autosave once an hour: only the end of the session can write the typed words.
        writeFile(user + "/prefs.pref", "LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\nAUTOSAVE=1\r\nAUTOSAVE_TIME=60\r\n");
        writeFile(transcript, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 k0000\\par}");

        auto start = [&](bool withTranscript) {
            ::unlink((user + "/log.txt").c_str());
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
                ::setenv("VELLORO_NULL_AUDIO", "1", 1);
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 1);
                ::dup2(null, 2);
                if (withTranscript)
                    ::execl(velloro::test::programPath(), velloro::test::programPath(), "-T", transcript.c_str(),
                        static_cast<char*>(nullptr));
                else
                    ::execl(velloro::test::programPath(), velloro::test::programPath(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            return pid;
        };
        // Waits for the end of the start, answering the offer of the last work with Return (yes).
        auto awaitStart = [&](bool* offered) {
            return waitUntil(atMostEvery(50, [&] {
                                 if (readFile(user + "/log.txt").find("INIT CRASHGUARD - DONE") != std::string::npos)
                                     return true;
                                 if (!*offered && !findWindow("not terminated correctly").empty()) {
                                     *offered = true;
                                     velloro::test::key(WXK_RETURN);
                                 }
                                 return false;
                             }),
                             60000, "the start finishes; boxes on the screen:\n" + programtest::boxesOnScreen());
        };
        // Sends the signal; true when the program then ended by itself (status 0) within 20 s.
        auto endWith = [&](pid_t pid, int sig) {
            ::kill(pid, sig);
            int status = 0;
            if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) != 0; }, 20000,
                           "the program ends by itself after the signal")) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return false;
            }
            EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        };
        bool whole = false;
        bool offered = false;

        // A program that has sat at rest with nothing open ends too: once its start has settled, no
        // window event and no timer is left to wake it after the close.
        if (signal == SIGTERM) {
            const pid_t resting = start(false);
            ASSERT_TRUE(awaitStart(&offered)) << "the program did not finish its start; boxes on the screen:\n"
                                          << programtest::boxesOnScreen();
            std::this_thread::sleep_for(std::chrono::seconds(15));
            endWith(resting, signal);
            EXPECT_FALSE(anyLockNamesWork(autosave));
        }

        const pid_t first = start(true);
        ASSERT_TRUE(awaitStart(&offered)) << "the program did not finish its start; boxes on the screen:\n"
                                      << programtest::boxesOnScreen();
        EXPECT_FALSE(offered);
        const std::string window = awaitWindow("Velloro v");
        ASSERT_FALSE(window.empty()) << "no main window";
        // (Setting the scene: the window is given the keyboard by the tool.)
        ASSERT_EQ(std::system(("xdotool windowfocus --sync " + window).c_str()), 0);
        velloro::test::key(WXK_END, wxMOD_CONTROL);
        velloro::test::type(" alpha beta gamm");
        // The other program shows nothing of its typing until the signal (no backup is due for an hour).
        // It has read every key once the time of its last user action passes a time of the X server
        // taken after the other keys and before the last one.
        const unsigned long before = programtest::serverTime();
        ASSERT_NE(before, 0u);
        ASSERT_TRUE(waitUntil([&] { return programtest::serverTime() > before; }, 5000, "the server's clock moves on"));
        velloro::test::type("a");
        const unsigned long xid = std::stoul(window);
        ASSERT_TRUE(waitUntil(atMostEvery(20, [&] { return programtest::lastUserTime(xid) > before; }), 30000,
                              "the program reads the last key typed"));
        endWith(first, signal);

        const std::string lock = autosave + "/" + std::to_string(first) + ".lock";
        const wxString lockPath = wxString::FromUTF8(lock);
        EXPECT_EQ(CrashGuard::valueIn("DIRTY_STATE", lockPath), "DIRTY");
        const std::string copy = CrashGuard::valueIn("LAST_SAVE", lockPath);
        ASSERT_FALSE(copy.empty()) << "the lock file names no copy of the work";
        EXPECT_EQ(joined(rtfWords(copy, &whole)), "k0000 alpha beta gamma");
        EXPECT_EQ(joined(rtfWords(transcript, &whole)), "k0000") << "the user's file was written without asking";

        // The next start offers the work; saved, it goes to the user's file.
        const pid_t second = start(false);
        offered = false;
        ASSERT_TRUE(awaitStart(&offered)) << "the second start did not finish; boxes on the screen:\n"
                                      << programtest::boxesOnScreen();
        EXPECT_TRUE(offered) << "the work was not offered";
        const std::string again = awaitWindow("Velloro v");
        ASSERT_FALSE(again.empty()) << "no main window at the second start";
        ASSERT_EQ(std::system(("xdotool windowfocus --sync " + again).c_str()), 0);
        velloro::test::key('S', wxMOD_CONTROL);
        waitUntil(atMostEvery(100, [&] { return joined(rtfWords(transcript, &whole)) == "k0000 alpha beta gamma"; }),
                  10000, "Ctrl+S saves the restored work into the user's file");
        EXPECT_EQ(joined(rtfWords(transcript, &whole)), "k0000 alpha beta gamma");

        // Nothing unsaved: the session's end leaves no work to offer.
        endWith(second, signal);
        EXPECT_FALSE(anyLockNamesWork(autosave));
    }
}
