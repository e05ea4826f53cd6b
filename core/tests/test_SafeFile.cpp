#include "core/SafeFile.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(SafeFile, FailedWriteLeavesTheOldFile)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("ro").c_str(), 0700), 0);
    const std::string path = dir.file("ro/doc.txt");
    ASSERT_TRUE(writeFile(path, "old"));
    ASSERT_EQ(::chmod(dir.file("ro").c_str(), 0500), 0);
    wxString error;
    const bool written = SafeFile::writeAtomically(wxString::FromUTF8(path), "new", &error);
    ::chmod(dir.file("ro").c_str(), 0700);
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFile(path), "old");
}
