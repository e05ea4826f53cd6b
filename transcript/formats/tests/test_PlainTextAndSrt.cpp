// The plain-text handler (comment block, stamps, CR LF, encodings) and the SRT export.
#include "core/PreferenceKeys.h"
#include "core/UserMessages.h"
#include "testsupport/TestSupport.h"
#include "transcript/formats/PlainTextHandler.h"
#include "transcript/formats/RtfHandler.h"
#include "transcript/formats/SrtHandler.h"
#include "transcript/formats/tests/FormatTestSupport.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

#include <sys/stat.h>

using namespace formats_test;

namespace {

// Returns whatever bytes were written, even when the save fails. If ok is given, it receives the
// handler's result.
std::string saveTxt(wxRichTextBuffer& buffer, bool* ok = nullptr)
{
    LvRichTextPlainTextHandler handler;
    wxMemoryOutputStream out;
    const bool saved = handler.SaveFile(&buffer, out);
    if (ok)
        *ok = saved;
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

bool loadTxt(wxRichTextBuffer& buffer, const std::string& bytes)
{
    LvRichTextPlainTextHandler handler;
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return handler.LoadFile(&buffer, in);
}

std::string text(const wxRichTextBuffer& buffer)
{
    return buffer.GetText().utf8_string();
}

// The template matches the one SetUp stores, so stamps written as "#HH:MM:SS-m#" cut the cues.
std::string srt(const char* utf8Text)
{
    return wxRichTextSRTHandler::cues(wxString::FromUTF8(utf8Text), "#HH:MM:SS-m#").utf8_string();
}

}  // namespace

TEST_F(FormatTest, PlainTextIsWrittenByteForByte)
{
    // With no comment and a single paragraph, the file is exactly the text: no comment block and
    // no trailing line end.
    transcript.AddParagraph("abc");
    EXPECT_EQ(saveTxt(transcript), "abc");

    comment.AddParagraph(wxString::FromUTF8("Notiz #00:00:02-0# ü"));
    comment.AddParagraph("zweite");
    transcript.AddParagraph(wxString::FromUTF8("wort #00:00:01-5# wort"));
    transcript.AddParagraph(wxEmptyString);
    // The comment block goes between its two marker lines, followed by one empty line. Paragraphs
    // are joined by CR LF, so the final empty paragraph leaves only a trailing CR LF.
    EXPECT_EQ(saveTxt(transcript), "###comment_start###\r\nNotiz #00:00:02-0# \xc3\xbc\r\nzweite\r\n###comment_end###\r\n\r\n"
                                   "abc\r\nwort #00:00:01-5# wort\r\n");

    // With stamps off, each stamp is removed in the comment too, leaving the blanks on both sides,
    // hence the double space.
    prefs->setString(SAVE_WITH_TIMESTAMPS, "0");
    EXPECT_EQ(saveTxt(transcript), "###comment_start###\r\nNotiz  \xc3\xbc\r\nzweite\r\n###comment_end###\r\n\r\n"
                                   "abc\r\nwort  wort\r\n");
    // With the page-width setting on, a stamp becomes as many spaces as it had characters, so
    // columns stay in place: 1 + 12 + 1 gives 14 spaces.
    prefs->setString(STATIC_PAGE_WIDTH, "1");
    EXPECT_EQ(saveTxt(transcript), "###comment_start###\r\nNotiz              \xc3\xbc\r\nzweite\r\n###comment_end###\r\n"
                                   "\r\nabc\r\nwort              wort\r\n");

    // The autosave keeps the stamps whatever the setting says.
    LvRichTextPlainTextHandler handler;
    // This handler keeps its stamps although the preference still says "0".
    handler.setSaveWithTimestamps(true);
    EXPECT_NE(handler.documentBytes(&transcript).find("wort #00:00:01-5# wort"), std::string::npos);
}

TEST_F(FormatTest, PlainTextLoadsCommentBlockAndText)
{
    comment.AddParagraph("Kommentar");
    transcript.AddParagraph(wxString::FromUTF8("Привет 😀"));
    transcript.AddParagraph(wxString("a") + wxUniChar(29) + "b");
    transcript.AddParagraph(wxEmptyString);
    const std::string file = saveTxt(transcript);

    // The comment is cleared first, so the check below shows it was read back from the file.
    comment.Clear();
    wxRichTextBuffer loaded;
    ASSERT_TRUE(loadTxt(loaded, file));
    EXPECT_EQ(text(loaded), "Привет 😀\na\x1d" "b");  // the final empty paragraph does not come back
    EXPECT_EQ(text(comment), "Kommentar");

    // Each case resets the comment to "previous" first. A lone CR and a NUL byte are dropped. A
    // comment block with its following empty line is taken out wherever it stands. With two
    // blocks, the comment runs from the first start marker to the last end marker. A block with no
    // empty line after it stays text, as does a leading UTF-8 byte-order mark.
    const struct {
        std::string file;
        const char* transcript;
        const char* comment;  // nullptr: the comment field keeps what it had
    } cases[] = {
        {"one\rtwo\r", "onetwo", nullptr},
        {std::string("a\0b\r\nc", 6), "ab\nc", nullptr},
        {"before\n###comment_start###\nmid\n###comment_end###\n\nafter", "before\nafter", "mid"},
        {"###comment_start###\nA\n###comment_end###\n\nx\n###comment_start###\nB\n###comment_end###\n\ny",
         "y", "A\n###comment_end###\n\nx\n###comment_start###\nB"},
        {"###comment_start###\nA\n###comment_end###\nno empty line", "###comment_start###\nA\n###comment_end###\nno empty line",
         nullptr},
        {"###comment_start###\nA\n###comment_end###", "###comment_start###\nA\n###comment_end###", nullptr},
        {"\xef\xbb\xbfwith mark", "\xef\xbb\xbfwith mark", nullptr},
        {"", "", nullptr},
    };
    for (const auto& c : cases) {
        comment.Clear();
        comment.AddParagraph("previous");
        wxRichTextBuffer b;
        ASSERT_TRUE(loadTxt(b, c.file));
        EXPECT_EQ(text(b), c.transcript) << c.file;
        EXPECT_EQ(text(comment), c.comment ? c.comment : "previous") << c.file;
        // Every load leaves at least one paragraph, even for an empty file.
        EXPECT_GE(b.GetChildCount(), 1u);
    }
}

// No byte sequence here is valid UTF-8, so the whole file, comment included, is read as
// Windows-1252. decode sets its flag to false when it falls back: the cut sequence "\xc3" becomes
// a single character.
TEST_F(FormatTest, PlainTextThatIsNotUtf8IsReadAsWindows1252)
{
    // Written by an older program in Windows-1252: "Café – 5 €" and a comment "Grüße".
    const std::string file = "###comment_start###\r\nGr\xfc\xdf" "e\r\n###comment_end###\r\n\r\nCaf\xe9 \x96 5 \x80\r\nzwei";
    wxRichTextBuffer b;
    ASSERT_TRUE(loadTxt(b, file));
    EXPECT_EQ(text(b), "Café – 5 €\nzwei");
    EXPECT_EQ(text(comment), "Grüße");
    bool utf8 = true;
    EXPECT_EQ(LvRichTextPlainTextHandler::decode("\xc3\xa9", &utf8), wxString::FromUTF8("é"));
    EXPECT_TRUE(utf8);
    EXPECT_EQ(LvRichTextPlainTextHandler::decode("\xc3", &utf8), wxString::FromUTF8("Ã"));
    EXPECT_FALSE(utf8);
}

TEST_F(FormatTest, PlainTextWithStrayBytesKeepsItsUtf8AndSaysSo)
{
    // Messages the handler shows are collected through the installed handlers. TearDown resets
    // them.
    std::vector<wxString> told;
    UserMessages::Handlers handlers;
    handlers.show = [&](wxWindow*, const wxString& text, const wxString&) { told.push_back(text); };
    UserMessages::install(handlers);
    const struct {
        const char* file;
        const char* transcript;  // UTF-8
        bool valid;
    } cases[] = {
        {"Gr\xc3\xbc\xc3\x9f" "e \xe9t\xe9", "Grüße été", false},          // one stray byte among UTF-8
        {"\xe2\x82\xac 5 \x80", "€ 5 €", false},                          // the same character both ways
        {"ends with \xc3", "ends with Ã", false},                            // cut sequence at the end
        {"\xed\xa0\x80 surrogate", "í\xc2\xa0€ surrogate", false},         // encoded surrogate
        {"\xc0\xaf overlong", "À¯ overlong", false},                         // overlong form
        {"\xf0\x9f\x98\x80 Grüße", "😀 Grüße", true},                     // all valid: nothing said
    };
    // Invalid input keeps its valid UTF-8 sequences and reads only the stray bytes as
    // Windows-1252. It also raises exactly one message, while fully valid input raises none.
    for (const auto& c : cases) {
        told.clear();
        wxRichTextBuffer b;
        ASSERT_TRUE(loadTxt(b, c.file));
        EXPECT_EQ(text(b), c.transcript) << c.file;
        EXPECT_EQ(told.size(), c.valid ? 0u : 1u) << c.file;
        if (!told.empty()) {
            EXPECT_EQ(told[0], "TXT_NOT_UTF8");
        }
    }
}

TEST_F(FormatTest, PlainTextFailuresLoseNothing)
{
    transcript.AddParagraph("keep");
    LvRichTextPlainTextHandler handler;
    // The stream gives "new text" and then fails. The load must report failure and leave the
    // buffer's "keep" untouched.
    FailingInputStream broken("new text");
    EXPECT_FALSE(handler.LoadFile(&transcript, broken));
    EXPECT_EQ(text(transcript), "keep");

    LvRichTextPlainTextHandler saver;
    FailingOutputStream out;
    EXPECT_FALSE(saver.SaveFile(&transcript, out));

    velloro::test::TempDir dir;
    const std::string blocked = dir.file("t.txt");
    // A folder standing at the target path makes file creation fail, so the save must return
    // false.
    ASSERT_EQ(::mkdir(blocked.c_str(), 0700), 0);
    EXPECT_FALSE(saver.SaveFile(&transcript, wxString::FromUTF8(blocked)));
    const std::string path = dir.file("u.txt");
    ASSERT_TRUE(velloro::test::writeFile(path, "old"));
    // Saving over an existing file replaces all of its content: "old" is gone.
    EXPECT_TRUE(saver.SaveFile(&transcript, wxString::FromUTF8(path)));
    EXPECT_EQ(velloro::test::readFile(path), "keep");
}

TEST(SrtTest, CuesAreCutAtTheStamps)
{
    // Each stamp ends a cue that started at the previous stamp, or at zero for the first cue. The
    // digit after the dash is tenths of a second, so "03-5" becomes 00:00:03,500.
    EXPECT_EQ(srt("word #00:00:03-5# second #00:00:06-0#"),
              "1\r\n00:00:00,000 --> 00:00:03,500\r\nword\r\n\r\n"
              "2\r\n00:00:03,500 --> 00:00:06,000\r\nsecond\r\n\r\n");
    // A start stamp with no text after it yields no cue, and neither do two adjacent stamps. Text
    // after the last stamp ("tail") is dropped. Blanks are trimmed only at the ends of a cue. A
    // bracketed time does not match the template.
    const struct {
        const char* text;
        const char* cues;
    } cases[] = {
        {"no stamps at all", ""},
        {"#00:00:01-0# only a start", ""},
        {"#00:00:01-0#a#00:00:02-0##00:00:03-0#b#00:00:04-0#tail",
         "1\r\n00:00:01,000 --> 00:00:02,000\r\na\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nb\r\n\r\n"},
        // Line ends inside a cue become blanks, not glue.
        {"one\ntwo\x1dthree\n\n #00:00:02-0#", "1\r\n00:00:00,000 --> 00:00:02,000\r\none two three\r\n\r\n"},
        {" \t spaced  out \t#00:00:02-0#", "1\r\n00:00:00,000 --> 00:00:02,000\r\nspaced  out\r\n\r\n"},
        {"a [00:01] b #00:00:09-0#", "1\r\n00:00:00,000 --> 00:00:09,000\r\na [00:01] b\r\n\r\n"},
        // A stamp that goes back ends no cue: with no later stamp the text lasts one second from the start.
        {"#00:00:09-0# back #00:00:01-0#", "1\r\n00:00:09,000 --> 00:00:10,000\r\nback\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(srt(c.text), c.cues) << c.text;
}

TEST_F(FormatTest, SrtExportsTheTranscriptOnly)
{
    // The comment carries a stamp as well, but the export below contains only the transcript's
    // cue.
    comment.AddParagraph("comment #00:00:01-0# never");
    transcript.AddParagraph(wxString::FromUTF8("Grüße #00:00:01-0#"));
    wxRichTextSRTHandler handler;
    EXPECT_FALSE(handler.CanLoad());
    // The extension matches regardless of case.
    EXPECT_TRUE(handler.CanHandle("film.SRT"));

    velloro::test::TempDir dir;
    const std::string path = dir.file("t.srt");
    ASSERT_TRUE(handler.SaveFile(&transcript, wxString::FromUTF8(path)));
    EXPECT_EQ(velloro::test::readFile(path), "1\r\n00:00:00,000 --> 00:00:01,000\r\nGr\xc3\xbc\xc3\x9f" "e\r\n\r\n");

    wxMemoryInputStream in("x", 1);
    // Loading is refused, and the transcript stays as it was.
    EXPECT_FALSE(handler.LoadFile(&transcript, in));
    EXPECT_EQ(transcript.GetText().utf8_string(), "Grüße #00:00:01-0#");

    wxRichTextBuffer none;
    none.AddParagraph("no stamps");
    ASSERT_TRUE(handler.SaveFile(&none, wxString::FromUTF8(path)));
    // With no stamps, an empty file is written and the save still succeeds.
    EXPECT_EQ(velloro::test::readFile(path), "");

    FailingOutputStream out;
    EXPECT_FALSE(handler.SaveFile(&transcript, out));
}

// The handlers read the stamp preference when they save, not when they are created, so a change
// after construction takes effect.
TEST_F(FormatTest, HandlersFollowTheStampSettingAfterTheyWereMade)
{
    transcript.AddParagraph("wort #00:00:01-5# wort");
    LvRichTextPlainTextHandler txt;
    wxRichTextRTFHandler rtf;
    ASSERT_TRUE(txt.savesWithTimestamps());
    ASSERT_TRUE(rtf.savesWithTimestamps());

    prefs->setString(SAVE_WITH_TIMESTAMPS, "0");
    EXPECT_FALSE(txt.savesWithTimestamps());
    EXPECT_FALSE(rtf.savesWithTimestamps());
    EXPECT_EQ(txt.documentBytes(&transcript).find("#00:00:01-5#"), std::string::npos);
    EXPECT_EQ(rtf.documentBytes(&transcript).find("#00:00:01-5#"), std::string::npos);

    prefs->setString(SAVE_WITH_TIMESTAMPS, "1");
    EXPECT_NE(txt.documentBytes(&transcript).find("#00:00:01-5#"), std::string::npos);
    EXPECT_NE(rtf.documentBytes(&transcript).find("#00:00:01-5#"), std::string::npos);
}
