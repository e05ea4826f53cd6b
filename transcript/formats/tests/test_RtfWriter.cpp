// The RTF writer: escaping, the header and information group, page sizes, stamps kept and stripped,
// paragraph numbering, zoom, and saving through a temporary file.
#include "core/PreferenceKeys.h"
#include "testsupport/TestSupport.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/formats/RtfHandler.h"
#include "transcript/formats/RtfWriter.h"
#include "transcript/formats/tests/FormatTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/mstream.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace formats_test;

namespace {

// Appends to an empty string, so the result is exactly the escaping of text in the given mode.
std::string escaped(const wxString& text, RtfEscape::Mode mode = RtfEscape::Mode::Body)
{
    std::string out;
    RtfEscape::append(out, text, mode);
    return out;
}

// The body of a saved document: everything after "\jexpand" and its line end.
std::string body(const std::string& doc)
{
    // "\jexpand\r\n" is 10 bytes, 8 for the control word and 2 for CR LF, hence at + 10. A
    // document without it gives an empty body, so the comparisons fail.
    const size_t at = doc.find("\\jexpand\r\n");
    return at == std::string::npos ? std::string() : doc.substr(at + 10);
}

// The speaker block as written with no speakers, closing the \doccomm text.
const std::string kEmptyBlock = "#SPEAKER_LIST_START#\r\n#SPEAKER_LIST_END#\\'0A \\'0D\r\n";
// The codes for the default look: face 0, 24 half-points (12 pt), underline, bold and italic off,
// colour 0.
const std::string kPlainCodes = "\\f0 \\fs24 \\ul0 \\b0 \\i0 \\cf0 ";

}  // namespace

TEST(RtfEscapeTest, EscapesEveryKindOfCharacter)
{
    const struct {
        wxString text;
        std::string rtf;
    } cases[] = {
        {"a{b}c\\d", "a\\{b\\}c\\\\d"},
        {wxString::FromUTF8("\xc3\xa9"), "\\'e9"},                    // é
        {wxString::FromUTF8("\xe2\x82\xac"), "\\u8364\\'3f"},         // €
        {wxString(wxUniChar(0xFEFF)), "\\u65279\\'3f"},
        {wxString(wxUniChar(0x80)), "\\u128\\'3f"},                   // never read back through the code page
        {wxString::FromUTF8("\xf0\x9f\x98\x80"), "\\u55357\\'3f\\u56832\\'3f"},  // U+1F600 as two halves
        {"a\tb", "a\\tab b"},
        {wxString("a") + wxUniChar(29) + "b", "a\\line \nb"},
        {wxString("a") + wxUniChar(1) + wxUniChar(127) + wxUniChar(10) + "b", "ab"},
        {"###comment_start###", "\\'23##comment_start###"},
        {"x###comment_end###", "x\\'23##comment_end###"},
        {"## #", "## #"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escaped(c.text), c.rtf) << c.text;

    // FaceName mode also escapes ";", which ends a font table entry. Info mode writes the blank
    // and tab in hex, so a template with a blank, like the round trip's "[H MM {S}]", is not cut
    // at it.
    EXPECT_EQ(escaped("A;B {x}", RtfEscape::Mode::FaceName), "A\\'3bB \\{x\\}");
    EXPECT_EQ(escaped("#H MM\t{S}\\", RtfEscape::Mode::Info), "#H\\'20MM\\'09\\{S\\}\\\\");
}

TEST_F(FormatTest, EmptyTranscriptIsWrittenByteForByte)
{
    transcript.AddParagraph(wxEmptyString);
    const std::string doc = saveRtf(transcript);
    // The whole file is compared. An empty transcript still gets the Arial font table, a black
    // colour table, the default template, an empty speaker block and one paragraph of plain codes.
    EXPECT_EQ(doc, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\r\n"
                   "{\\colortbl\\red0\\green0\\blue0;}\r\n"
                   "{\\*\\generator Velloro 7.0}{\\info{\\doccomm TS:#HH:MM:SS-m# " +
                       kEmptyBlock +
                       "}{\\comment Velloro}{\\vern7}}\\jexpand\r\n"
                       "{" + kPlainCodes + "\\par}\r\n\r\n}");
}

TEST_F(FormatTest, HeaderCarriesTemplateSpeakersAndEscapedNames)
{
    // Braces and a backslash in the template must be escaped inside the information group.
    prefs->setString(TIMESTAMP_FORMAT, "{H} MM\\SS");
    wxRichTextAttr speakerStyle = look("Courier {New}", 14, true, false, false, *wxRED);
    SpeakerRegistry::instance().addStyledSpeaker("Ann", 255, 0, 0, speakerStyle);
    addParagraph(transcript, {{"text", look("We;ird\\Face")}});

    const std::string doc = saveRtf(transcript);
    // Faces in the order of first use: the transcript's, then the speaker's; each escaped.
    EXPECT_NE(doc.find("{\\fonttbl{\\f0\\fnil We\\'3bird\\\\Face;}{\\f1\\fnil Courier \\{New\\};}}\r\n"),
              std::string::npos)
        << doc;
    // Black is entry 0, so the speaker's red becomes entry 1.
    EXPECT_NE(doc.find("{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"), std::string::npos);
    // The template cannot break the group and keeps its blank.
    EXPECT_NE(doc.find("{\\info{\\doccomm TS:\\{H\\}\\'20MM\\\\SS #SPEAKER_LIST_START#QW5uPVxmMVxjZjFcYlxmczI4I0ZGMDAwMAo=\r\n"),
              std::string::npos)
        << doc;  // "Ann=\f1\cf1\b\fs28#FF0000" and a line feed
    EXPECT_NE(doc.find("#SPEAKER_LIST_END#\\'0A \\'0D\r\n}{\\comment Velloro}{\\vern7}}"), std::string::npos);
    // The codes inside the Base64 block refer to the tables above: face 1, colour 1, bold, 28 half-points.
    wxRichTextAttr base = look(Speaker::defaultFont().GetFaceName(), Speaker::defaultFont().GetPointSize());
    RtfFontTable fonts{{0, "We;ird\\Face"}};
    RtfColourTable colours{*wxBLACK};
    // With face 0 and black already in the tables, the speaker's face and red both get index 1, as
    // in the header. Size 14 is written as 28 half-points, and no italic or underline codes
    // appear.
    EXPECT_EQ(RtfWriter::formatCodes(speakerStyle, base, fonts, colours), "\\f1\\cf1\\b\\fs28");
}

TEST_F(FormatTest, PageStringsFollowFormatAndStaticWidth)
{
    const struct {
        bool fixed;
        const char* format;
        std::string page;
    } cases[] = {
        {false, "A4", "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1134\n"},
        {false, "USLetter", "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n"},
        {true, "A4", "\\paperw11906\\paperh16838\\margl1417\\margr1445\n"},
        {true, "USLetter", "\\paperw12240\\paperh15840\\margl1417\\margr1842"},
        {false, "a4", ""},
        {true, "Legal", ""},
    };
    // Sizes are in twips, and the fixed width changes only the margins. Formats are matched
    // exactly, so "a4" and "Legal" give an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(RtfWriter::pageString(c.fixed, c.format), c.page) << c.format << " " << c.fixed;

    prefs->setString(PAGE_FORMAT, "USLetter");
    prefs->setString(STATIC_PAGE_WIDTH, "1");
    transcript.AddParagraph(wxEmptyString);
    // Set through the preferences, the page string is written between the information group and
    // \jexpand.
    EXPECT_NE(saveRtf(transcript).find("{\\vern7}}\\paperw12240\\paperh15840\\margl1417\\margr1842\\jexpand\r\n"),
              std::string::npos);
}

TEST_F(FormatTest, StampsAreKeptOrStripped)
{
    const wxRichTextAttr stampLook = look("Arial", 12, false, false, false, *wxBLUE);
    addParagraph(transcript, {{"a #00:01:02-3# b", look()}});
    addParagraph(transcript, {{"x ", look()}, {"#00:00:05-0#", stampLook}, {" y", look()}});

    // With the setting left as the fixture has it, the stamps stay, the template is written and
    // the stamp run's blue enters the colour table.
    std::string doc = saveRtf(transcript);
    EXPECT_NE(doc.find("TS:#HH:MM:SS-m# #SPEAKER"), std::string::npos);
    EXPECT_NE(doc.find("{" + kPlainCodes + "a #00:01:02-3# b}"), std::string::npos);
    EXPECT_NE(doc.find("\\red0\\green0\\blue255;"), std::string::npos);

    prefs->setString(SAVE_WITH_TIMESTAMPS, "0");
    doc = saveRtf(transcript);
    EXPECT_EQ(doc.find("TS:"), std::string::npos);
    // With stamps off, "TS:" is gone and each stamp is cut out of its run. "a #00:01:02-3# b"
    // keeps both blanks, giving "a  b", and the run holding only a stamp leaves "x " and " y" as
    // separate runs.
    EXPECT_EQ(body(doc), "{" + kPlainCodes + "{" + kPlainCodes + "a  b}\\par}\r\n"
                         "{" + kPlainCodes + "{" + kPlainCodes + "x }{" + kPlainCodes + " y}\\par}\r\n\r\n}");
    // The stamp's own colour went with it.
    EXPECT_EQ(doc.find("\\blue255"), std::string::npos);

    prefs->setString(STATIC_PAGE_WIDTH, "1");
    // With a fixed page width, the stamp becomes blanks instead: its 12 characters plus the two
    // blanks put 14 blanks between "a" and "b", so the columns do not shift.
    EXPECT_NE(saveRtf(transcript).find("{" + kPlainCodes + "a              b}"), std::string::npos);

    // The autosave forces the stamps on whatever the setting says.
    wxRichTextRTFHandler handler;
    handler.setQuiet(true);
    handler.setSaveWithTimestamps(true);
    // documentBytes returns the document without writing a file.
    EXPECT_NE(handler.documentBytes(&transcript).find("TS:#HH:MM:SS-m# "), std::string::npos);
}

TEST_F(FormatTest, RunsOfOneLookAreMergedOutsideTheComment)
{
    addParagraph(transcript, {{"one ", look()}, {"two", look()}, {" three", look("Arial", 12, true)}});
    addParagraph(comment, {{"c1", look()}, {"c2", look()}});
    const std::string doc = saveRtf(transcript);
    // The comment section comes before the transcript. The transcript runs "one " and "two" share
    // a look and merge into "one two", the bold run keeps "\b", and the comment's equal runs "c1"
    // and "c2" stay apart.
    EXPECT_EQ(body(doc), "###comment_start###{" + kPlainCodes + "{" + kPlainCodes + "c1}{" + kPlainCodes +
                             "c2}\\par}\r\n###comment_end###{\\sa430\\par  {\\*\\ignpara}}"
                             "{" + kPlainCodes + "{" + kPlainCodes + "one two}{\\f0 \\fs24 \\ul0 \\b \\i0 \\cf0  three}"
                             "\\par}\r\n\r\n}");
}

TEST_F(FormatTest, ParagraphNumberingCountsNonEmptyParagraphs)
{
    prefs->setString(SAVE_WITH_PARAGRAPH_NUMBERING, "1");
    addParagraph(transcript, {{"first", look()}});
    addParagraph(transcript, {});
    addParagraph(transcript, {{"second", look()}, {" more", look("Arial", 12, true)}});
    addParagraph(comment, {{"note", look()}});
    const std::string doc = saveRtf(transcript);
    // Numbering adds a list table and a list override ahead of \generator. Each numbered paragraph
    // then starts with "{\listtext n.\tab}\ls1".
    EXPECT_NE(doc.find("{\\*\\listtable{\\list\\listtemplateid1\r\n{\\listlevel\\levelnfcn0\\leveljcn0\\levelstartat1"
                       "\\levelfollow1\\levelspace0\\levelindent0{\\leveltext \\'01\\'00;}{\\levelnumbers\\'01;}"
                       "\\fi-360\\li720}}\\listid1}\r\n{\\*\\listoverridetable{\\listoverride\\listid1"
                       "\\listoverridecount0\\ls1}}\r\n{\\*\\generator"),
              std::string::npos);
    const std::string b = body(doc);
    // The comment counts on its own.
    EXPECT_NE(b.find("###comment_start###{" + kPlainCodes + "{\\listtext 1.\\tab}\\ls1{" + kPlainCodes + "note}"),
              std::string::npos);
    EXPECT_NE(b.find("{\\listtext 1.\\tab}\\ls1{" + kPlainCodes + "first}"), std::string::npos);
    // The empty paragraph gets plain codes and no list text, so "second" is number 2 and no number
    // 3 exists.
    EXPECT_NE(b.find("{" + kPlainCodes + "\\par}"), std::string::npos);
    EXPECT_NE(b.find("{\\listtext 2.\\tab}\\ls1{" + kPlainCodes + "second}{"), std::string::npos);
    EXPECT_EQ(b.find("{\\listtext 3."), std::string::npos);
}

TEST_F(FormatTest, ZoomIsTakenOffTheTranscriptOnlyAndCapitalsAreWritten)
{
    wxRichTextRTFHandler::setZoomDelta(4);
    wxRichTextAttr caps = look("Arial", 16);
    caps.SetTextEffects(wxTEXT_ATTR_EFFECT_CAPITALS);
    caps.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_CAPITALS);
    addParagraph(transcript, {{"big", look("Arial", 16)}, {"shout", caps}});
    addParagraph(comment, {{"note", look("Arial", 16)}});
    // With a delta of 4, the transcript's 16-pt runs are written at 12 pt (\fs24), while the
    // comment keeps 16 pt (\fs32).
    const std::string b = body(saveRtf(transcript));
    EXPECT_NE(b.find("{\\f0 \\fs32 \\ul0 \\b0 \\i0 \\cf0 note}"), std::string::npos) << b;
    EXPECT_NE(b.find("{\\f0 \\fs24 \\ul0 \\b0 \\i0 \\cf0 big}"), std::string::npos) << b;
    // The capitals effect is written by upper-casing the text.
    EXPECT_NE(b.find("SHOUT}"), std::string::npos);
}

TEST_F(FormatTest, SaveReplacesTheFileOnlyWhenComplete)
{
    velloro::test::TempDir dir;
    const std::string path = dir.file("t.rtf");
    addParagraph(transcript, {{"new text", look()}});
    wxRichTextRTFHandler handler;

    ASSERT_TRUE(velloro::test::writeFile(path, "old"));
    // The file already exists with "old", so the save must replace it.
    EXPECT_TRUE(handler.SaveFile(&transcript, wxString::FromUTF8(path)));
    EXPECT_NE(velloro::test::readFile(path).find("new text"), std::string::npos);
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(dir.path()), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(files.size(), 1u);  // no temporary file left behind

    // A target that cannot be replaced (a folder of that name): the save fails, nothing is left behind
    // and the folder stays as it was.
    const std::string blocked = dir.file("blocked.rtf");
    ASSERT_EQ(::mkdir(blocked.c_str(), 0700), 0);
    ASSERT_TRUE(velloro::test::writeFile(blocked + "/inside", "old"));
    EXPECT_FALSE(handler.SaveFile(&transcript, wxString::FromUTF8(blocked)));
    EXPECT_EQ(velloro::test::readFile(blocked + "/inside"), "old");

    // A folder we may not write to (not testable with rights that ignore folder permissions).
    ASSERT_TRUE(velloro::test::writeFile(path, "old"));
    // The folder is left readable and searchable but not writable.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    if (::access(dir.path().c_str(), W_OK) != 0) {
        EXPECT_FALSE(handler.SaveFile(&transcript, wxString::FromUTF8(path)));
        EXPECT_EQ(velloro::test::readFile(path), "old");
    }
    ::chmod(dir.path().c_str(), 0700);
    files.clear();
    wxDir::GetAllFiles(wxString::FromUTF8(dir.path()), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    // After both failed saves, t.rtf is still the only file.
    EXPECT_EQ(files.size(), 1u);

    // Through the buffer, the way the main window saves.
    transcript.AddHandler(new wxRichTextRTFHandler);
    EXPECT_TRUE(transcript.SaveFile(wxString::FromUTF8(path), wxRICHTEXT_TYPE_ANY));
    EXPECT_NE(velloro::test::readFile(path).find("new text"), std::string::npos);
    wxRichTextBuffer::CleanUpHandlers();
}

TEST_F(FormatTest, AFailingStreamIsReported)
{
    addParagraph(transcript, {{"text", look()}});
    wxRichTextRTFHandler handler;
    FailingOutputStream out;
    // SaveFile to a stream returns false when the stream fails.
    EXPECT_FALSE(handler.SaveFile(&transcript, out));
}
