// Short fuzz runs of core's readers of outside text: the entry points of the libFuzzer programs over
// their seed corpus (core/fuzz/corpus) and deterministic mutations of it.
#include "core/tests/FuzzTestSupport.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/FuzzShortRun.h"

#include <gtest/gtest.h>

namespace {

// Gives the seed files for one target, found under core/fuzz/corpus/<kind> in the source tree.
std::vector<std::string> corpus(const char* kind)
{
    return velloro::test::corpusFiles(velloro::test::sourcePath("core/fuzz/corpus") + "/" + kind);
}

// Feeds the string to a fuzz entry point as pointer and size; a false result counts as a failed
// check.
bool call(bool (*target)(const std::uint8_t*, std::size_t), const std::string& input)
{
    return target(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace

TEST(FuzzShortRun, SettingsFilesLoadOrAreKeptAsideAndSaveToWhatWasLoaded)
{
    const std::vector<std::string> seeds = corpus("settings");
    ASSERT_FALSE(seeds.empty()) << velloro::test::sourcePath("core/fuzz/corpus");
    // Mutations splice in these tokens: the separator, line endings, escape sequences, raw
    // non-ASCII byte sequences, NUL and key prefixes.
    const std::vector<std::string> tokens = {"=", "\r\n", "\n", "\r", "\\", "\\n", "\\r", "\\\\", "\xEF\xBB\xBF",
                                             "\xFF\xFE", "\xFE\xFF", std::string("\0\0\xFE\xFF", 4),
                                             std::string("\xFF\xFE\0\0", 4), "\xF4\x90\x80\x80", "\xED\xA0\x80",
                                             "\xC3", std::string(1, '\0'), "LANGUAGE=", "\xEF\xBB\xBF" "A="};
    // According to the test name, each settings input must either load or be kept aside, and
    // saving must give back what was loaded.
    velloro::test::fuzzShortRun(seeds, tokens, 1500, [](const std::string& input) {
        // The input is printed on failure so that a failing mutation can be rerun.
        EXPECT_TRUE(call(&core_fuzz::settingsFile, input)) << ::testing::PrintToString(input);
    });
}

TEST(FuzzShortRun, StrippedTextHoldsNoStampWhateverTheTemplate)
{
    const std::vector<std::string> seeds = corpus("template");
    ASSERT_FALSE(seeds.empty()) << velloro::test::sourcePath("core/fuzz/corpus");
    // These tokens are pieces of timestamp template syntax, a whole stamp with and without its #
    // marks, regex metacharacters and multi-byte characters.
    const std::vector<std::string> tokens = {"#", "H", "HH", "M", "MM", "S", "SS", "m", "mm", "mmm", "0", "1",
                                             "9", "00:00:01-0", "#00:00:01-0#", ":", "-", "\n", " ", "\\", "(",
                                             "[", "*", "?", "$", "^", "\xC3\xA9", "\xF4\x90\x80\x80", "\xED\xA0\x80"};
    velloro::test::fuzzShortRun(seeds, tokens, 4000, [](const std::string& input) {
        // The target must not leave a stamp in the stripped text, whatever template the mutation
        // made.
        EXPECT_TRUE(call(&core_fuzz::stampTemplate, input)) << ::testing::PrintToString(input);
    });
}
