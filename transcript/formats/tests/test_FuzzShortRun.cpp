// A short fuzz run inside the test suite: the entry points of the libFuzzer programs over the seed
// corpus (real files written by Velloro and by a word processor) and thousands of deterministic
// mutations of it. The long, coverage-guided runs are fuzz/run-fuzz.sh.
#include "transcript/SpeakerRegistry.h"
#include "transcript/formats/RtfHandler.h"
#include "transcript/formats/tests/FormatTestSupport.h"
#include "transcript/formats/tests/FuzzTestSupport.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/FuzzShortRun.h"

#include <gtest/gtest.h>

using namespace formats_test;

namespace {

std::vector<std::string> corpus(const char* kind)
{
    return velloro::test::corpusFiles(velloro::test::sourcePath("transcript/formats/fuzz/corpus") + "/" + kind);
}

const std::vector<std::string> kTokens = {
    "{", "}", "\\", "\\u-1", "\\u55357\\'3f", "\\u56832?", "\\'", "\\'a4<", ">", "\\uc0", "\\uc9", "\\fonttbl",
    "\\colortbl", "\\info", "###comment_start###", "###comment_end###", "{\\sa430\\par  {\\*\\ignpara}}", "\\field",
    "\\fldinst HYPERLINK 01:02:03-4", "\\fldrslt", "\\*", "\\bin9", "\\fs99999999", "\\f0", "\\f1", "\\cf1",
    "\\deff0", "\\ansicpg1251", "\\par", "\\line", "\\tab", "\\plain", "\\b", "\\ul0", "TS:", "#SPEAKER_LIST_START#",
    "#SPEAKER_LIST_END#", "\r\n", "\xff\xfe", "\xc3", std::string(1, '\0')};

void run(const std::vector<std::string>& seeds, int (*target)(const std::uint8_t*, std::size_t), int mutations)
{
    velloro::test::fuzzShortRun(seeds, kTokens, mutations, [target](const std::string& input) {
        target(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    });
}

}  // namespace

TEST_F(FormatTest, FuzzShortRunOverTheRtfReader)
{
    std::vector<std::string> seeds = corpus("rtf");
    ASSERT_FALSE(seeds.empty()) << velloro::test::sourcePath("transcript/formats/fuzz/corpus");
    // One more seed from the writer as it stands, with everything it writes.
    prefs->setString("SAVE_WITH_PARAGRAPH_NUMBERING", "1");
    prefs->setString("PAGE_FORMAT", "A4");
    addParagraph(transcript, {{wxString::FromUTF8("Anna: Ёж 😀 #00:00:01-5#"), look("Arial", 12, true, false, true, *wxRED)}});
    addParagraph(comment, {{"note {x}", look("Courier New", 9)}});
    SpeakerRegistry::instance().addStyledSpeaker("Anna", 1, 2, 3, look("Arial", 14, true));
    wxRichTextRTFHandler handler;
    seeds.push_back(handler.documentBytes(&transcript));

    run(seeds, &formats_fuzz::loadRtf, 4000);
    SUCCEED();
}

TEST_F(FormatTest, FuzzShortRunOverThePlainTextReader)
{
    std::vector<std::string> seeds = corpus("txt");
    ASSERT_FALSE(seeds.empty()) << velloro::test::sourcePath("transcript/formats/fuzz/corpus");
    run(seeds, &formats_fuzz::loadTxt, 4000);
    SUCCEED();
}
