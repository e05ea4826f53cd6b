// The SRT export makes valid subtitles from stamps in the order typists write them: stamps that go back
// or repeat, stamps inside square brackets, empty stretches, a whole day's work; and the file it writes
// converts without a warning.
#include "testsupport/TestSupport.h"
#include "transcript/formats/SrtHandler.h"
#include "transcript/formats/tests/FormatTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace formats_test;

namespace {

const char* const kTemplate = "#HH:MM:SS-m#";

struct Cue {
    long number = 0;
    int64_t start = 0;
    int64_t end = 0;
    std::string text;
};

std::string srt(const std::string& utf8Text)
{
    return wxRichTextSRTHandler::cues(wxString::FromUTF8(utf8Text), kTemplate).utf8_string();
}

int64_t millis(const std::smatch& m, int first)
{
    return std::stoll(m[first].str()) * 3600000 + std::stoll(m[first + 1].str()) * 60000 +
           std::stoll(m[first + 2].str()) * 1000 + std::stoll(m[first + 3].str());
}

// Reads SubRip text of the shape the export promises: blocks of a number line, a time line and one text
// line, each line ended by CR LF and each block by an empty line.
::testing::AssertionResult parseSrt(const std::string& file, std::vector<Cue>& cues)
{
    static const std::regex timeLine(
        R"((\d{2,}):([0-5]\d):([0-5]\d),(\d{3}) --> (\d{2,}):([0-5]\d):([0-5]\d),(\d{3}))");
    cues.clear();
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < file.size()) {
        const size_t crlf = file.find("\r\n", at);
        if (crlf == std::string::npos)
            return ::testing::AssertionFailure() << "a line without CR LF at byte " << at;
        lines.push_back(file.substr(at, crlf - at));
        at = crlf + 2;
    }
    for (size_t i = 0; i < lines.size(); i += 4) {
        if (i + 3 >= lines.size())
            return ::testing::AssertionFailure() << "a cut block at line " << i + 1;
        const std::string& number = lines[i];
        std::smatch m;
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            return ::testing::AssertionFailure() << "no cue number at line " << i + 1 << ": " << number;
        if (!std::regex_match(lines[i + 1], m, timeLine))
            return ::testing::AssertionFailure() << "no time line at line " << i + 2 << ": " << lines[i + 1];
        if (lines[i + 2].empty() || !lines[i + 3].empty())
            return ::testing::AssertionFailure() << "not one line of text at line " << i + 3;
        if (lines[i + 2].find_first_of("\n\r") != std::string::npos)
            return ::testing::AssertionFailure() << "a bare line end in the text at line " << i + 3;
        cues.push_back({std::stol(number), millis(m, 1), millis(m, 5), lines[i + 2]});
    }
    return ::testing::AssertionSuccess();
}

// Numbers 1..n, every cue ends strictly after it starts, starts never go back, no cue overlaps the last.
::testing::AssertionResult validCues(const std::vector<Cue>& cues)
{
    for (size_t i = 0; i < cues.size(); ++i) {
        const Cue& c = cues[i];
        if (c.number != static_cast<long>(i) + 1)
            return ::testing::AssertionFailure() << "cue " << i + 1 << " is numbered " << c.number;
        if (c.end <= c.start)
            return ::testing::AssertionFailure() << "cue " << c.number << " ends at " << c.end
                                                 << " ms, not after its start " << c.start << " ms: " << c.text;
        if (i > 0 && c.start < cues[i - 1].start)
            return ::testing::AssertionFailure() << "cue " << c.number << " starts at " << c.start
                                                 << " ms, before the cue ahead of it (" << cues[i - 1].start << " ms)";
        if (i > 0 && c.start < cues[i - 1].end)
            return ::testing::AssertionFailure() << "cue " << c.number << " starts at " << c.start
                                                 << " ms, while the cue ahead of it is shown until " << cues[i - 1].end
                                                 << " ms";
    }
    return ::testing::AssertionSuccess();
}

// Words split at blanks and line ends; each square bracket is a word of its own, so that "[inaudible]"
// and "[inaudible ]" read the same, while two words glued together do not.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::string word;
    const auto flush = [&] {
        if (!word.empty())
            out.push_back(word);
        word.clear();
    };
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\x1d') {
            flush();
        } else if (c == '[' || c == ']') {
            flush();
            out.push_back(std::string(1, c));
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

// The part of the transcript the export covers: up to the last stamp that is not inside square brackets,
// with every stamp taken out.
std::string exportedText(const std::string& text)
{
    static const std::regex stamp(R"(#\d\d:\d\d:\d\d-\d#)");
    std::string out;
    std::string kept;
    size_t from = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), stamp); it != std::sregex_iterator(); ++it) {
        const size_t pos = static_cast<size_t>(it->position());
        const size_t end = pos + static_cast<size_t>(it->length());
        const size_t lineStart = text.rfind('\n', pos) == std::string::npos ? 0 : text.rfind('\n', pos) + 1;
        const size_t lineEnd = std::min(text.find('\n', end), text.size());
        const size_t open = text.rfind('[', pos);
        const size_t close = text.find(']', end);
        const bool bracketed = open != std::string::npos && open >= lineStart &&
                               text.find(']', open) >= pos && close != std::string::npos && close < lineEnd;
        kept += text.substr(from, pos - from) + " ";
        from = end;
        if (!bracketed)
            out = kept;
    }
    return out;
}

// Every word of the exported part is in the cues, in order, and nothing else.
::testing::AssertionResult wordsKept(const std::string& transcript, const std::vector<Cue>& cues)
{
    std::string all;
    for (const Cue& c : cues)
        all += c.text + "\n";
    const std::vector<std::string> expected = words(exportedText(transcript));
    const std::vector<std::string> got = words(all);
    if (got == expected)
        return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < got.size() && i < expected.size() && got[i] == expected[i])
        ++i;
    return ::testing::AssertionFailure() << "word " << i + 1 << " differs: the cues have \""
                                         << (i < got.size() ? got[i] : "(end)") << "\", the transcript \""
                                         << (i < expected.size() ? expected[i] : "(end)") << "\"";
}

// Parses the export of the transcript and applies every check; the cues through `out`.
::testing::AssertionResult exportIsValid(const std::string& transcript, std::vector<Cue>* out = nullptr)
{
    std::vector<Cue> cues;
    const std::string file = srt(transcript);
    ::testing::AssertionResult r = parseSrt(file, cues);
    if (r)
        r = validCues(cues);
    if (r)
        r = wordsKept(transcript, cues);
    if (out)
        *out = cues;
    return r << "\nfile:\n" << file;
}

std::string stamp(int64_t ms)
{
    ms = std::max<int64_t>(0, ms) / 100 * 100;
    char buf[32];
    std::snprintf(buf, sizeof buf, "#%02d:%02d:%02d-%d#", static_cast<int>(ms / 3600000),
                  static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 100 % 10));
    return buf;
}

// A typist's day: listen, pause, type the paragraph, write the stamp of the pause; resuming goes back 2 s.
// Sometimes the stamp is written again at once after resuming (earlier than the last one), twice while
// paused (the same time), inside the autotext "[inaudible %time%]", or after going back further to
// listen again. Reproducible for a seed.
std::string typistsDay(int paragraphs, unsigned seed)
{
    static const char* const vocabulary[] = {"we", "went", "to", "the", "market", "early", "and", "then", "Grüße",
                                             "naïve", "Привет", "okay", "so", "really", "it", "was", "cold",
                                             "日本"};
    std::mt19937 rng(seed);
    const auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    const auto word = [&] { return std::string(vocabulary[rng() % (sizeof vocabulary / sizeof *vocabulary)]); };
    int64_t position = 0;
    std::string text;
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0)
            text += '\n';
        if (p > 0 && chance(30))
            text += stamp(position) + " ";  // written at once after resuming
        if (chance(8)) {
            text += stamp(position + 400);  // a paragraph of nothing but a stamp
            continue;
        }
        text += p % 2 ? "R: " : "I: ";
        const int64_t listened = 3000 + static_cast<int64_t>(rng() % 9000);
        const int count = 2 + static_cast<int>(rng() % 12);
        for (int w = 0; w < count; ++w) {
            text += word();
            if (w + 1 < count && chance(10))
                text += " [inaudible " + stamp(position + listened * (w + 1) / count) + "]";
            if (w + 1 < count)
                text += " ";
        }
        position += listened;
        text += " " + stamp(position);
        if (chance(15))
            text += stamp(position);  // pressed twice while paused
        position = std::max<int64_t>(0, position - 2000);
        if (chance(5))
            position = std::max<int64_t>(0, position - 5000 - static_cast<int64_t>(rng() % 10000));
    }
    return text;
}

}  // namespace

TEST(SrtCuesTest, EveryCaseGivesValidCuesWithAllItsWords)
{
    const struct {
        const char* name;
        const char* text;
        const char* cues;  // nullptr: only the checks
    } cases[] = {
        {"in order", "one #00:00:02-0# two #00:00:05-0#",
         "1\r\n00:00:00,000 --> 00:00:02,000\r\none\r\n\r\n2\r\n00:00:02,000 --> 00:00:05,000\r\ntwo\r\n\r\n"},
        // B ends at a stamp before its start: it joins C up to the first stamp after 10 s.
        {"stamp goes back", "A #00:00:10-0# B #00:00:08-0# C #00:00:12-0# D #00:00:14-0#",
         "1\r\n00:00:00,000 --> 00:00:10,000\r\nA\r\n\r\n2\r\n00:00:10,000 --> 00:00:12,000\r\nB C\r\n\r\n"
         "3\r\n00:00:12,000 --> 00:00:14,000\r\nD\r\n\r\n"},
        {"stamp goes back twice", "A #00:00:10-0# B #00:00:08-0# C #00:00:09-0# D #00:00:11-5#",
         "1\r\n00:00:00,000 --> 00:00:10,000\r\nA\r\n\r\n2\r\n00:00:10,000 --> 00:00:11,500\r\nB C D\r\n\r\n"},
        {"stamp repeated", "A #00:00:04-0# B #00:00:04-0# C #00:00:06-0#",
         "1\r\n00:00:00,000 --> 00:00:04,000\r\nA\r\n\r\n2\r\n00:00:04,000 --> 00:00:06,000\r\nB C\r\n\r\n"},
        {"stamp repeated with nothing between", "A #00:00:04-0##00:00:04-0# B #00:00:06-0#",
         "1\r\n00:00:00,000 --> 00:00:04,000\r\nA\r\n\r\n2\r\n00:00:04,000 --> 00:00:06,000\r\nB\r\n\r\n"},
        // No later stamp lies after the start: the waiting text lasts one second.
        {"last stamp goes back", "A #00:00:09-0# back #00:00:01-0#",
         "1\r\n00:00:00,000 --> 00:00:09,000\r\nA\r\n\r\n2\r\n00:00:09,000 --> 00:00:10,000\r\nback\r\n\r\n"},
        {"first stamp at zero", "hello #00:00:00-0# world #00:00:05-0#",
         "1\r\n00:00:00,000 --> 00:00:05,000\r\nhello world\r\n\r\n"},
        {"stamp glued to words goes back", "A #00:00:03-0# we#00:00:01-0#went #00:00:04-0#",
         "1\r\n00:00:00,000 --> 00:00:03,000\r\nA\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nwe went\r\n\r\n"},
        {"inside brackets", "we went [inaudible #00:01:02-3#] later we left #00:01:10-0#",
         "1\r\n00:00:00,000 --> 00:01:10,000\r\nwe went [inaudible] later we left\r\n\r\n"},
        {"inside brackets among cut stamps",
         "#00:01:00-0# we went [inaudible #00:01:02-3#] later #00:01:05-0# we left #00:01:09-0# after",
         "1\r\n00:01:00,000 --> 00:01:05,000\r\nwe went [inaudible] later\r\n\r\n"
         "2\r\n00:01:05,000 --> 00:01:09,000\r\nwe left\r\n\r\n"},
        {"inside brackets between words", "[a #00:00:01-0# b] [#00:00:01-5# c] [d#00:00:01-7#] #00:00:02-0#",
         "1\r\n00:00:00,000 --> 00:00:02,000\r\n[a b] [c] [d]\r\n\r\n"},
        {"two stamps in one bracket", "x [inaudible #00:00:01-0# #00:00:02-0#] y #00:00:03-0#",
         "1\r\n00:00:00,000 --> 00:00:03,000\r\nx [inaudible] y\r\n\r\n"},
        // The bracket closes only on the next paragraph, or closed before the stamp: the stamps cut.
        {"bracket not closed on the paragraph", "a [note #00:00:02-0#\nb] c #00:00:04-0#",
         "1\r\n00:00:00,000 --> 00:00:02,000\r\na [note\r\n\r\n2\r\n00:00:02,000 --> 00:00:04,000\r\nb] c\r\n\r\n"},
        {"bracket closed before the stamp", "[x] y #00:00:02-0# z] #00:00:03-0#",
         "1\r\n00:00:00,000 --> 00:00:02,000\r\n[x] y\r\n\r\n2\r\n00:00:02,000 --> 00:00:03,000\r\nz]\r\n\r\n"},
        {"bracket opened after the stamp", "y #00:00:02-0# [z] #00:00:03-0#", nullptr},
        {"bracketed stamp after the last cut", "a #00:00:02-0# b [inaudible #00:00:03-0#] tail",
         "1\r\n00:00:00,000 --> 00:00:02,000\r\na\r\n\r\n"},
        {"empty stretches", "#00:00:01-0#a#00:00:02-0##00:00:03-0#b#00:00:04-0#tail",
         "1\r\n00:00:01,000 --> 00:00:02,000\r\na\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nb\r\n\r\n"},
        {"empty stretch going back", "A #00:00:05-0# \n #00:00:03-0# B #00:00:07-0#",
         "1\r\n00:00:00,000 --> 00:00:05,000\r\nA\r\n\r\n2\r\n00:00:05,000 --> 00:00:07,000\r\nB\r\n\r\n"},
        {"text before the first stamp", "before\nit #00:00:02-0# after #00:00:03-0#", nullptr},
        {"stamp at the very end", "text #00:00:03-0# more\x1dlines #00:00:05-0#", nullptr},
        {"only stamps", "#00:00:03-0##00:00:01-0##00:00:02-0#", ""},
        {"no stamps", "just words", ""},
        {"hours past 59 are not wrapped", "a #61:00:00-0# b #99:00:00-0#",
         "1\r\n00:00:00,000 --> 61:00:00,000\r\na\r\n\r\n2\r\n61:00:00,000 --> 99:00:00,000\r\nb\r\n\r\n"},
        // Paragraphs as a typist writes them: the stamp of the pause ends each one, and after resuming
        // (2 s back) a stamp may start the next one.
        {"resume rewinds",
         "I: Good morning. #00:00:04-2#\n#00:00:02-2# R: Morning, we went #00:00:09-8##00:00:09-8#\n"
         "#00:00:07-8# early [inaudible #00:00:08-5#] market. #00:00:15-0#\nI: And then? #00:00:19-4#",
         "1\r\n00:00:00,000 --> 00:00:04,200\r\nI: Good morning.\r\n\r\n"
         "2\r\n00:00:04,200 --> 00:00:09,800\r\nR: Morning, we went\r\n\r\n"
         "3\r\n00:00:09,800 --> 00:00:15,000\r\nearly [inaudible] market.\r\n\r\n"
         "4\r\n00:00:15,000 --> 00:00:19,400\r\nI: And then?\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(exportIsValid(c.text));
        if (c.cues) {
            EXPECT_EQ(srt(c.text), c.cues);
        }
    }
}

TEST(SrtCuesTest, TypistsDaysGiveValidCues)
{
    // A day of 57 paragraphs, then many shorter ones with other seeds.
    const std::string day = typistsDay(57, 1);
    std::vector<Cue> cues;
    ASSERT_TRUE(exportIsValid(day, &cues));
    EXPECT_GT(cues.size(), 40u);
    for (unsigned seed = 2; seed < 400; ++seed) {
        const std::string text = typistsDay(1 + static_cast<int>(seed % 20), seed);
        ASSERT_TRUE(exportIsValid(text)) << "seed " << seed << "\n" << text;
    }
}

TEST(SrtCuesTest, StampsWhoseTemplateHoldsBracketsStillCut)
{
    const char* const tmpl = "[HH:MM:SS.m]";
    EXPECT_EQ(wxRichTextSRTHandler::cues("a [00:00:01.0] b [00:00:02.0]", tmpl).utf8_string(),
              "1\r\n00:00:00,000 --> 00:00:01,000\r\na\r\n\r\n2\r\n00:00:01,000 --> 00:00:02,000\r\nb\r\n\r\n");
    EXPECT_EQ(wxRichTextSRTHandler::cues("[inaudible [00:00:01.5]] c [00:00:03.0]", tmpl).utf8_string(),
              "1\r\n00:00:00,000 --> 00:00:03,000\r\n[inaudible] c\r\n\r\n");
}

TEST_F(FormatTest, SrtFileConvertsWithoutWarning)
{
    const int found = std::system("command -v ffmpeg >/dev/null 2>&1");
    if (found != 0)
        GTEST_SKIP() << "ffmpeg is not installed: the SRT file is not converted";

    const std::string day = typistsDay(57, 1);
    std::istringstream lines(day);
    for (std::string line; std::getline(lines, line);)
        transcript.AddParagraph(wxString::FromUTF8(line));
    ASSERT_EQ(transcript.GetText().utf8_string(), day);

    velloro::test::TempDir dir;
    const std::string srtPath = dir.file("day.srt");
    const std::string vttPath = dir.file("day.vtt");
    wxRichTextSRTHandler handler;
    ASSERT_TRUE(handler.SaveFile(&transcript, wxString::FromUTF8(srtPath)));
    const std::string file = velloro::test::readFile(srtPath);
    std::vector<Cue> cues;
    ASSERT_TRUE(parseSrt(file, cues));
    EXPECT_TRUE(validCues(cues));

    int status = -1;
    const std::string warnings =
        velloro::test::commandOutput("ffmpeg -nostdin -y -v warning -i '" + srtPath + "' '" + vttPath + "' 2>&1",
                                     &status);
    EXPECT_EQ(status, 0) << warnings;
    EXPECT_EQ(warnings, "");

    // ffmpeg keeps the cues as they are only when they are in order and end after they start: a cue that
    // ends before its start comes out with an end hours later and is sorted elsewhere.
    // WebVTT leaves the hours out below one hour.
    static const std::regex vttTime(
        R"(^(?:(\d+):)?([0-5]\d):([0-5]\d)\.(\d{3}) --> (?:(\d+):)?([0-5]\d):([0-5]\d)\.(\d{3})$)");
    std::istringstream vtt(velloro::test::readFile(vttPath));
    std::vector<Cue> converted;
    for (std::string line; std::getline(vtt, line);) {
        std::smatch m;
        if (std::regex_match(line, m, vttTime)) {
            const auto value = [&](int i) { return m[i].matched ? std::stoll(m[i].str()) : 0LL; };
            Cue c;
            c.number = static_cast<long>(converted.size()) + 1;
            c.start = value(1) * 3600000 + value(2) * 60000 + value(3) * 1000 + value(4);
            c.end = value(5) * 3600000 + value(6) * 60000 + value(7) * 1000 + value(8);
            std::getline(vtt, c.text);
            converted.push_back(c);
        }
    }
    ASSERT_EQ(converted.size(), cues.size());
    for (size_t i = 0; i < cues.size(); ++i) {
        const Cue& a = cues[i];
        const Cue& b = converted[i];
        if (a.start != b.start || a.end != b.end || a.text != b.text) {
            ADD_FAILURE() << "cue " << i + 1 << " was " << a.start << "-" << a.end << " ms \"" << a.text
                          << "\", converted " << b.start << "-" << b.end << " ms \"" << b.text << "\"";
            break;
        }
    }
}
