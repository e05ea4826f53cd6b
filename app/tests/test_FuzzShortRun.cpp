// Short fuzz run of the lock file: the entry point of its libFuzzer program over the seed corpus
// (app/fuzz/corpus/lockfile) and deterministic mutations of it.
#include "app/tests/FuzzTestSupport.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/FuzzShortRun.h"

#include <gtest/gtest.h>

TEST(FuzzShortRun, StaleLockFilesAreReadSafelyAndAlwaysRemoved)
{
    const std::vector<std::string> seeds = velloro::test::corpusFiles(velloro::test::sourcePath("app/fuzz/corpus")
        + "/lockfile");
    ASSERT_FALSE(seeds.empty()) << velloro::test::sourcePath("app/fuzz/corpus");
    const std::vector<std::string> tokens = {"LAST_SAVE=", "LAST_PROJECT=", "MEDIA_FILE=", "MEDIA_POS=",
                                             "DIRTY_STATE=DIRTY", "=", "\r\n", "\n", "\r", "\\", "\\r", "\\n",
                                             "\\\\", "-2147483649", "99999999999999999999", "\xF4\x90\x80\x80",
                                             "\xED\xA0\x80", "\xC3", "\xEF\xBB\xBF", std::string(1, '\0')};
    velloro::test::fuzzShortRun(seeds, tokens, 2000, [](const std::string& input) {
        EXPECT_TRUE(app_fuzz::lockFile(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()))
            << ::testing::PrintToString(input);
    });
}
