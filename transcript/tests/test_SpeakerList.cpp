// The speaker list inside RTF transcripts: the block byte for byte, reading it back, damaged blocks, and
// the too-long warning.
#include <string>
#include <utility>

#include "core/Base64.h"
#include "core/PreferenceKeys.h"
#include "core/UserMessages.h"
#include "transcript/tests/SpeakerTestSupport.h"

namespace {

using velloro::test::EventRecorder;
using velloro::test::SpeakerTest;

const std::string kTail = "#SPEAKER_LIST_END#\\'0A \\'0D\n";

// A reference coder written apart from the program's, bit by bit: every byte as eight binary digits,
// every six digits one letter; the decoder skips whatever is not a letter and drops the bits left over.
const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string referenceEncode(const std::string& bytes, size_t lineLength = 0)
{
    std::string bits;
    for (const unsigned char b : bytes)
        for (int i = 7; i >= 0; --i)
            bits += (b >> i & 1) ? '1' : '0';
    while (bits.size() % 6)
        bits += '0';
    std::string out;
    for (size_t i = 0; i < bits.size(); i += 6)
        out += kLetters[std::stoi(bits.substr(i, 6), nullptr, 2)];
    while (out.size() % 4)
        out += '=';
    if (lineLength == 0)
        return out;
    std::string lines;
    for (size_t i = 0; i < out.size(); i += lineLength)
        lines += out.substr(i, lineLength) + "\n";
    return lines.empty() ? "\n" : lines;
}

std::string referenceDecode(const std::string& text)
{
    std::string bits;
    for (const char c : text) {
        const size_t value = kLetters.find(c);
        if (value == std::string::npos)
            continue;
        for (int i = 5; i >= 0; --i)
            bits += (value >> i & 1) ? '1' : '0';
    }
    std::string out;
    for (size_t i = 0; i + 8 <= bits.size(); i += 8)
        out += static_cast<char>(std::stoi(bits.substr(i, 8), nullptr, 2));
    return out;
}

// Wraps a list text into a block as the writer does (line feed after every 72 characters and the last).
std::string blockOf(const std::string& listText)
{
    const std::string b = encodeBase64(listText);
    std::string lines;
    for (size_t i = 0; i < b.size(); i += 72)
        lines += b.substr(i, 72) + "\n";
    if (lines.empty())
        lines = "\n";
    return "#SPEAKER_LIST_START#" + lines + kTail;
}

// A stand-in for the RTF writer's style codes: enough of it to show what the registry hands over.
std::string fakeCodes(const wxRichTextAttr& style, const wxRichTextAttr& base)
{
    std::string codes;
    if (style.GetFontFaceName() != base.GetFontFaceName())
        codes += "\\f1";
    if (style.GetTextColour() != base.GetTextColour())
        codes += "\\cf1";
    if (style.GetFontUnderlined() != base.GetFontUnderlined())
        codes += style.GetFontUnderlined() ? "\\ul" : "\\ul0";
    if (style.GetFontWeight() != base.GetFontWeight())
        codes += style.GetFontWeight() == wxFONTWEIGHT_BOLD ? "\\b" : "\\b0";
    if (style.GetFontStyle() != base.GetFontStyle())
        codes += style.GetFontStyle() == wxFONTSTYLE_ITALIC ? "\\i" : "\\i0";
    if (style.GetFontSize() != base.GetFontSize())
        codes += "\\fs" + std::to_string(style.GetFontSize() * 2);
    return codes;
}

// A stand-in for the RTF reader's control words, recording what it is given.
struct FakeReader {
    std::vector<std::string> words;
    bool apply(wxRichTextAttr& style, const std::string& word)
    {
        words.push_back(word);
        if (word == "b")
            style.SetFontWeight(wxFONTWEIGHT_BOLD);
        else if (word == "ul")
            style.SetFontUnderlined(true);
        else if (word == "cf1")
            style.SetTextColour(*wxRED);
        else if (word.rfind("fs", 0) == 0)
            style.SetFontPointSize(std::atoi(word.c_str() + 2) / 2);
        else
            return false;
        return true;
    }
    SpeakerRegistry::ControlWordFn fn()
    {
        return [this](wxRichTextAttr& s, const std::string& w) { return apply(s, w); };
    }
};

class SpeakerListTest : public SpeakerTest {
protected:
    void addDefaultSpeakers()
    {
        wxTextAttr style;
        style.SetFont(Speaker::defaultFont());
        style.SetTextColour(*wxBLACK);
        reg().addStyledSpeaker("I:", 239, 124, 0, style);
        reg().addStyledSpeaker("B:", 73, 147, 199, style);
    }
    std::vector<std::string> names() { return reg().speakerNames(); }
};

TEST_F(SpeakerListTest, BlockOfTheDefaultSpeakers)
{
    addDefaultSpeakers();
    const std::string block = reg().speakerListBlock(fakeCodes, false);
    EXPECT_EQ(block, "#SPEAKER_LIST_START#STo9I0VGN0MwMApCOj0jNDk5M0M3Cg==\n" + kTail);
    EXPECT_EQ(block, blockOf("I:=#EF7C00\nB:=#4993C7\n"));
}

TEST_F(SpeakerListTest, BlockWithoutSpeakers)
{
    EXPECT_EQ(reg().speakerListBlock(fakeCodes, false), "#SPEAKER_LIST_START#\n" + kTail);
    // Reading it loses none of the user's speakers.
    addDefaultSpeakers();
    const auto before = reg().speakers();
    EXPECT_TRUE(reg().readSpeakerListBlock("#SPEAKER_LIST_START#\n" + kTail, nullptr));
    EXPECT_EQ(reg().speakers(), before);
}

TEST_F(SpeakerListTest, Base64LinesAreCutAfter72Characters)
{
    // A list text of 54 bytes is 72 Base64 characters: one line. 55 bytes make a second line of four.
    reg().addStyledSpeaker(std::string(45, 'n'), 1, 2, 3, wxTextAttr());  // 45 + "=" + 7 + "\n" = 54
    std::string block = reg().speakerListBlock(fakeCodes, false);
    std::string body = block.substr(20, block.size() - 20 - kTail.size());
    EXPECT_EQ(body.size(), 73u);
    EXPECT_EQ(body.find('\n'), 72u);

    clear();
    reg().addStyledSpeaker(std::string(46, 'n'), 1, 2, 3, wxTextAttr());
    block = reg().speakerListBlock(fakeCodes, false);
    body = block.substr(20, block.size() - 20 - kTail.size());
    EXPECT_EQ(body.size(), 72u + 1 + 4 + 1);
    EXPECT_EQ(body[72], '\n');
    EXPECT_EQ(body.back(), '\n');
}

// The block's Base64 is the program's own; it must match the reference coder byte for byte, in both
// directions, for every length around the line and group boundaries and for damaged texts. The
// reference itself is held to the examples of RFC 4648.
TEST(SpeakerListBase64, MatchesTheReferenceCoderByteForByte)
{
    const std::pair<std::string, std::string> examples[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xFF\xFE\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : examples) {
        EXPECT_EQ(referenceEncode(bytes), text);
        EXPECT_EQ(referenceDecode(text), bytes);
        EXPECT_EQ(encodeBase64(bytes), text);
    }
    std::string bytes;
    for (int length = 0; length <= 220; ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(encodeBase64(bytes, 72), referenceEncode(bytes, 72));
        EXPECT_EQ(encodeBase64(bytes), referenceEncode(bytes));
        EXPECT_EQ(decodeBase64(referenceEncode(bytes, 72)), bytes);
        bytes += static_cast<char>((length * 73 + 11) & 0xFF);
    }
    // Damaged texts: characters outside the alphabet anywhere, padding in the middle, a text cut off
    // inside a group, a lone character, non-ASCII bytes.
    const std::string encoded = referenceEncode("Anna=#102030\nBernd=#405060\n");
    for (const std::string& damaged :
         {encoded.substr(0, 9) + " \\'\r\n}{-_" + encoded.substr(9), encoded.substr(0, 10) + "==" + encoded.substr(10),
          encoded.substr(0, 13), encoded.substr(0, 14), encoded.substr(0, 15), std::string("Q"), std::string("=Q=U="),
          "\xC3\xA4" + encoded + "\xFF", std::string()}) {
        SCOPED_TRACE(damaged);
        EXPECT_EQ(decodeBase64(damaged), referenceDecode(damaged));
    }
}

TEST_F(SpeakerListTest, StyleCodesAndRoundTrip)
{
    addDefaultSpeakers();
    wxTextAttr style;
    style.SetFont(Speaker::defaultFont().Bold().Underlined().Scaled(14.0f / 12.0f));
    style.SetTextColour(*wxRED);
    reg().addStyledSpeaker("a=b", 0, 128, 255, style);

    std::string decoded;
    const std::string block = reg().speakerListBlock(fakeCodes, false);
    const std::string body = block.substr(20, block.size() - 20 - kTail.size());
    decoded = decodeBase64(body);
    EXPECT_EQ(decoded, "I:=#EF7C00\nB:=#4993C7\na=b=\\cf1\\ul\\b\\fs28#0080FF\n");

    FakeReader reader;
    // Surrounding document information and RTF escapes do not disturb the reading.
    EXPECT_TRUE(reg().readSpeakerListBlock("{\\info{\\doccomm TS:#HH:MM:SS-m# " + block + "}}", reader.fn()));
    EXPECT_EQ(names(), (std::vector<std::string>{"I:", "B:", "a=b"}));
    EXPECT_EQ(reader.words, (std::vector<std::string>{"", "cf1", "ul", "b", "fs28"}));
    const auto speakers = reg().speakers();
    Speaker* third = speakers[2];
    EXPECT_EQ(third->colourText(), "#0080FF");
    EXPECT_EQ(third->font().GetPointSize(), 14);
    EXPECT_EQ(third->font().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(third->font().GetUnderlined());
    EXPECT_EQ(third->fontColour(), *wxRED);
    EXPECT_EQ(speakers[0]->font().GetPointSize(), 12);
    EXPECT_EQ(speakers[0]->fontColour(), *wxBLACK);
    // Writing again gives the same block.
    EXPECT_EQ(reg().speakerListBlock(fakeCodes, false), block);
}

TEST_F(SpeakerListTest, ReadingMergesTheSpeakersAndKeepsTheirKeys)
{
    reg().addSpeaker("A");
    reg().addSpeaker("B");
    reg().addHistory(1, reg().speakers()[0]);
    EventRecorder rec;
    reg().addObserver(&rec);
    EXPECT_TRUE(reg().readSpeakerListBlock(blockOf("Carl=#0a0B0c\r\n\r\nB=#FFFFFF"), nullptr));
    reg().removeObserver(&rec);
    // The user's speakers stay with their keys; a speaker of the file's list with a known name takes
    // the file's look; the others are added after them.
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "Carl"}));
    const auto speakers = reg().speakers();
    EXPECT_EQ(speakers[0]->hotkeyPrefKey(), "SPEAKER_KEY_0");
    EXPECT_EQ(speakers[1]->hotkeyPrefKey(), "SPEAKER_KEY_1");
    EXPECT_EQ(speakers[2]->hotkeyPrefKey(), "SPEAKER_KEY_2");
    EXPECT_EQ(speakers[1]->colourText(), "#FFFFFF");
    EXPECT_EQ(speakers[2]->colourText(), "#0A0B0C");
    // The old text's history is gone (7), Carl created and added (5, 6, 0), B restyled (5, 6).
    EXPECT_EQ(rec.codes(), (std::vector<int>{7, 5, 6, 0, 5, 6}));
    EXPECT_FALSE(reg().hasHistory());
}

// After a file's list is read, Enter cycles through the file's speakers in the file's order: the
// file's last speaker is followed by its first, not by the user's speakers listed before them.
TEST_F(SpeakerListTest, ReadingMakesTheFilesSpeakersTheRotation)
{
    addDefaultSpeakers();
    Speaker* interviewer = reg().speakers()[0];
    EXPECT_TRUE(reg().readSpeakerListBlock(blockOf("Anna:=#102030\nB:=#405060\nCarl:=#708090\n"), nullptr));
    EXPECT_EQ(names(), (std::vector<std::string>{"I:", "B:", "Anna:", "Carl:"}));
    const auto speakers = reg().speakers();
    Speaker* b = speakers[1];
    Speaker* anna = speakers[2];
    Speaker* carl = speakers[3];
    EXPECT_EQ(reg().rotation(), (std::vector<Speaker*>{anna, b, carl}));
    EXPECT_EQ(reg().nextSpeaker(anna), b);
    EXPECT_EQ(reg().nextSpeaker(b), carl);
    EXPECT_EQ(reg().nextSpeaker(carl), anna);
    // The user's other speaker keeps the list order.
    EXPECT_EQ(reg().nextSpeaker(interviewer), b);

    // A speaker removed leaves the rotation; a text without a block leaves it as it is.
    reg().removeSpeaker(b);
    EXPECT_EQ(reg().nextSpeaker(anna), carl);
    EXPECT_FALSE(reg().readSpeakerListBlock("no block here", nullptr));
    EXPECT_EQ(reg().nextSpeaker(carl), anna);
    // An empty rotation: the whole list again.
    reg().setRotation({});
    EXPECT_EQ(reg().nextSpeaker(carl), interviewer);
    reg().removeAllSpeakers();
    EXPECT_TRUE(reg().rotation().empty());
}

TEST_F(SpeakerListTest, EqualNamesAreAllCreated)
{
    EXPECT_TRUE(reg().readSpeakerListBlock(blockOf("X=#000000\nX=#000000\n"), nullptr));
    EXPECT_EQ(names(), (std::vector<std::string>{"X", "X"}));
}

TEST_F(SpeakerListTest, ForeignCharactersInTheBase64TextAreSkipped)
{
    std::string block = blockOf("Anna=#102030\n");
    block.insert(25, " \\'\r\n}{-_");
    EXPECT_TRUE(reg().readSpeakerListBlock(block, nullptr));
    EXPECT_EQ(names(), (std::vector<std::string>{"Anna"}));
}

TEST_F(SpeakerListTest, TextsWithoutAUsableBlockLeaveTheSpeakersAlone)
{
    const std::string good = blockOf("New=#102030\n");
    const std::string encodedGood = good.substr(20, good.size() - 20 - kTail.size());
    const std::string cases[] = {
        "",
        "no block here",
        "#SPEAKER_LIST_START#" + encodedGood,                       // no end marker
        "#SPEAKER_LIST_END##SPEAKER_LIST_START#" + encodedGood + kTail,  // end before start, another after
        "#SPEAKER_LIST_START##SPEAKER_LIST_END#",                   // nothing in between
        blockOf("New#102030\n"),                                    // no "="
        blockOf("New=\n"),                                          // no colour
        blockOf("New=#10203\n"),                                    // five digits
        blockOf("New=#10203G\n"),                                   // not hexadecimal
        blockOf("New=#1020304\n"),                                  // seven digits
        blockOf("Good=#000000\nBad=#zzzzzz\n"),                     // a later line is damaged
        blockOf("N\xC3=#102030\n"),                                 // name is not UTF-8
        blockOf(std::string(SpeakerRegistry::maxNameBytes + 1, 'n') + "=#102030\n"),
        "#SPEAKER_LIST_START#" + std::string(2 << 20, 'A') + kTail,  // far too long
    };
    for (const auto& text : cases) {
        clear();
        reg().addSpeaker("Keep");
        EventRecorder rec;
        reg().addObserver(&rec);
        EXPECT_FALSE(reg().readSpeakerListBlock(text, nullptr)) << text.substr(0, 80);
        reg().removeObserver(&rec);
        EXPECT_EQ(names(), (std::vector<std::string>{"Keep"})) << text.substr(0, 80);
        EXPECT_TRUE(rec.events.empty());
    }
}

TEST_F(SpeakerListTest, TooManySpeakersAreRefused)
{
    std::string list;
    for (size_t i = 0; i <= SpeakerRegistry::maxSpeakers; ++i)
        list += "S=#000000\n";
    reg().addSpeaker("Keep");
    EXPECT_FALSE(reg().readSpeakerListBlock(blockOf(list), nullptr));
    EXPECT_EQ(names(), (std::vector<std::string>{"Keep"}));
}

TEST_F(SpeakerListTest, PointSizesAreLimited)
{
    FakeReader reader;
    EXPECT_TRUE(reg().readSpeakerListBlock(blockOf("Big=\\fs999999#000000\nSmall=\\fs0#000000\n"), reader.fn()));
    const auto speakers = reg().speakers();
    ASSERT_EQ(speakers.size(), 2u);
    EXPECT_EQ(speakers[0]->font().GetPointSize(), 1638);
    EXPECT_EQ(speakers[1]->font().GetPointSize(), 1);
}

TEST_F(SpeakerListTest, TooLongWarningThreshold)
{
    // "TS:#HH:MM:SS-m# " has 16 characters: 201 more fit, 202 do not.
    EXPECT_FALSE(SpeakerRegistry::listTooLong(201, "#HH:MM:SS-m#"));
    EXPECT_TRUE(SpeakerRegistry::listTooLong(202, "#HH:MM:SS-m#"));
    EXPECT_TRUE(SpeakerRegistry::listTooLong(201, "#HH:MM:SS-mm#"));
}

TEST_F(SpeakerListTest, TooLongWarningIsShownAfterTheSaveUnlessSwitchedOff)
{
    prefs.setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
    translations.setString("SPEAKERLIST_MAXLENGTH_WARN", "Please note");
    std::vector<std::pair<wxString, wxString>> shown;
    UserMessages::Handlers handlers;
    handlers.show = [&shown](wxWindow*, const wxString& text, const wxString& key) { shown.emplace_back(text, key); };
    UserMessages::install(handlers);

    // 136 + 9 bytes give 196 Base64 characters in three lines: 199, no warning.
    reg().addStyledSpeaker(std::string(136, 'n'), 0, 0, 0, wxTextAttr());
    reg().speakerListBlock(fakeCodes, true);
    EXPECT_FALSE(reg().hasPendingListWarning());

    // 139 + 9 bytes give 200 characters and three line feeds: 203, a warning, but not during the save.
    clear();
    reg().addStyledSpeaker(std::string(139, 'n'), 0, 0, 0, wxTextAttr());
    const std::string block = reg().speakerListBlock(fakeCodes, true);
    EXPECT_EQ(block.size(), 20u + 203u + kTail.size());  // returned whole
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(reg().hasPendingListWarning());
    reg().showPendingListWarning();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Please note");
    EXPECT_EQ(shown[0].second, "SPEAKERLIST_MAXLENGTH_WARN_HIDE");
    reg().showPendingListWarning();  // shown once
    EXPECT_EQ(shown.size(), 1u);

    // Quiet writers (autosave) never warn; a ticked "do not show again" neither.
    reg().speakerListBlock(fakeCodes, false);
    EXPECT_FALSE(reg().hasPendingListWarning());
    prefs.setString("SPEAKERLIST_MAXLENGTH_WARN_HIDE", "1");
    reg().speakerListBlock(fakeCodes, true);
    EXPECT_FALSE(reg().hasPendingListWarning());
    UserMessages::reset();
}

}  // namespace
