/*
 * Exercises CrashGuard, which keeps a lock file named "<id>.lock" in a folder for each instance,
 * next to a "<id>.live" companion whose held lock marks that instance as alive. The text tests fix
 * the KEY=VALUE format: lines sorted by key, CRLF ends, escaped values and lenient parsing. The
 * recovery tests fill a temp folder with lock files carrying chosen times, hold companions the way
 * a running instance would, and check which file is offered, claimed and removed. The autosave
 * tests check copy names and pruning, and the failure test fills a small tmpfs to show that a
 * failed write keeps the earlier lock file.
 */
#include "app/CrashGuard.h"
#include "app/CrashRecovery.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "testsupport/TestSupport.h"

using velloro::test::readFile;
using velloro::test::TempDir;
using velloro::test::writeFile;

namespace {

// Sets the access and modification times to the same value, so the tests decide which lock file
// counts as newest no matter when it was written.
void setModified(const std::string& path, std::time_t when)
{
    utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Returns only the permission bits, for example 0600, or -1 when stat fails, so a missing file
// never matches an expected mode.
int modeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// Holds the companion lock of a pretend running instance, as that instance would.
struct RunningInstance {
    // Opens or creates the companion with mode 0600 and takes a non-blocking exclusive flock; the
    // EXPECT fails if something else already holds it. The destructor closes the descriptor, which
    // drops the lock but leaves the file behind, the same state a crashed instance leaves.
    explicit RunningInstance(const std::string& companion)
        : fd(::open(companion.c_str(), O_RDWR | O_CREAT, 0600))
    {
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ~RunningInstance() { ::close(fd); }
    int fd;
};

}  // namespace

TEST(CrashGuardText, SaveWritesFiveLinesInKeyOrderWithCrLf)
{
    TempDir dir;
    // The id given here, not the real pid, names this guard's files, so this guard writes
    // 4711.lock.
    CrashGuard guard(4711);
    ASSERT_TRUE(guard.init(wxString::FromUTF8(dir.path())));
    // The writers set the keys in their own order; the file lists them by key.
    ASSERT_TRUE(guard.setValue("LAST_SAVE", "/home/ann/Interview 3, final.rtf"));
    ASSERT_TRUE(guard.setValue("LAST_PROJECT", "/home/ann/Interview 3, final.rtf"));
    ASSERT_TRUE(guard.setValue("MEDIA_FILE", "/home/ann/Stimme Ä.mp3"));
    ASSERT_TRUE(guard.setIntValue("MEDIA_POS", -1500));
    ASSERT_TRUE(guard.setValue("DIRTY_STATE", "CLEAN"));
    // Each setValue rewrites the whole file. The expected text has the keys sorted (DIRTY_STATE
    // before LAST_PROJECT) whatever the call order, keeps spaces and commas as they are, and
    // writes the integer in decimal with its sign.
    EXPECT_EQ(readFile(dir.file("4711.lock")),
              "DIRTY_STATE=CLEAN\r\n"
              "LAST_PROJECT=/home/ann/Interview 3, final.rtf\r\n"
              "LAST_SAVE=/home/ann/Interview 3, final.rtf\r\n"
              "MEDIA_FILE=/home/ann/Stimme \xC3\x84.mp3\r\n"
              "MEDIA_POS=-1500\r\n");
    // The file is created readable and writable by its owner only.
    EXPECT_EQ(modeOf(dir.file("4711.lock")), 0600);
    EXPECT_EQ(guard.ownValue("MEDIA_POS"), "-1500");
}

TEST(CrashGuardText, ValuesAreEscapedSoNoLineCanBeInjected)
{
    // Left unescaped, the CRLF in this value would start a second DIRTY_STATE line, and parse
    // would let that later line win.
    const std::string evil = "/tmp/a\r\nDIRTY_STATE=CLEAN\\n=x.rtf";
    const CrashGuard::Map written{{"DIRTY_STATE", "DIRTY"}, {"LAST_SAVE", evil}, {"MEDIA_FILE", "/m/a=b.mp3"}};
    const std::string text = CrashGuard::format(written);
    // CR and LF become the two-character sequences \r and \n and a backslash is doubled, so the
    // value stays on one line. An "=" inside a value is written as is, because parse splits a line
    // at its first "=".
    EXPECT_EQ(text, "DIRTY_STATE=DIRTY\r\nLAST_SAVE=/tmp/a\\r\\nDIRTY_STATE=CLEAN\\\\n=x.rtf\r\n"
                    "MEDIA_FILE=/m/a=b.mp3\r\n");
    EXPECT_EQ(CrashGuard::parse(text), written);
}

TEST(CrashGuardText, ParsingLines)
{
    struct Case {
        const char* text;
        CrashGuard::Map expected;
    } cases[] = {
        {"K=\r\n", {{"K", ""}}},
        {"=V\r\n", {{"", "V"}}},
        {"A=B=C\r\n", {{"A", "B=C"}}},  // a path holding "=" reads back whole
        {"no equals sign\r\nX=1", {{"X", "1"}}},
        {"X=1\nX=2\n", {{"X", "2"}}},  // LF line ends; the last line of a key wins
        {"", {}},
    };
    // Parse splits each line at its first "=", skips lines that have none, reads a last line even
    // without a line end, accepts both LF and CRLF, and keeps the later value when a key repeats.
    for (const Case& c : cases)
        EXPECT_EQ(CrashGuard::parse(c.text), c.expected) << c.text;
}

TEST(CrashGuardRecovery, RecordFieldsFromTheNewestStaleFile)
{
    struct Case {
        const char* text;
        int position;
        bool dirty;
        bool valid;
    } cases[] = {
        {"LAST_SAVE=/a.rtf\r\nMEDIA_POS=12345\r\nDIRTY_STATE=DIRTY\r\n", 12345, true, true},
        {"LAST_SAVE=/a.rtf\r\nMEDIA_POS=abc\r\nDIRTY_STATE=dirty\r\n", 0, false, true},
        {"LAST_SAVE=/a.rtf\r\nMEDIA_POS= -42ms\r\n", -42, false, true},
        {"MEDIA_FILE=/m.mp3\r\nMEDIA_POS=7\r\n", 7, false, false},
    };
    // Each case gets a fresh folder holding only 900001.lock, which has no companion and whose id
    // is not in the running list, so the record is read from it. MEDIA_POS "abc" reads as 0 and "
    // -42ms" as -42, only the exact text "DIRTY" counts as dirty, and a record without LAST_SAVE
    // is invalid.
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_TRUE(writeFile(dir.file("900001.lock"), c.text));
        CrashGuard guard(4711);
        ASSERT_TRUE(guard.init(wxString::FromUTF8(dir.path())));
        const CrashRecord record = guard.crashRecord({4711});
        EXPECT_EQ(record.mediaPosition, c.position) << c.text;
        EXPECT_EQ(record.dirty, c.dirty) << c.text;
        EXPECT_EQ(record.isValid(), c.valid) << c.text;
    }
}

TEST(CrashGuardRecovery, WhichLockFilesAreStale)
{
    TempDir dir;
    const wxString folder = wxString::FromUTF8(dir.path());
    // Each candidate is kept out or picked for its own reason: 333 by its held companion, 444.LOCK
    // by its upper-case suffix, 4711 by being this guard's id. Of the rest, 222 has the newest
    // time (3000000, against 2000000 for abc.lock and 1000000 for 111.lock).
    ASSERT_TRUE(writeFile(dir.file("111.lock"), "LAST_SAVE=/old.rtf\r\n"));
    ASSERT_TRUE(writeFile(dir.file("222.lock"), "LAST_SAVE=/newest-dead.rtf\r\n"));
    ASSERT_TRUE(writeFile(dir.file("333.lock"), "LAST_SAVE=/alive.rtf\r\n"));
    ASSERT_TRUE(writeFile(dir.file("444.LOCK"), "LAST_SAVE=/capitals.rtf\r\n"));
    ASSERT_TRUE(writeFile(dir.file("abc.lock"), "LAST_SAVE=/letters.rtf\r\n"));
    ASSERT_TRUE(writeFile(dir.file("4711.lock"), "LAST_SAVE=/same-pid.rtf\r\nOTHER=kept?\r\n"));
    setModified(dir.file("111.lock"), 1000000);
    setModified(dir.file("222.lock"), 3000000);
    setModified(dir.file("333.lock"), 9000000);
    setModified(dir.file("444.LOCK"), 9000000);
    setModified(dir.file("abc.lock"), 2000000);
    setModified(dir.file("4711.lock"), 2500000);
    // 333 is alive by its lock even though the process list (which holds 222) says otherwise.
    RunningInstance alive(dir.file("333.live"));

    CrashGuard guard(4711);
    ASSERT_TRUE(guard.init(folder));
    const std::vector<int> running{4711, 222};
    // crashRecord reads the same file that findStaleLock picks, so its LAST_SAVE comes from
    // 222.lock.
    EXPECT_EQ(guard.findStaleLock(running), wxString::FromUTF8(dir.file("222.lock")));
    EXPECT_EQ(guard.crashRecord(running).lastSave, "/newest-dead.rtf");

    // A restore writes this process's file first: the leftover of the earlier process with the same
    // id is not taken over, and the file is no longer stale afterwards.
    ASSERT_TRUE(guard.setValue("LAST_SAVE", "/newest-dead.rtf"));
    // The write replaced the earlier 4711.lock instead of merging into it, so the OTHER key that
    // file held is gone.
    EXPECT_EQ(guard.ownValue("OTHER"), "");
    // Removes every stale file, including abc.lock whose name is not a number, and leaves no
    // companion for the claimed 222. The held 333, the non-matching 444.LOCK and this guard's own
    // file stay.
    guard.removeStaleLocks(running);
    EXPECT_FALSE(exists(dir.file("111.lock")));
    EXPECT_FALSE(exists(dir.file("222.lock")));
    EXPECT_FALSE(exists(dir.file("abc.lock")));
    EXPECT_FALSE(exists(dir.file("222.live")));
    EXPECT_TRUE(exists(dir.file("333.lock")));
    EXPECT_TRUE(exists(dir.file("444.LOCK")));
    EXPECT_TRUE(exists(dir.file("4711.lock")));
    // Only the live file, the non-matching file and this guard's own file are left, so nothing is
    // stale and an empty string comes back.
    EXPECT_EQ(guard.findStaleLock(running), wxString());
}

// Another instance has a file open while it lives: its companion lock, or without a companion its
// process id, says so; a crashed one (whose stale file this guard claims while offering it) never does.
TEST(CrashGuardRecovery, AFileIsOpenElsewhereOnlyWhileItsInstanceLives)
{
    TempDir dir;
    const wxString folder = wxString::FromUTF8(dir.path());
    const std::string doc = dir.file("talk.rtf");
    ASSERT_TRUE(writeFile(doc, "{\\rtf1 words}"));
    ASSERT_TRUE(writeFile(dir.file("linked.rtf"), ""));
    // The placeholder is removed so that a symlink to talk.rtf can take its name; 111.lock then
    // reaches the document only through that link.
    ASSERT_EQ(::unlink(dir.file("linked.rtf").c_str()), 0);
    ASSERT_EQ(::symlink(doc.c_str(), dir.file("linked.rtf").c_str()), 0);
    ASSERT_TRUE(writeFile(dir.file("111.lock"), "LAST_PROJECT=" + dir.file("linked.rtf") + "\r\n"));
    ASSERT_TRUE(writeFile(dir.file("4711.lock"), "LAST_PROJECT=" + doc + "\r\n"));  // this process's own
    CrashGuard guard(4711);
    ASSERT_TRUE(guard.init(folder));
    const wxString path = wxString::FromUTF8(doc);
    {
        RunningInstance alive(dir.file("111.live"));
        // The match goes through the link, so the check compares the files the paths lead to, not
        // the path strings. This guard's own 4711.lock, which names talk.rtf directly, is not
        // counted.
        EXPECT_TRUE(guard.isOpenElsewhere(path, {4711}));  // the same file under another name
        EXPECT_FALSE(guard.isOpenElsewhere(wxString::FromUTF8(dir.file("other.rtf")), {4711}));
    }
    // The companion file is still there but nobody holds its lock, which reads as a crashed
    // instance.
    EXPECT_FALSE(guard.isOpenElsewhere(path, {4711}));  // its instance ended
    ASSERT_EQ(::unlink(dir.file("111.live").c_str()), 0);  // no companion: the process list decides
    // Without a companion, 111 counts as alive only while its id is in the given list.
    EXPECT_TRUE(guard.isOpenElsewhere(path, {4711, 111}));
    EXPECT_FALSE(guard.isOpenElsewhere(path, {4711}));
    // Claimed as stale while its work is offered: not a living instance.
    ASSERT_EQ(guard.findStaleLock({4711}), wxString::FromUTF8(dir.file("111.lock")));
    // findStaleLock has claimed 111.lock, and a claimed file is not counted as open elsewhere.
    EXPECT_FALSE(guard.isOpenElsewhere(path, {4711}));
}

TEST(CrashGuardRecovery, TwoInstancesStartingTogetherNeverBothOfferTheSameWork)
{
    TempDir dir;
    const wxString folder = wxString::FromUTF8(dir.path());
    ASSERT_TRUE(writeFile(dir.file("500.lock"), "LAST_SAVE=/work.rtf\r\n"));
    CrashGuard first(601);
    CrashGuard second(602);
    ASSERT_TRUE(first.init(folder));
    ASSERT_TRUE(second.init(folder));
    // Reading the only stale file claims it for the first guard, so the second guard finds no
    // stale file at all.
    EXPECT_TRUE(first.crashRecord({}).isValid());
    EXPECT_FALSE(second.hasStaleLock({}));  // claimed by the first
    // An instance that ended before it wrote a lock file left only its companion.
    ASSERT_TRUE(writeFile(dir.file("700.live"), ""));
    // Removes the claimed 500.lock and the orphaned 700.live, whose lock nobody holds. It keeps
    // 602.live, which the second guard's init created and still holds.
    first.removeStaleLocks({});
    EXPECT_FALSE(second.crashRecord({}).isValid());
    EXPECT_FALSE(exists(dir.file("500.lock")));
    EXPECT_FALSE(exists(dir.file("700.live")));
    EXPECT_TRUE(exists(dir.file("602.live")));  // held by the second, which has written nothing yet
    // Each living instance holds its own companion, so neither takes the other's lock file.
    ASSERT_TRUE(first.setValue("LAST_SAVE", "/one.rtf"));
    // 601.lock now exists, but the first guard holds its companion, so the second guard does not
    // treat it as stale.
    EXPECT_FALSE(second.hasStaleLock({}));
    EXPECT_EQ(modeOf(dir.file("601.live")), 0600);
}

TEST(CrashGuardRecovery, FolderChecksAndMovingTheLockFile)
{
    TempDir dir;
    CrashGuard guard(4711);
    // init fails on an empty path and on a folder that does not exist, and folder() stays empty
    // afterward, so the setValue that follows returns false.
    EXPECT_FALSE(guard.init(""));
    EXPECT_FALSE(guard.init(wxString::FromUTF8(dir.file("missing"))));
    EXPECT_TRUE(guard.folder().empty());
    EXPECT_FALSE(guard.setValue("LAST_SAVE", "/x.rtf"));  // no folder: nothing written anywhere

    ASSERT_EQ(::mkdir(dir.file("a").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir.file("b").c_str(), 0700), 0);
    ASSERT_TRUE(guard.init(wxString::FromUTF8(dir.file("a"))));
    ASSERT_TRUE(guard.setValues({{"LAST_SAVE", "/x.rtf"}, {"DIRTY_STATE", "DIRTY"}}));
    // setFolder moves both this guard's lock file, with its content intact, and its companion from
    // a to b.
    ASSERT_TRUE(guard.setFolder(wxString::FromUTF8(dir.file("b"))));
    EXPECT_FALSE(exists(dir.file("a/4711.lock")));
    EXPECT_FALSE(exists(dir.file("a/4711.live")));
    EXPECT_EQ(readFile(dir.file("b/4711.lock")), "DIRTY_STATE=DIRTY\r\nLAST_SAVE=/x.rtf\r\n");
    // removeOwnLock deletes both the lock file and its companion.
    guard.removeOwnLock();
    EXPECT_FALSE(exists(dir.file("b/4711.lock")));
    EXPECT_FALSE(exists(dir.file("b/4711.live")));
}

TEST(CrashGuardRecovery, RunningIdsHoldThisProcess)
{
    // Reads the real process list, so this process's own pid has to appear in it.
    const std::vector<int> ids = CrashGuard::runningProcessIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), static_cast<int>(::getpid())), ids.end());
}

TEST(AutosaveCopies, NamesCarryDocumentTimeAndProcess)
{
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_sec = 59;
    struct Case {
        const char* path;
        const char* base;
    } cases[] = {
        {"/work/Interview 3, final.rtf", "Interview_3_final_autosave_2024-03-05_1407_4711"},
        {"", "_autosave_2024-03-05_1407_4711"},
        {"/work/draft1.2.rtf", "draft12_autosave_2024-03-05_1407_4711"},
        {"/x/a.b,c d.rtf", "abc_d_autosave_2024-03-05_1407_4711"},
    };
    for (const Case& c : cases) {
        const wxString base = CrashGuard::copyBaseName(wxString::FromUTF8(c.path), when, 4711);
        EXPECT_EQ(base.utf8_string(), c.base) << c.path;
        wxString document;
        wxFileName::SplitPath(wxString::FromUTF8(c.path), nullptr, &document, nullptr);
        // isCopyOf is checked against the document name without its folder or extension.
        EXPECT_TRUE(CrashGuard::isCopyOf(base + ".rtf", document)) << c.path;
    }
}

TEST(AutosaveCopies, PruningKeepsTheNewestOfEachDocument)
{
    const std::vector<CrashGuard::FileEntry> entries{
        {"Talk_autosave_2024-03-05_1400_10.rtf", 100}, {"Talk_autosave_2024-03-05_1400_10.txt", 100},
        {"Talk_autosave_2024-03-05_1405_10.rtf", 200}, {"Talk_autosave_2024-03-05_1405_10.txt", 200},
        {"Talk_autosave_2024-03-05_1410_11.rtf", 300}, {"Talk_autosave_2024-03-05_1410_11.txt", 300},
        {"Talk_autosave_2024-03-05_1415_11.rtf", 400}, {"Talk_autosave_2024-03-05_1415_11.txt", 400},
        {"Talk_autosave_2024-03-04_0900_9.rtf", 50},   // named by a lock file: stays
        {"Talk2_autosave_2024-03-05_1400_10.rtf", 1},  // another document
        {"_autosave_2024-03-05_1400_10.rtf", 1},       // a document never saved
        {"Talk_autosave_notes.rtf", 1},                // not a copy
        {"Talk.rtf", 1},
    };
    // Keeps the 2 newest copies of Talk by time (300 and 400) and prunes the others, with the .rtf
    // and .txt of one copy going together. The copy named in the protected list stays despite its
    // time of 50. The Talk2 copy, the unsaved-document copy, Talk_autosave_notes and Talk.rtf are
    // not copies of Talk.
    std::vector<wxString> pruned = CrashGuard::copiesToPrune(
        entries, "Talk", 2, {"Talk_autosave_2024-03-04_0900_9.rtf"});
    std::sort(pruned.begin(), pruned.end());
    const std::vector<wxString> expected{
        "Talk_autosave_2024-03-05_1400_10.rtf", "Talk_autosave_2024-03-05_1400_10.txt",
        "Talk_autosave_2024-03-05_1405_10.rtf", "Talk_autosave_2024-03-05_1405_10.txt"};
    EXPECT_EQ(pruned, expected);
    // With an empty document name and a keep count of 0, only the copy of a never-saved document
    // is pruned.
    EXPECT_EQ(CrashGuard::copiesToPrune(entries, "", 0, {}),
              std::vector<wxString>{"_autosave_2024-03-05_1400_10.rtf"});
}

// A failed write (full disk, read-only folder) reports why and leaves the old lock file and copies whole.
TEST(CrashGuardFailures, FullDiskAndReadOnlyFolderKeepTheOldFile)
{
    TempDir dir;
    const std::string mnt = dir.file("small");
    ASSERT_EQ(::mkdir(mnt.c_str(), 0700), 0);
    // Mounting needs root, so the test is skipped otherwise; the 64k size lets a short loop fill
    // the disk.
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    CrashGuard guard(4711);
    ASSERT_TRUE(guard.init(wxString::FromUTF8(mnt)));
    std::tm when{};
    when.tm_year = 124;
    const CrashRecovery::AutosaveResult first =
        CrashRecovery::writeCopies(guard, "/t/Talk.rtf", when, "old text", "{\\rtf1 old}", "", 0);
    ASSERT_TRUE(first.ok) << first.error;
    const std::string before = readFile(mnt + "/4711.lock");

    // Fill the disk to the last byte.
    const int fd = ::open((mnt + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Whole blocks stop fitting before the last bytes are used, so single bytes fill the rest
    // until write fails.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
    wxString error;
    // An 8192-byte value cannot fit on the full disk. setValue returns false with a reason in
    // error, and the file read back is byte for byte the earlier one.
    EXPECT_FALSE(guard.setValue("LAST_SAVE", std::string(8192, 'p'), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFile(mnt + "/4711.lock"), before);
    when.tm_min = 1;
    const CrashRecovery::AutosaveResult second = CrashRecovery::writeCopies(
        guard, "/t/Talk.rtf", when, std::string(8192, 'n'), std::string(8192, 'r'), "", 0);
    EXPECT_FALSE(second.ok);
    EXPECT_FALSE(second.error.empty());
    EXPECT_EQ(readFile(mnt + "/4711.lock"), before);
    // The copy from the first autosave is still whole after the failed second one.
    EXPECT_EQ(readFile(first.rtfPath.utf8_string()), "{\\rtf1 old}");

    ::unlink((mnt + "/filler").c_str());
    // The same folder seen through a read-only mount, by an instance with the same id.
    const std::string ro = dir.file("readonly");
    ASSERT_EQ(::mkdir(ro.c_str(), 0700), 0);
    // A read-only bind mount of the same folder, where the files can be seen but nothing can be
    // written.
    ASSERT_EQ(::mount(mnt.c_str(), ro.c_str(), nullptr, MS_BIND, nullptr), 0);
    ASSERT_EQ(::mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    CrashGuard readOnly(4711);
    // init fails on the read-only folder, but setFolder is still called so that setValue reaches
    // its write and has to report that failure itself.
    EXPECT_FALSE(readOnly.init(wxString::FromUTF8(ro)));
    readOnly.setFolder(wxString::FromUTF8(ro));
    error.clear();
    EXPECT_FALSE(readOnly.setValue("LAST_SAVE", "/other.rtf", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFile(mnt + "/4711.lock"), before);
    ::umount2(ro.c_str(), MNT_DETACH);
    ::umount2(mnt.c_str(), MNT_DETACH);
}
