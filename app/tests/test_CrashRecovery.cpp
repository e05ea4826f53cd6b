/*
 * Drives CrashRecovery on top of CrashGuard. recover runs the offer at start through the callbacks
 * in Steps. recordSave and writeCopies keep the lock file in step with the saved document and its
 * autosave copies, and endSession decides whether the lock file outlives the guard. Each test uses
 * a fresh temp folder and fixed ids, and checks both the returned value and what is left on disk.
 */
#include "app/CrashRecovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testsupport/TestSupport.h"

using velloro::test::readFile;
using velloro::test::TempDir;
using velloro::test::writeFile;

namespace {

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// A fixed time for copy names. Fields that are not set stay zero, so a test changes only the
// minute to get a new name.
std::tm march5at1407()
{
    std::tm when{};
    when.tm_year = 124;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    return when;
}

}  // namespace

TEST(CrashRecovery, OfferAtStart)
{
    enum Answer { Yes, No };
    struct Case {
        const char* name;
        bool folderOk;
        bool fileOpened;
        bool canRestore;
        const char* stale;
        Answer answer;
        CrashRecovery::Outcome outcome;
        bool asked;
        bool staleRemains;
    } cases[] = {
        {"restored", true, false, true, "LAST_SAVE=/w.rtf\r\nMEDIA_POS=900\r\n", Yes,
         CrashRecovery::Outcome::Restored, true, false},
        {"declined", true, false, true, "LAST_SAVE=/w.rtf\r\n", No, CrashRecovery::Outcome::Declined, true, false},
        {"no last save", true, false, true, "MEDIA_FILE=/m.mp3\r\nMEDIA_POS=5\r\n", Yes,
         CrashRecovery::Outcome::NothingOffered, false, false},
        {"file on the command line", true, true, true, "LAST_SAVE=/w.rtf\r\n", Yes,
         CrashRecovery::Outcome::FileOpened, false, true},
        {"nobody restores", true, false, false, "LAST_SAVE=/w.rtf\r\n", Yes, CrashRecovery::Outcome::NoRestorer,
         false, true},
        {"folder gone", false, false, true, "LAST_SAVE=/w.rtf\r\n", Yes, CrashRecovery::Outcome::FolderInvalid,
         false, true},
    };
    // One row per outcome. The user is asked only when the folder is usable, no file was opened, a
    // restore step is set and the record has a LAST_SAVE. The stale file is removed once it has
    // been answered or found without a LAST_SAVE, and kept when the offer is skipped for any other
    // reason.
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_TRUE(writeFile(dir.file("77777.lock"), c.stale));
        bool asked = false;
        bool reported = false;
        CrashRecord restored;
        CrashRecovery::Steps steps;
        // The guard is not initialized here; recover is given the folder itself and reports a
        // missing one through this callback.
        steps.reportInvalidFolder = [&] { reported = true; };
        steps.ask = [&] {
            asked = true;
            return c.answer == Yes;
        };
        // Leaving restore empty gives NoRestorer, without asking.
        if (c.canRestore)
            steps.restore = [&](const CrashRecord& r) { restored = r; };
        CrashGuard guard(4711);
        const wxString folder = wxString::FromUTF8(c.folderOk ? dir.path() : dir.file("gone"));
        EXPECT_EQ(CrashRecovery::recover(guard, folder, c.fileOpened, steps), c.outcome) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(reported, !c.folderOk) << c.name;
        // A default CrashRecord is invalid, so restored is valid only if restore actually ran.
        EXPECT_EQ(restored.isValid(), c.outcome == CrashRecovery::Outcome::Restored) << c.name;
        if (restored.isValid()) {
            EXPECT_EQ(restored.mediaPosition, 900) << c.name;
        }
        EXPECT_EQ(exists(dir.file("77777.lock")), c.staleRemains) << c.name;
    }
}

TEST(CrashRecovery, AutosaveNamesItsCopyOnlyOnceWritten)
{
    TempDir dir;
    CrashGuard guard(4711);
    ASSERT_TRUE(guard.init(wxString::FromUTF8(dir.path())));
    ASSERT_TRUE(CrashRecovery::recordSave(guard, "/home/ann/Talk.rtf", "/home/ann/talk.mp3", 61000, false));

    const CrashRecovery::AutosaveResult done = CrashRecovery::writeCopies(
        guard, "/home/ann/Talk.rtf", march5at1407(), "plain", "{\\rtf1 text}", "/home/ann/talk.mp3", 62500);
    ASSERT_TRUE(done.ok) << done.error;
    const std::string rtf = dir.file("Talk_autosave_2024-03-05_1407_4711.rtf");
    EXPECT_EQ(done.rtfPath, wxString::FromUTF8(rtf));
    EXPECT_EQ(readFile(rtf), "{\\rtf1 text}");
    EXPECT_EQ(readFile(dir.file("Talk_autosave_2024-03-05_1407_4711.txt")), "plain");
    struct stat st {};
    ASSERT_EQ(::stat(rtf.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // After a successful write, LAST_SAVE points at the new .rtf copy and LAST_PROJECT at the
    // document. The state is DIRTY, and the media position is the one passed to writeCopies, 62500
    // instead of the 61000 recorded before.
    EXPECT_EQ(readFile(dir.file("4711.lock")),
              "DIRTY_STATE=DIRTY\r\nLAST_PROJECT=/home/ann/Talk.rtf\r\nLAST_SAVE=" + rtf +
                  "\r\nMEDIA_FILE=/home/ann/talk.mp3\r\nMEDIA_POS=62500\r\n");

    // A copy that cannot be written (here a folder stands in its way) leaves the lock file as it was.
    const std::string before = readFile(dir.file("4711.lock"));
    std::tm later = march5at1407();
    later.tm_min = 8;
    // A directory with the copy's name makes the .rtf write fail, so the lock file has to keep
    // naming the earlier copy.
    ASSERT_EQ(::mkdir(dir.file("Talk_autosave_2024-03-05_1408_4711.rtf").c_str(), 0700), 0);
    const CrashRecovery::AutosaveResult failed = CrashRecovery::writeCopies(
        guard, "/home/ann/Talk.rtf", later, "plain 2", "{\\rtf1 more}", "/home/ann/talk.mp3", 70000);
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.empty());
    EXPECT_EQ(readFile(dir.file("4711.lock")), before);

    // A new document has no file yet: its copy is bound to none, never to the file saved before.
    later.tm_min = 9;
    const CrashRecovery::AutosaveResult fresh =
        CrashRecovery::writeCopies(guard, "", later, "new", "{\\rtf1 new}", "", 0);
    ASSERT_TRUE(fresh.ok) << fresh.error;
    // The whole key set is rewritten: LAST_PROJECT is gone, MEDIA_FILE is empty, MEDIA_POS is 0,
    // and the copy name starts with an empty document part.
    EXPECT_EQ(readFile(dir.file("4711.lock")), "DIRTY_STATE=DIRTY\r\nLAST_SAVE=" +
                                                   dir.file("_autosave_2024-03-05_1409_4711.rtf") +
                                                   "\r\nMEDIA_FILE=\r\nMEDIA_POS=0\r\n");
}

TEST(CrashRecovery, EndOfSession)
{
    // With unsaved false, ending the session removes the lock file and the next instance finds no
    // record. With true, the file stays and reads back as dirty, even though recordSave was passed
    // false.
    for (const bool unsaved : {false, true}) {
        TempDir dir;
        {
            CrashGuard guard(4711);
            ASSERT_TRUE(guard.init(wxString::FromUTF8(dir.path())));
            ASSERT_TRUE(CrashRecovery::recordSave(guard, "/t.rtf", "", 0, false));
            CrashRecovery::endSession(guard, unsaved);
        }  // the process is gone
        EXPECT_EQ(exists(dir.file("4711.lock")), unsaved);
        CrashGuard next(4712);
        ASSERT_TRUE(next.init(wxString::FromUTF8(dir.path())));
        const CrashRecord record = next.crashRecord({4712});
        EXPECT_EQ(record.isValid(), unsaved);
        EXPECT_EQ(record.dirty, unsaved);
    }
}
