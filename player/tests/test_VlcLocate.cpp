// Where the libVLC engine is looked for: beside the program, in VLC_PLUGIN_PATH, or the system's.
#include "player/VlcPlayer.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using lv::player::VlcPlayer;
using velloro::test::TempDir;
using velloro::test::writeFile;

namespace {

TEST(VlcLocateTest, SearchOrder)
{
    // Three program folders: one with a real plugins folder, one where plugins is a plain file,
    // and one with neither.
    TempDir withFolder;
    std::filesystem::create_directory(withFolder.file("plugins"));
    TempDir withFile;
    ASSERT_TRUE(writeFile(withFile.file("plugins"), "not a folder"));
    TempDir bare;

    struct Case {
        const char* name;
        std::string programDir;
        const char* env;
        bool systemUsable;
        bool found;
        bool internal;
    };
    // The order checked is a plugins folder beside the program, then the variable's path, then the
    // system engine. internal is true only for the first, and only then is pluginPath set.
    const Case cases[] = {
        {"plugins folder beside the program", withFolder.path(), nullptr, false, true, true},
        {"the folder wins over the variable", withFolder.path(), "/opt/vlc/plugins", true, true, true},
        {"a file named plugins is no folder", withFile.path(), "/opt/vlc/plugins", false, true, false},
        {"the variable alone", bare.path(), "/opt/vlc/plugins", false, true, false},
        {"the system engine", bare.path(), nullptr, true, true, false},
        {"nothing usable", bare.path(), nullptr, false, false, false},
        {"unknown program folder", "", nullptr, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third argument answers whether a system engine is usable, so each case decides that
        // result itself.
        const VlcPlayer::Location loc = VlcPlayer::locate(c.programDir, c.env, [&] { return c.systemUsable; });
        EXPECT_EQ(c.found, loc.found);
        EXPECT_EQ(c.internal, loc.internal);
        EXPECT_EQ(c.internal ? (std::filesystem::path(c.programDir) / "plugins").string() : std::string(),
                  loc.pluginPath);
    }
}

TEST(VlcLocateTest, TheWorkingDirectoryIsNeverSearched)
{
    TempDir cwd;
    std::filesystem::create_directory(cwd.file("plugins"));
    TempDir program;
    const std::filesystem::path old = std::filesystem::current_path();
    // The working folder holds a plugins folder; the old working folder is restored right after
    // the call, so later tests run where they began.
    std::filesystem::current_path(cwd.path());
    const VlcPlayer::Location loc = VlcPlayer::locate(program.path(), nullptr, [] { return false; });
    std::filesystem::current_path(old);
    EXPECT_FALSE(loc.found);
    EXPECT_FALSE(loc.internal);
}

TEST(VlcLocateTest, TheSystemEngineIsFoundHere)
{
    // libVLC is installed as a system library on the machines Velloro is built for.
    EXPECT_TRUE(VlcPlayer::findVlc());
}

}  // namespace
