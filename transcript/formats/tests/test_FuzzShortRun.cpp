// A short fuzz run inside the test suite: the entry points of the libFuzzer programs over the seed
// corpus (real files written by Velloro and by a word processor) and thousands of deterministic
// mutations of it. The long, coverage-guided runs are fuzz/run-fuzz.sh.
#include "transcript/SpeakerRegistry.h"
#include "transcript/formats/RtfHandler.h"
#include "transcript/formats/tests/FormatTestSupport.h"
#include "transcript/formats/tests/FuzzTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/mstream.h>

#include <random>

using namespace formats_test;

namespace {

std::vector<std::string> corpus(const char* kind)
{
    std::vector<std::string> seeds;
    wxArrayString files;
    wxDir::GetAllFiles(wxString(FORMATS_CORPUS_DIR) + "/" + kind, &files, wxEmptyString, wxDIR_FILES);
    files.Sort();
    for (const wxString& f : files) {
        wxFFile file(f, "rb");
        std::string bytes(static_cast<size_t>(file.Length()), '\0');
        if (file.IsOpened() && file.Read(bytes.data(), bytes.size()) == bytes.size())
            seeds.push_back(bytes);
    }
    return seeds;
}

const char* const kTokens[] = {"{", "}", "\\", "\\u-1", "\\u55357\\'3f", "\\u56832?", "\\'", "\\'a4<", ">",
                               "\\uc0", "\\uc9", "\\fonttbl", "\\colortbl", "\\info", "###comment_start###",
                               "###comment_end###", "{\\sa430\\par  {\\*\\ignpara}}", "\\field", "\\fldinst HYPERLINK 01:02:03-4",
                               "\\fldrslt", "\\*", "\\bin9", "\\fs99999999", "\\f0", "\\f1", "\\cf1", "\\deff0",
                               "\\ansicpg1251", "\\par", "\\line", "\\tab", "\\plain", "\\b", "\\ul0", "TS:",
                               "#SPEAKER_LIST_START#", "#SPEAKER_LIST_END#", "\r\n", "\xff\xfe", "\xc3", "\0"};

std::string mutate(const std::string& seed, const std::vector<std::string>& others, std::mt19937& rng)
{
    std::string s = seed;
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < steps; ++i) {
        const size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 7) {
        case 0:
            if (!s.empty() && pos < s.size())
                s[pos] = static_cast<char>(s[pos] ^ (1 << (rng() % 8)));
            break;
        case 1:
            if (!s.empty() && pos < s.size())
                s[pos] = static_cast<char>(rng() % 256);
            break;
        case 2: {
            const char* token = kTokens[rng() % (sizeof kTokens / sizeof kTokens[0])];
            s.insert(pos, token[0] ? std::string(token) : std::string(1, '\0'));
            break;
        }
        case 3:
            if (pos < s.size())
                s.erase(pos, rng() % 64);
            break;
        case 4:
            if (pos < s.size())
                s.insert(pos, s.substr(pos, rng() % 256));
            break;
        case 5:
            s.resize(pos);
            break;
        default:
            if (!others.empty()) {
                const std::string& other = others[rng() % others.size()];
                const size_t from = other.empty() ? 0 : rng() % other.size();
                s.insert(pos, other.substr(from, rng() % 512));
            }
            break;
        }
    }
    return s;
}

void run(const std::vector<std::string>& seeds, int (*target)(const std::uint8_t*, std::size_t), int mutations)
{
    std::mt19937 rng(20240517u);
    for (const std::string& seed : seeds)
        target(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
    for (int i = 0; i < mutations; ++i) {
        const std::string input = mutate(seeds[rng() % seeds.size()], seeds, rng);
        target(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
}

}  // namespace

TEST_F(FormatTest, FuzzShortRunOverTheRtfReader)
{
    std::vector<std::string> seeds = corpus("rtf");
    ASSERT_FALSE(seeds.empty()) << FORMATS_CORPUS_DIR;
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
    ASSERT_FALSE(seeds.empty()) << FORMATS_CORPUS_DIR;
    run(seeds, &formats_fuzz::loadTxt, 4000);
    SUCCEED();
}
