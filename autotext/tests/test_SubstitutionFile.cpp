// Substitution files byte for byte, the reader's rules, legacy preset files, and the extension rule.
#include <gtest/gtest.h>

#include "autotext/SubstitutionFile.h"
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
    const std::vector<Entry> entries = {{"x", "a"}, {"", ""}, {wxString::FromUTF8("ü\t\"%time%\""), "b"}, {"y", "a"}};
    const auto r = SubstitutionFile::parseSubstitutions(dump(entries));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.entries, entries);
}

TEST(SubstitutionFile, RefusesFilesBeyondTheLimits)
{
    std::string many = "[";
    for (size_t i = 0; i <= SubstitutionFile::kMaxEntries; ++i)
        many += i ? ",{\"text\":\"\"}" : "{\"text\":\"\"}";
    many += "]";
    EXPECT_EQ(int(SubstitutionFile::parseSubstitutions(many).status), int(Status::TooManyEntries));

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
        {"AUTOTEXT_1=one\nOTHER=x\n", {}},
        {"X=1\nAUTOTEXT_0=a=b\nAUTOTEXT_MNEMONIC_0=m\nAUTOTEXT_0=later\n", {{"later", ""}}},
        {"AUTOTEXT_0=two\\nlines\\\\\n", {{"two\nlines\\", ""}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const auto r = SubstitutionFile::parsePresets(c.bytes);
        EXPECT_TRUE(r.ok()) << c.bytes;
        EXPECT_EQ(r.entries, c.entries) << c.bytes;
    }
    EXPECT_EQ(int(SubstitutionFile::parsePresets("AUTOTEXT_0=\xC3\x28\n").status), int(Status::NotPresets));
}

TEST(SubstitutionFile, ExtensionIsTheLowerCaseTextAfterTheLastDot)
{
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

}  // namespace
