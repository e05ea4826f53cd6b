/*
 * Tests the default preferences, the one-time copy of shipped presets and the user folder that
 * AppPaths derives from XDG_DATA_HOME. registerDefaultPreferences fills a Preferences from a font
 * string and a documents folder, and resetAllToDefaults restores only some keys. copyPresetsOnce
 * copies shipped presets into the user folder and sets PRESETS_COPIED only after a copy that
 * succeeded, so a failed start retries on the next. The AppPaths test calls the same instance
 * after each environment change, and each result follows the new value.
 */
#include "core/AppPaths.h"
#include "core/DefaultPreferences.h"
#include "core/SharedConstants.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using velloro::test::TempDir;
using velloro::test::readFile;
using velloro::test::writeFile;

TEST(DefaultPreferencesTest, RegisteredDefaultsAndReset)
{
    Preferences p;
    // The basic text font is stored as given, the timestamp font gets a "!" in front, and
    // LAST_PATH takes the folder argument.
    registerDefaultPreferences(p, "Sans:12:0:0:0", "/home/u/Documents");
    EXPECT_EQ(p.getString(TIMESTAMP_FORMAT), "#HH:MM:SS-m#");
    EXPECT_EQ(p.getString(TIMESTAMP_FONT), "!Sans:12:0:0:0");
    EXPECT_EQ(p.getString(TEXTPANEL_BASIC_FONT), "Sans:12:0:0:0");
    EXPECT_EQ(p.getInt(WINDOW_WIDTH), 1000);
    EXPECT_EQ(p.getInt(AUTOSAVE_TIME), 5);
    EXPECT_EQ(p.getString(LANGUAGE), "NONE");
    EXPECT_EQ(p.getString(FS_FUNCTION03), "FORWARD_HOTKEY");
    EXPECT_EQ(p.getString(LAST_PATH), "/home/u/Documents");
    // A transcript slot numbered 4 is registered, but AUTOSAVE_DIR gets no default.
    EXPECT_TRUE(p.has("LAST_TRANSCRIPT_4"));
    EXPECT_FALSE(p.has(AUTOSAVE_DIR));

    // Only the resettable keys come back.
    p.setString(WINDOW_WIDTH, "800");
    p.setString(LANGUAGE, "de");
    p.setString(PLAYER_VOL, "40");
    p.setString(TIMESTAMP_FORMAT, "[HH:MM]");
    p.setString(PAGE_FORMAT, "USLetter");
    // Of the five keys changed, only PLAYER_VOL (back to 100) and PAGE_FORMAT (back to A4) are
    // reset; window width, language and timestamp format keep the user's values.
    p.resetAllToDefaults();
    EXPECT_EQ(p.getString(WINDOW_WIDTH), "800");
    EXPECT_EQ(p.getString(LANGUAGE), "de");
    EXPECT_EQ(p.getString(TIMESTAMP_FORMAT), "[HH:MM]");
    EXPECT_EQ(p.getString(PLAYER_VOL), "100");
    EXPECT_EQ(p.getString(PAGE_FORMAT), "A4");
}

// The shipped presets are copied once; PRESETS_COPIED is set only after the copy succeeded.
TEST(DefaultPreferencesTest, PresetsCopiedOnce)
{
    TempDir dir;
    const std::string shipped = dir.path() + "/shipped";
    ASSERT_EQ(::mkdir(shipped.c_str(), 0700), 0);
    ASSERT_TRUE(writeFile(shipped + "/default.lvSubstitutions", "[]"));
    const wxFileName user = wxFileName::DirName(wxString::FromUTF8(dir.path() + "/user"));
    ASSERT_EQ(::mkdir((dir.path() + "/user").c_str(), 0700), 0);
    const wxFileName shippedDir = wxFileName::DirName(wxString::FromUTF8(shipped));

    // The copy fails (a file stands where the presets folder belongs): not marked as done.
    ASSERT_TRUE(writeFile(dir.path() + "/user/presets", "in the way"));
    Preferences p;
    // A regular file named presets blocks the folder, so the call returns false and leaves the
    // flag unset.
    EXPECT_FALSE(copyPresetsOnce(p, user, shippedDir));
    EXPECT_FALSE(p.has(PRESETS_COPIED));

    // Next start: the copy succeeds and is marked.
    ASSERT_EQ(::unlink((dir.path() + "/user/presets").c_str()), 0);
    // With the blocker gone the copy runs, the flag becomes "1" and LAST_PATH_AUTOTEXT points at
    // the new presets folder.
    EXPECT_TRUE(copyPresetsOnce(p, user, shippedDir));
    EXPECT_EQ(p.getString(PRESETS_COPIED), "1");
    EXPECT_EQ(readFile(dir.path() + "/user/presets/default.lvSubstitutions"), "[]");
    EXPECT_EQ(p.getString(LAST_PATH_AUTOTEXT), wxString::FromUTF8(dir.path() + "/user/presets"));

    // Later starts copy nothing, even when the user removed files; a stored folder stays.
    ASSERT_EQ(::unlink((dir.path() + "/user/presets/default.lvSubstitutions").c_str()), 0);
    p.setString(LAST_PATH_AUTOTEXT, "/elsewhere");
    // Once the flag is set the call returns true without copying, so the deleted preset stays gone
    // and the folder the user stored is not overwritten.
    EXPECT_TRUE(copyPresetsOnce(p, user, shippedDir));
    EXPECT_EQ(readFile(dir.path() + "/user/presets/default.lvSubstitutions"), "");
    EXPECT_EQ(p.getString(LAST_PATH_AUTOTEXT), "/elsewhere");

    // Nothing shipped: nothing to copy, and the next start looks again.
    Preferences q;
    // A shipped folder that does not exist counts as success, yet sets no flag.
    EXPECT_TRUE(copyPresetsOnce(q, user, wxFileName::DirName(wxString::FromUTF8(dir.path() + "/none"))));
    EXPECT_FALSE(q.has(PRESETS_COPIED));
}

TEST(AppPathsTest, UserFolderFollowsXdgDataHome)
{
    TempDir dir;
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    // An absolute XDG_DATA_HOME gives the user folder <value>/velloro, with log.txt inside it.
    EXPECT_EQ(AppPaths::instance().userDir().GetPath(), wxString::FromUTF8(dir.path() + "/velloro"));
    EXPECT_EQ(AppPaths::instance().logFile().GetFullPath(), wxString::FromUTF8(dir.path() + "/velloro/log.txt"));
    ::setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    // A relative value falls back to .local/share/velloro under the home folder.
    EXPECT_TRUE(AppPaths::instance().userDir().GetPath().EndsWith("/.local/share/velloro"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(AppPaths::instance().programDir().EndsWith("/"));
    EXPECT_EQ(AppPaths::instance().presetsDir().GetDirs().Last(), "presets");
}
