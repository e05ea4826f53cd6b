// Substitution files byte for byte, the reader's rules, legacy preset files, and the extension rule.
#include <random>

#include <gtest/gtest.h>

#include "autotext/SubstitutionFile.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/TestSupport.h"

namespace {

using SubstitutionFile::Entry;
using SubstitutionFile::Status;

std::string dump(const std::vector<Entry>& entries) { return SubstitutionFile::formatSubstitutions(entries); }

TEST(SubstitutionFile, WritesTheExactBytes)
{
    const struct {
        std::vector<Entry> entries;
        const char* bytes;
    } cases[] = {
        {{}, "[]"},
        {{{"Hello", ""}}, R"([{"text": "Hello"}])"},
        {{{"a", "x"}, {"b", ""}}, R"([{"text": "a", "mnemonic": "x"}, {"text": "b"}])"},
        {{{"line\none", ""}}, R"([{"text": "line\none"}])"},
        {{{wxString::FromUTF8("q\"b\\s/\t\r\b\f\x01\x1f"), ""}}, R"([{"text": "q\"b\\s/\t\r\b\f\u0001\u001f"}])"},
        {{{wxString::FromUTF8("Grüße €"), wxString::FromUTF8("gß")}}, "[{\"text\": \"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\", \"mnemonic\": \"g\xC3\x9F\"}]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dump(c.entries), c.bytes);
}

TEST(SubstitutionFile, ReadsByTheImportRules)
{
    const struct {
        const char* bytes;
        Status status;
        std::vector<Entry> entries;
    } cases[] = {
        {"[]", Status::Ok, {}},
        {"  [ ]\r\n ", Status::Ok, {}},
        // Only objects with a string "text" count, numbered in array order.
        {R"([{"text": "one"}, 5, {"mnemonic": "m"}, {"mnemonic": "t", "text": "two"}])", Status::Ok,
         {{"one", ""}, {"two", "t"}}},
        {R"([{"text": "a", "mnemonic": ""}])", Status::Ok, {{"a", ""}}},
        {R"([{"text": "first", "text": "last", "other": 1}])", Status::Ok, {{"last", ""}}},
        {R"([{"text": 7}, {"text": "ok", "mnemonic": 3}, {"text": "b", "mnemonic": "m b"}])", Status::Ok, {{"b", "m b"}}},
        {R"([{"text": "A\u00e9\n"}])", Status::Ok, {{wxString::FromUTF8("Aé\n"), ""}}},
        {"\xEF\xBB\xBF[]", Status::NotJson, {}},
        {R"([{"text": "a\u0000b"}])", Status::NotJson, {}},
        {"[] x", Status::NotJson, {}},
        {"[{\"text\": \"\xC3\x28\"}]", Status::NotJson, {}},
        {"", Status::NotJson, {}},
        {R"({"text": "a"})", Status::NotArray, {}},
        {"\"text\"", Status::NotJson, {}},
    };
    for (const auto& c : cases) {
        const auto r = SubstitutionFile::parseSubstitutions(c.bytes);
        EXPECT_EQ(int(r.status), int(c.status)) << c.bytes;
        EXPECT_EQ(r.entries, c.entries) << c.bytes;
    }
}

TEST(SubstitutionFile, RoundTripKeepsTextsAndMnemonicsInOrder)
{
    // The empty entry and the repeated mnemonic "a" must come back as four separate entries in
    // order, and the tab, quotes and ü must survive the writer's escaping.
    const std::vector<Entry> entries = {{"x", "a"}, {"", ""}, {wxString::FromUTF8("ü\t\"%time%\""), "b"}, {"y", "a"}};
    const auto r = SubstitutionFile::parseSubstitutions(dump(entries));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.entries, entries);
}

TEST(SubstitutionFile, RefusesFilesBeyondTheLimits)
{
    // Builds one object past kMaxEntries and leaves the comma off the first, so the array stays
    // valid JSON and only the count can refuse it.
    std::string many = "[";
    for (size_t i = 0; i <= SubstitutionFile::kMaxEntries; ++i)
        many += i ? ",{\"text\":\"\"}" : "{\"text\":\"\"}";
    many += "]";
    EXPECT_EQ(int(SubstitutionFile::parseSubstitutions(many).status), int(Status::TooManyEntries));

    // The size check comes before parsing: a file of spaces alone would otherwise read as NotJson.
    // A path that was never written reports Missing.
    velloro::test::TempDir dir;
    ASSERT_TRUE(velloro::test::writeFile(dir.file("big.lvSubstitutions"),
                                         std::string(SubstitutionFile::kMaxFileBytes + 1, ' ')));
    EXPECT_EQ(int(SubstitutionFile::readSubstitutions(dir.file("big.lvSubstitutions")).status), int(Status::TooLarge));
    EXPECT_EQ(int(SubstitutionFile::readSubstitutions(dir.file("none.lvSubstitutions")).status), int(Status::Missing));
}

TEST(SubstitutionFile, PresetFilesGiveTheTextsUpToTheFirstGap)
{
    const struct {
        const char* bytes;
        std::vector<Entry> entries;
    } cases[] = {
        {"AUTOTEXT_0=zero\r\nAUTOTEXT_1=one\r\nAUTOTEXT_3=three\r\n", {{"zero", ""}, {"one", ""}}},
        {"X=1\nAUTOTEXT_0=a=b\nAUTOTEXT_MNEMONIC_0=m\nAUTOTEXT_0=later\n", {{"later", ""}}},
        {"AUTOTEXT_0=two\\nlines\\\\\n", {{"two\nlines\\", ""}}},
        // What Windows editors and old Macs wrote: a byte-order mark, lone CR line ends.
        {"\xEF\xBB\xBF" "AUTOTEXT_0=bom\r\nAUTOTEXT_1=b\r\n", {{"bom", ""}, {"b", ""}}},
        {"AUTOTEXT_0=mac\rAUTOTEXT_1=cr\r", {{"mac", ""}, {"cr", ""}}},
        // No entry at all: not a preset file.
        {"AUTOTEXT_1=one\nOTHER=x\n", {}},
        {"", {}},
        {"AUTOTEXT_0=\xC3\x28\n", {}},  // not UTF-8
    };
    for (const auto& c : cases) {
        const auto r = SubstitutionFile::parsePresets(c.bytes);
        // A preset read is ok exactly when it yields entries, and every empty result, bad UTF-8
        // included, must report NotPresets.
        EXPECT_EQ(r.ok(), !c.entries.empty()) << c.bytes;
        EXPECT_EQ(r.entries, c.entries) << c.bytes;
        if (c.entries.empty()) {
            EXPECT_EQ(int(r.status), int(Status::NotPresets)) << c.bytes;
        }
    }
}

TEST(SubstitutionFile, ExtensionIsTheLowerCaseTextAfterTheLastDot)
{
    // The last '.' is looked for in the whole path, not only the file name, so "/a.b/noext" gives
    // "b/noext". A path without a dot comes back whole, and a trailing dot gives an empty
    // extension.
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {
        {"/a/b.PRE", "pre"},
        {"/a.b/c.lvSubstitutions", "lvsubstitutions"},
        {"/a.b/noext", "b/noext"},
        {"nodot", "nodot"},
        {"/x/file.", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubstitutionFile::extensionOf(c.path), c.extension) << c.path;
}

// A short mutation run over the shipped presets and a few hand-made files: the readers never fail
// to return, and every accepted file written again reads back to the same entries.
TEST(SubstitutionFile, MutatedFilesAreReadSafelyAndAcceptedOnesRoundTrip)
{
    // The seeds cover a JSON array with a non-object element, a preset file and deep nesting, so
    // mutants reach both readers.
    std::vector<std::string> seeds = {R"([{"text": "a\nb", "mnemonic": "x"}, 1, {"text": ""}])",
                                      "AUTOTEXT_0=a\\b\r\nAUTOTEXT_1=c\r\n", "[[[[{}]]]]"};
    for (const char* name : {"Rozorazar.lvSubstitutions", "Halbrook-Venn.lvSubstitutions"})
        seeds.push_back(velloro::test::readFile(velloro::test::sourcePath("resources/presets") + "/" + name));
    // The tokens splice in JSON and preset syntax, a NUL escape, a lone surrogate, a valid escape,
    // a byte-order mark and a lead byte without its continuation, to push mutants across the line
    // between accept and refuse.
    const char* tokens[] = {"{", "}", "[", "]", "\"", "\\u0000", "\\ud800", "\\u00e9", ",", ":", "\"text\"",
                            "\"mnemonic\"", "\xEF\xBB\xBF", "\xC3", "=", "\n", "AUTOTEXT_2="};
    // A fixed seed makes every run try the same 4000 mutants, so a failure repeats.
    std::mt19937 rng(20);
    int accepted = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string s = seeds[rng() % seeds.size()];
        for (int step = 0, steps = 1 + int(rng() % 4); step < steps; ++step) {
            // Positions run to one past the end so that inserts can append; an empty string can
            // only grow by a token.
            const size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
            switch (rng() % 4) {
            case 0:
                if (pos < s.size())
                    s[pos] = char(rng() % 256);
                break;
            case 1:
                s.insert(pos, tokens[rng() % std::size(tokens)]);
                break;
            case 2:
                if (pos < s.size())
                    s.erase(pos, rng() % 16);
                break;
            default:
                s.insert(pos, s.substr(pos, rng() % 64));
                break;
            }
        }
        const auto read = SubstitutionFile::parseSubstitutions(s);
        if (read.ok()) {
            ++accepted;
            // Anything the reader accepts, written and read again, must give the same entries, so
            // writer and reader agree on all it lets through.
            EXPECT_EQ(SubstitutionFile::parseSubstitutions(SubstitutionFile::formatSubstitutions(read.entries)).entries,
                      read.entries)
                << s;
        }
        // The preset reader's result is unused here: it only has to return on every mutant.
        SubstitutionFile::parsePresets(s);
    }
    EXPECT_GT(accepted, 100);  // the run reaches the writer, not only the error paths
}

}  // namespace
