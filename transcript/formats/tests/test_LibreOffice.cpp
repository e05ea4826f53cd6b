// Interoperability with a word processor: RTF that LibreOffice writes loads with its text and basic
// styles, and RTF that Velloro writes converts back to the same plain text in LibreOffice. Skipped
// where LibreOffice is not installed (it is not needed to build or run Velloro).
#include "core/PreferenceKeys.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/TestSupport.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/formats/RtfHandler.h"
#include "transcript/formats/tests/FormatTestSupport.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace formats_test;

namespace {

// A zero exit status from "command -v" means soffice is on the PATH. Otherwise the tests below
// skip.
bool haveLibreOffice()
{
    return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

// Converts a file with LibreOffice into the folder; its profile lives in the folder too.
bool convert(const velloro::test::TempDir& dir, const std::string& file, const std::string& filter,
             const std::string& inFilter = std::string())
{
    // HOME is set to the temporary folder, so soffice creates its user profile there rather than
    // in the real home folder. The cd makes relative file names resolve inside that folder.
    std::string cmd = "cd '" + dir.path() + "' && HOME='" + dir.path() + "' soffice --headless ";
    // An input filter is passed only when given, e.g. to make soffice read an HTML file as a text
    // document.
    if (!inFilter.empty())
        cmd += "--infilter='" + inFilter + "' ";
    // The converted file lands in out/ with the input's base name and the new extension: t.rtf
    // converted to text becomes out/t.txt. All output is discarded, so success is judged only by
    // the exit status.
    cmd += "--convert-to '" + filter + "' --outdir '" + dir.path() + "/out' '" + file + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

wxRichTextAttr styleOfText(const wxRichTextBuffer& buffer, const wxString& word)
{
    // Finds the word's first occurrence and reads the style one character into it. The const_cast
    // is needed because GetStyle is not a const member. If the word is missing, a default
    // attribute with nothing set comes back, so the checks fail rather than crash.
    const long at = buffer.GetText().Find(word);
    wxRichTextAttr style;
    if (at != wxNOT_FOUND)
        const_cast<wxRichTextBuffer&>(buffer).GetStyle(at + 1, style);
    return style;
}

}  // namespace

TEST_F(FormatTest, LibreOfficeRtfLoadsWithTextAndStyles)
{
    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    velloro::test::TempDir dir;
    // The RTF comes from soffice, not from our writer. It mixes bold, italic, underline, colour,
    // several scripts and the characters RTF must escape: braces and backslash.
    ASSERT_TRUE(velloro::test::writeFile(
        dir.file("doc.html"),
        "<html><head><meta charset=\"utf-8\"></head><body>"
        "<p style=\"font-family:'Liberation Serif'; font-size:12pt\">Plain <b>bold</b> <i>italic</i> <u>under</u> "
        "<span style=\"color:#ff0000\">red</span> Привет мир 漢字 é €</p>"
        "<p style=\"font-family:'Liberation Mono'; font-size:14pt\">Second {braces} \\ back</p></body></html>"));
    ASSERT_TRUE(convert(dir, "doc.html", "rtf", "HTML (StarWriter)"));
    const std::string rtf = velloro::test::readFile(dir.file("out/doc.rtf"));
    ASSERT_FALSE(rtf.empty());

    wxRichTextRTFHandler handler;
    wxMemoryInputStream in(rtf.data(), rtf.size());
    ASSERT_TRUE(handler.LoadFile(&transcript, in));
    // The paragraph break comes back as a newline, and the escaped braces and backslash come back
    // as plain characters.
    EXPECT_EQ(transcript.GetText().utf8_string(),
              "Plain bold italic under red Привет мир 漢字 é €\nSecond {braces} \\ back");
    EXPECT_EQ(styleOfText(transcript, "bold").GetFontWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(styleOfText(transcript, "Plain").GetFontWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(styleOfText(transcript, "italic").GetFontStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_TRUE(styleOfText(transcript, "under").GetFontUnderlined());
    EXPECT_EQ(styleOfText(transcript, "red").GetTextColour(), *wxRED);
    // The face names and sizes come from the two paragraphs' CSS, so each paragraph is checked by
    // a word inside it.
    EXPECT_EQ(styleOfText(transcript, "Plain").GetFontFaceName(), "Liberation Serif");
    EXPECT_EQ(styleOfText(transcript, "Plain").GetFontSize(), 12);
    EXPECT_EQ(styleOfText(transcript, "Second").GetFontFaceName(), "Liberation Mono");
    EXPECT_EQ(styleOfText(transcript, "Second").GetFontSize(), 14);
}

TEST_F(FormatTest, VelloroRtfConvertsToTheSamePlainTextInLibreOffice)
{
    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // The runs cover a coloured speaker label, a small blue stamp, mixed scripts including
    // right-to-left text and an emoji, and characters RTF must escape.
    addParagraph(transcript, {{"Interviewer: ", look("Arial", 12, true, false, false, wxColour(200, 0, 0))},
                              {"#00:00:01-5#", look("Arial", 10, false, false, false, *wxBLUE)},
                              {wxString::FromUTF8(" Привет, 漢字かな, سلام, 😀 € é {x} \\ y"), look()}});
    addParagraph(transcript, {{wxString::FromUTF8("Anna:\tGrüße"), look("Courier New", 11, false, true, true)},
                              {wxString(" line") + wxUniChar(29) + "break", look()}});
    // The comment marker here is ordinary text. It must reach soffice as text and not be taken as
    // a comment block.
    addParagraph(transcript, {{"###comment_start### is only text here", look()}});
    velloro::test::TempDir dir;
    wxRichTextRTFHandler handler;
    ASSERT_TRUE(handler.SaveFile(&transcript, wxString::FromUTF8(dir.file("t.rtf"))));
    // This filter asks soffice for UTF-8 plain text.
    ASSERT_TRUE(convert(dir, "t.rtf", "txt:Text (encoded):UTF8"));

    std::string text = velloro::test::readFile(dir.file("out/t.txt"));
    // Strips a leading UTF-8 byte-order mark, every CR, and trailing newlines, so only line
    // content is compared.
    if (text.compare(0, 3, "\xef\xbb\xbf") == 0)
        text.erase(0, 3);
    std::string plain;
    for (char c : text)
        if (c != '\r')
            plain += c;
    while (!plain.empty() && plain.back() == '\n')
        plain.pop_back();
    // The expected text is the buffer's own text with character 29 replaced by a newline, since
    // the line break becomes a separate line in the plain text.
    wxString expected = transcript.GetText();
    expected.Replace(wxString(wxUniChar(29)), "\n");
    EXPECT_EQ(plain, expected.utf8_string());
}

// A transcript saved by Velloro, opened and saved again as RTF by LibreOffice, opens in Velloro with
// its text, its stamp template, its comment and its speakers.
TEST_F(FormatTest, VelloroRtfResavedByLibreOfficeKeepsTemplateCommentAndSpeakers)
{
    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // A template other than the default, so the check at the end shows the template was read from
    // the file.
    prefs->setString(TIMESTAMP_FORMAT, "[HH:MM:SS]");
    SpeakerRegistry::instance().addStyledSpeaker("Anna", 200, 0, 0, look("Arial", 12, true));
    SpeakerRegistry::instance().addStyledSpeaker(wxString::FromUTF8("Björn").utf8_string(), 0, 0, 255,
                                                 look("Arial", 12, false, true));
    addParagraph(transcript, {{"Anna: ", look("Arial", 12, true, false, false, wxColour(200, 0, 0))},
                              {"[00:00:01]", look("Arial", 10, false, false, false, *wxBLUE)},
                              {wxString::FromUTF8(" Guten Tag, Grüße."), look()}});
    addParagraph(transcript, {{wxString::FromUTF8("Björn: "), look("Arial", 12, false, true, false, *wxBLUE)},
                              {"[00:01:02]", look("Arial", 10, false, false, false, *wxBLUE)},
                              {" Danke.", look()}});
    addParagraph(comment, {{wxString::FromUTF8("Interview Nr. 3, Café"), look()}});
    velloro::test::TempDir dir;
    wxRichTextRTFHandler writer;
    ASSERT_TRUE(writer.SaveFile(&transcript, wxString::FromUTF8(dir.file("t.rtf"))));
    // soffice reads our RTF and writes it anew as RTF under out/.
    ASSERT_TRUE(convert(dir, "t.rtf", "rtf"));
    const std::string resaved = velloro::test::readFile(dir.file("out/t.rtf"));
    ASSERT_FALSE(resaved.empty());
    // If the output matched the input byte for byte, the test would only exercise our own RTF
    // again.
    ASSERT_NE(resaved, velloro::test::readFile(dir.file("t.rtf"))) << "LibreOffice did not write the file anew";

    // The speakers, the template and the comment are reset before loading, so the checks below can
    // only pass if these values come from the resaved file.
    SpeakerRegistry::instance().removeAllSpeakers();
    prefs->setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
    comment.Clear();
    wxRichTextBuffer loaded;
    wxRichTextRTFHandler reader;
    wxMemoryInputStream in(resaved.data(), resaved.size());
    ASSERT_TRUE(reader.LoadFile(&loaded, in));
    EXPECT_EQ(loaded.GetText().utf8_string(), "Anna: [00:00:01] Guten Tag, Grüße.\nBjörn: [00:01:02] Danke.");
    // The template reported is the one found in the file. The preference was set back to the
    // default just above.
    EXPECT_EQ(reader.loadedTimestampFormat(), "[HH:MM:SS]");
    EXPECT_EQ(comment.GetText().utf8_string(), "Interview Nr. 3, Café");
    std::vector<std::string> names;
    for (Speaker* speaker : SpeakerRegistry::instance().speakers())
        names.push_back(speaker->name());
    // Both speakers come back from the file in this order, including the non-ASCII name.
    EXPECT_EQ(names, (std::vector<std::string>{"Anna", "Björn"}));
    EXPECT_EQ(styleOfText(loaded, "Anna").GetFontWeight(), wxFONTWEIGHT_BOLD);
}

// A transcript that LibreOffice wrote anew (kept in the fuzz corpus): the empty paragraph where the
// comment stood and the blank after it are taken out, without touching freed memory (run under valgrind
// by the memcheck test).
TEST_F(FormatTest, LibreOfficeResavedFileLoadsWithoutTheCommentSeparator)
{
    // The file is kept in the fuzz corpus, so it also seeds the short fuzz run.
    const std::string path = velloro::test::sourcePath("transcript/formats/fuzz/corpus")
        + "/rtf/libreoffice-resaved-velloro.rtf";
    wxRichTextBuffer loaded;
    wxRichTextRTFHandler reader;
    ASSERT_TRUE(reader.LoadFile(&loaded, wxString::FromUTF8(path)));
    // The transcript begins at once with its first speaker: no empty paragraph, no blank before it.
    const std::string text = loaded.GetText().utf8_string();
    // rfind with start 0 returning 0 means the text begins with this prefix.
    EXPECT_EQ(text.rfind("Interviewer: #00:00:01-5# Wie war der Tag?", 0), 0u) << text;
    // Exactly three top-level paragraphs. A leftover empty paragraph or blank line would raise the
    // count.
    EXPECT_EQ(loaded.GetChildCount(), 3u) << text;
    // The comment, with its stamp, is taken from the file's comment block.
    EXPECT_EQ(comment.GetText().utf8_string(), "Kommentar #00:00:00-0#");
}
