// Short fuzz run of the legacy preset reader: the entry point of its libFuzzer program over the seed
// corpus (autotext/fuzz/corpus/presets) and deterministic mutations of it.
#include "autotext/tests/FuzzTestSupport.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/FuzzShortRun.h"

#include <gtest/gtest.h>

TEST(FuzzShortRun, PresetFilesAreReadSafelyAndAcceptedOnesReadBackTheSame)
{
    const std::vector<std::string> seeds =
        velloro::test::corpusFiles(velloro::test::sourcePath("autotext/fuzz/corpus") + "/presets");
    ASSERT_FALSE(seeds.empty()) << velloro::test::sourcePath("autotext/fuzz/corpus");
    const std::vector<std::string> tokens = {"AUTOTEXT_", "AUTOTEXT_0=", "AUTOTEXT_1=", "AUTOTEXT_2=", "=", "\r\n",
                                             "\n", "\r", "\\", "\\r", "\\n", "\\\\", "\xEF\xBB\xBF", "\xF4\x90\x80\x80",
                                             "\xED\xA0\x80", "\xC3", std::string(1, '\0')};
    velloro::test::fuzzShortRun(seeds, tokens, 4000, [](const std::string& input) {
        EXPECT_TRUE(autotext_fuzz::presetFile(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()))
            << ::testing::PrintToString(input);
    });
}
