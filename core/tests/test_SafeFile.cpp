#include "core/SafeFile.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

using velloro::test::TempDir;
using velloro::test::readFile;
using velloro::test::writeFile;

namespace {

mode_t modeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

bool isLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Sets the umask for the life of the object.
struct ScopedUmask {
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    mode_t old_;
};

bool writeText(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Fills the disk the folder lies on until no byte more fits.
void fillDisk(const std::string& folder)
{
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

constexpr int kSkipped = 77;

// Runs the body in a child process on a fresh 64 kB tmpfs of its own: as root in a mount namespace of
// its own, as any other user in a user namespace. The body returns what went wrong (empty: nothing).
// Returns the child's failure text, or nullopt-like "SKIP" when neither namespace can be had here.
std::string onSmallDisk(const std::function<std::string(const std::string& folder)>& body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const pid_t pid = ::fork();
    if (pid < 0)
        return "no fork";
    if (pid == 0) {
        ::close(pipeFds[0]);
        const int flags = uid == 0 ? CLONE_NEWNS : (CLONE_NEWUSER | CLONE_NEWNS);
        if (::unshare(flags) != 0)
            ::_exit(kSkipped);
        if (uid != 0) {
            auto put = [](const char* file, const std::string& text) { return writeText(file, text); };
            put("/proc/self/setgroups", "deny");
            if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                ::_exit(kSkipped);
        }
        char folder[] = "/tmp/velloro-small-XXXXXX";
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !::mkdtemp(folder) ||
            ::mount("tmpfs", folder, "tmpfs", 0, "size=64k,mode=0700") != 0)
            ::_exit(kSkipped);
        const std::string failure = body(folder);
        ::umount2(folder, MNT_DETACH);
        ::rmdir(folder);
        if (!failure.empty())
            (void)!::write(pipeFds[1], failure.data(), failure.size());
        ::_exit(failure.empty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string failure;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        failure.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kSkipped)
        return "SKIP";
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && failure.empty()))
        return "the child ended with status " + std::to_string(status);
    return failure;
}

}  // namespace

TEST(SafeFile, WritesThroughSymbolicLinksAndKeepsThem)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0700), 0);
    const std::string target = dir.file("real/doc.rtf");
    ASSERT_TRUE(writeFile(target, "old"));
    // One relative link, one absolute link, and a chain of two.
    ASSERT_EQ(::symlink("real/doc.rtf", dir.file("relative.rtf").c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), dir.file("absolute.rtf").c_str()), 0);
    ASSERT_EQ(::symlink("relative.rtf", dir.file("chain.rtf").c_str()), 0);

    for (const char* name : {"relative.rtf", "absolute.rtf", "chain.rtf"}) {
        const std::string text = std::string("new through ") + name;
        ASSERT_TRUE(SafeFile::writeAtomically(wxString::FromUTF8(dir.file(name)), text)) << name;
        EXPECT_TRUE(isLink(dir.file(name))) << name << " was replaced by a regular file";
        EXPECT_EQ(readFile(target), text) << name;
        EXPECT_EQ(readFile(dir.file(name)), text) << name;
    }
}

TEST(SafeFile, LinkToAFileNotMadeYetCreatesItsTarget)
{
    TempDir dir;
    ASSERT_EQ(::symlink("later.txt", dir.file("link.txt").c_str()), 0);
    ASSERT_TRUE(SafeFile::writeAtomically(wxString::FromUTF8(dir.file("link.txt")), "text"));
    EXPECT_TRUE(isLink(dir.file("link.txt")));
    EXPECT_EQ(readFile(dir.file("later.txt")), "text");
}

TEST(SafeFile, PermissionsFollowTheKindOfFile)
{
    const ScopedUmask umask(022);
    TempDir dir;
    struct Case {
        const char* name;
        SafeFile::FileMode mode;
        int existingMode;  // -1: no file before
        mode_t expected;
    };
    const Case cases[] = {
        {"shared.rtf", SafeFile::FileMode::Document, 0644, 0644},
        {"group.rtf", SafeFile::FileMode::Document, 0664, 0664},
        {"private.rtf", SafeFile::FileMode::Document, 0600, 0600},
        {"new.rtf", SafeFile::FileMode::Document, -1, 0644},
        {"prefs.pref", SafeFile::FileMode::OwnerOnly, 0644, 0600},
        {"new.pref", SafeFile::FileMode::OwnerOnly, -1, 0600},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        if (c.existingMode >= 0) {
            ASSERT_TRUE(writeFile(path, "old"));
            ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.existingMode)), 0);
        }
        ASSERT_TRUE(SafeFile::writeAtomically(wxString::FromUTF8(path), "new", nullptr, c.mode)) << c.name;
        EXPECT_EQ(modeOf(path), c.expected) << c.name;
        EXPECT_EQ(readFile(path), "new") << c.name;
    }
}

TEST(SafeFile, NewDocumentFollowsTheUmask)
{
    const ScopedUmask umask(027);
    TempDir dir;
    ASSERT_TRUE(SafeFile::writeAtomically(wxString::FromUTF8(dir.file("a.txt")), "x", nullptr,
                                          SafeFile::FileMode::Document));
    EXPECT_EQ(modeOf(dir.file("a.txt")), 0640u);
}

// A full disk, for every kind of file and for a document written in place (one with a second hard
// link): the write fails with the system's reason and the old file stays byte for byte.
TEST(SafeFile, FailedWriteLeavesTheOldFile)
{
    const std::string failure = onSmallDisk([](const std::string& disk) -> std::string {
        const std::string path = disk + "/doc.txt";
        const std::string link = disk + "/link.txt";
        const std::string old(1000, 'o');
        const std::string spare = disk + "/spare";
        if (!writeText(path, old) || !writeText(spare, std::string(4096, 's')))
            return "cannot write the old file";
        fillDisk(disk);
        const std::string larger(16000, 'n');
        const struct {
            const char* what;
            SafeFile::FileMode mode;
            bool linked;
        } cases[] = {
            {"own file", SafeFile::FileMode::OwnerOnly, false},
            {"document", SafeFile::FileMode::Document, false},
            {"document with two links", SafeFile::FileMode::Document, true},
        };
        for (const auto& c : cases) {
            // With one page free, the copy of the old text fits and the new text does not.
            if (c.linked && (::link(path.c_str(), link.c_str()) != 0 || ::unlink(spare.c_str()) != 0))
                return "cannot link";
            wxString error;
            if (SafeFile::writeAtomically(wxString::FromUTF8(path), larger, &error, c.mode))
                return std::string(c.what) + ": written on a full disk";
            if (!error.EndsWith(std::strerror(ENOSPC)))
                return std::string(c.what) + ": reason " + error.utf8_string();
            if (readFile(path) != old || (c.linked && readFile(link) != old))
                return std::string(c.what) + ": the old file changed";
        }
        // Nothing was left behind but the two names of the document and the filler.
        int entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(disk)) {
            (void)entry;
            ++entries;
        }
        return entries == 3 ? std::string() : "left " + std::to_string(entries) + " files";
    });
    if (failure == "SKIP")
        GTEST_SKIP() << "neither a mount namespace nor a user namespace can be had here";
    EXPECT_EQ(failure, "");
}

// A document with a second hard link, or of another owner, is rewritten in place: every name shows the
// new text, the owner and mode stay, and no copy is left beside it.
TEST(SafeFile, DocumentKeepsItsHardLinksAndItsOwner)
{
    TempDir dir;
    const std::string path = dir.file("doc.rtf");
    const std::string link = dir.file("other-name.rtf");
    ASSERT_TRUE(writeFile(path, "old words, a longer text than the new one"));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    wxString error;
    ASSERT_TRUE(SafeFile::writeAtomically(wxString::FromUTF8(path), "new", &error, SafeFile::FileMode::Document)) << error;
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(readFile(link), "new");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(modeOf(path), 0640u);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2);

    // Another owner's file (only root can hand a file to another user).
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another owner";
    const std::string foreign = dir.file("foreign.txt");
    ASSERT_TRUE(writeFile(foreign, "theirs"));
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(SafeFile::writeAtomically(wxString::FromUTF8(foreign), "changed", &error, SafeFile::FileMode::Document));
    struct stat owned {};
    ASSERT_EQ(::stat(foreign.c_str(), &owned), 0);
    EXPECT_EQ(owned.st_uid, 65534u);
    EXPECT_EQ(readFile(foreign), "changed");
}

// A write-protected document is never replaced (root included, which the folder's permission alone
// would let through); the program's own files follow only the folder.
TEST(SafeFile, WriteProtectedDocumentIsRefused)
{
    TempDir dir;
    const std::string path = dir.file("doc.rtf");
    ASSERT_TRUE(writeFile(path, "old"));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(SafeFile::isWriteProtected(wxString::FromUTF8(path)));
    EXPECT_FALSE(SafeFile::isWriteProtected(wxString::FromUTF8(dir.file("missing.rtf"))));
    wxString error;
    EXPECT_FALSE(SafeFile::writeAtomically(wxString::FromUTF8(path), "new", &error, SafeFile::FileMode::Document));
    EXPECT_TRUE(error.EndsWith("the file is write-protected")) << error;
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(modeOf(path), 0444u);
}

// Only a regular file passes the open check; a pipe is neither opened by it nor by the reader (which
// would wait for a writer for ever).
TEST(SafeFile, OnlyRegularFilesAreOpened)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("doc.rtf"), "0123456789"));
    ASSERT_EQ(::mkfifo(dir.file("pipe.rtf").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.file("folder.rtf").c_str(), 0700), 0);
    ASSERT_TRUE(writeFile(dir.file("secret.rtf"), "x"));
    ASSERT_EQ(::chmod(dir.file("secret.rtf").c_str(), 0), 0);
    using SafeFile::OpenCheck;
    const struct {
        std::string path;
        std::uint64_t limit;
        OpenCheck expected;
    } cases[] = {
        {dir.file("doc.rtf"), 0, OpenCheck::Ok},
        {dir.file("doc.rtf"), 10, OpenCheck::Ok},
        {dir.file("doc.rtf"), 9, OpenCheck::TooLarge},
        {dir.file("missing.rtf"), 0, OpenCheck::Missing},
        {dir.file("doc.rtf/inside"), 0, OpenCheck::Missing},
        {dir.file("pipe.rtf"), 0, OpenCheck::NotAFile},
        {dir.file("folder.rtf"), 0, OpenCheck::NotAFile},
        {"/dev/null", 0, OpenCheck::NotAFile},
        {dir.file("secret.rtf"), 0, ::geteuid() == 0 ? OpenCheck::Ok : OpenCheck::Unreadable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeFile::checkOpenable(wxString::FromUTF8(c.path), c.limit), c.expected) << c.path;
    std::string bytes;
    EXPECT_EQ(SafeFile::readAll(wxString::FromUTF8(dir.file("pipe.rtf")), bytes, 100), SafeFile::ReadResult::Failed);
}

// The state of a file on disk changes with every save, also one of the same size within the same
// second, and survives its text form.
TEST(SafeFile, DiskStateSeesEveryChange)
{
    TempDir dir;
    const wxString path = wxString::FromUTF8(dir.file("doc.rtf"));
    EXPECT_FALSE(SafeFile::diskState(path).exists);
    ASSERT_TRUE(SafeFile::writeAtomically(path, "one", nullptr, SafeFile::FileMode::Document));
    const SafeFile::DiskState first = SafeFile::diskState(path);
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(SafeFile::DiskState::parse(first.text()), first);
    EXPECT_FALSE(SafeFile::DiskState::parse("12:34").exists);
    EXPECT_FALSE(SafeFile::DiskState::parse("1:2:3:4x").exists);
    ASSERT_TRUE(SafeFile::writeAtomically(path, "two", nullptr, SafeFile::FileMode::Document));
    EXPECT_NE(SafeFile::diskState(path), first);  // same size, new file
    EXPECT_EQ(SafeFile::diskState(path), SafeFile::diskState(path));
}
