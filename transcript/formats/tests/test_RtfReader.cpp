// The RTF reader: round trips of what the writer produces, the reader's table of accepted input, the
// page-width question, and hostile input (deep nesting, huge sizes, broken escapes, truncated files).
#include "core/PreferenceKeys.h"
#include "core/UserMessages.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/formats/HandlerSupport.h"
#include "transcript/formats/RtfHandler.h"
#include "transcript/formats/tests/FormatTestSupport.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

using namespace formats_test;

namespace {

// Loads the bytes from memory through a new handler, so the buffer's registered handlers play no
// part. When tmpl is given, it receives the timestamp template the handler found, read after
// LoadFile so that it reflects this load.
bool loadRtf(wxRichTextBuffer& buffer, const std::string& bytes, wxString* tmpl = nullptr)
{
    wxRichTextRTFHandler handler;
    wxMemoryInputStream in(bytes.data(), bytes.size());
    const bool ok = handler.LoadFile(&buffer, in);
    if (tmpl)
        *tmpl = handler.loadedTimestampFormat();
    return ok;
}

// Buffer text is compared as UTF-8, so expected values can be written as UTF-8 literals.
std::string utf8(const wxString& s)
{
    return s.utf8_string();
}

wxString u8(const char* s)
{
    return wxString::FromUTF8(s);
}

}  // namespace

// Fills the transcript and the comment with every kind of run the writer must carry: Cyrillic,
// Arabic and Japanese text, RTF specials in "{a}\\b", an emoji outside the 16-bit range, and a
// stamp template with a blank and braces. Two styled speakers are added too. Loading must bring
// all of it back.
TEST_F(FormatTest, EverythingTheWriterWritesReadsBackUnchanged)
{
    const wxRichTextAttr stamp = look("Arial", 10, false, false, false, wxColour(0, 128, 0));
    addParagraph(transcript, {{u8("Anna: "), look("Arial", 12, true, false, false, wxColour(200, 0, 0))},
                              {"#00:00:01-5#", stamp},
                              {u8(" Привет, мир. "), look("Liberation Serif", 14)},
                              {u8("سلام دنیا"), look("Noto Sans Arabic", 12, false, true)},
                              {u8(" 漢字かな "), look("Arial", 12, false, false, true)},
                              {u8("😀 é € {a}\\b"), look("Courier New", 9, true, true, true, *wxBLUE)}});
    // An empty paragraph between two full ones must come back as a paragraph of its own.
    addParagraph(transcript, {});
    // Character 29 is the buffer's line break; the writer turns it into \line and the reader turns
    // that back into 29. The literal marker text must stay text and not open a comment section.
    addParagraph(transcript, {{wxString("line") + wxUniChar(29) + "break\tand tab", look()},
                              {" #01:02:03-4#", stamp},
                              {" ###comment_start### as text", look()}});
    addParagraph(comment, {{u8("Kommentar: Ärger"), look("Arial", 11, false, true)}, {" #00:00:02-0#", stamp}});
    addParagraph(comment, {{"second line", look()}});
    prefs->setString(TIMESTAMP_FORMAT, "[H MM {S}]");
    SpeakerRegistry::instance().addStyledSpeaker("Anna", 200, 0, 0, look("Arial", 14, true));
    // A name holding "=" and a non-ASCII letter, which the speaker block must carry unchanged.
    SpeakerRegistry::instance().addStyledSpeaker("Bö=rn", 0, 0, 255, look("Courier New", 12, false, true));

    const std::string file = saveRtf(transcript);
    const std::string before = describe(transcript);
    const std::string commentBefore = describe(comment);
    EXPECT_EQ(file.find_first_of(std::string("\x80\xff", 2)), std::string::npos);  // pure ASCII

    // The registry and the comment are emptied before the load, so any speaker or comment found
    // afterwards came from the file.
    SpeakerRegistry::instance().removeAllSpeakers();
    comment.Clear();
    wxRichTextBuffer loaded;
    wxString tmpl;
    // The comment section is read into the fixture's comment buffer, not into loaded, so both are
    // compared against what was saved.
    ASSERT_TRUE(loadRtf(loaded, file, &tmpl));
    EXPECT_EQ(describe(loaded), before);
    EXPECT_EQ(describe(comment), commentBefore);
    EXPECT_EQ(tmpl, "[H MM {S}]");

    const auto speakers = SpeakerRegistry::instance().speakers();
    // Speakers come back in the order they were registered, each with the face, size, weight and
    // colour from its style.
    ASSERT_EQ(speakers.size(), 2u);
    EXPECT_EQ(speakers[0]->name(), "Anna");
    EXPECT_EQ(speakers[0]->font().GetPointSize(), 14);
    EXPECT_EQ(speakers[0]->font().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(speakers[1]->name(), "Bö=rn");
    EXPECT_EQ(speakers[1]->font().GetFaceName(), "Courier New");
    EXPECT_EQ(speakers[1]->blue(), 255);

    // Saved again, the same bytes come out.
    EXPECT_EQ(saveRtf(loaded), file);
}

TEST_F(FormatTest, ReaderAcceptsTheInputTable)
{
    // Every case below runs behind this header, which declares faces 0 and 1 and colour 1 (red),
    // and is closed by "}".
    const std::string head = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fswiss\\fcharset0 Courier New;}}"
                             "{\\colortbl;\\red255\\green0\\blue0;}";
    const struct {
        std::string rtf;
        const char* text;  // paragraphs joined by line feeds
    } cases[] = {
        {"\\u8364\\'3f", "€"},
        {"\\uc0\\u8364\\'3f", "€?"},
        {"\\uc2\\u8364 ab", "€"},
        {"\\u-10179\\'3f\\u-8704\\'3f!", "😀!"},                     // negative values, joined halves
        {"\\u55357?\\u56832?", "😀"},
        {"\\u56832\\'3f x", "\xef\xbf\xbd x"},                        // a lone half is marked, not dropped
        {"\\~\\_", "\xc2\xa0\xe2\x80\x91"},
        {"a\\-b\\|c", "a-b|c"},
        {"one\\par two\\\r\nthree\r\nfour", "one\ntwo\nthreefour"},
        {"end\\par}", "end"},
        {"\\ansicpg1251\\'e0", "а"},
        {"\\'e9\\'80", "é€"},
        {"\\'a4<3723400>", "(1:02:03.4)"},
        {"{\\field{\\*\\fldinst HYPERLINK 01:02:03-4}{\\fldrslt shown}}", "#01:02:03-4#"},
        {"{\\field{\\*\\fldinst {HYPERLINK \"http://example.org\"}}{\\fldrslt {link text}}} after", "link text after"},
        {"{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}", "7"},
        {"a # b #", "a # b #"},
        {"\\\\line and \\line", "\\line and \x1d"},
        {"x\\tab y\\rquote s", "x\ty's"},
        {"{\\*\\generator junk}{\\stylesheet{\\s0 Normal;}}{\\pict\\pngblip 89504e47}ok", "ok"},
        {"\\bin4 {}\\ ok", "ok"},
        {"\\PAR \\Tab x", "\n\tx"},
    };
    for (const auto& c : cases) {
        wxRichTextBuffer b;
        ASSERT_TRUE(loadRtf(b, head + c.rtf + "}"));
        EXPECT_EQ(utf8(b.GetText()), c.text) << c.rtf;
    }
    // "\ansicpg" holds for one file only.
    wxRichTextBuffer b;
    ASSERT_TRUE(loadRtf(b, head + "\\'e0}"));
    EXPECT_EQ(utf8(b.GetText()), "à");
}

TEST_F(FormatTest, ReaderAppliesCharacterFormatting)
{
    const std::string head = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fswiss\\fcharset0 Courier New;}}"
                             "{\\colortbl;\\red255\\green0\\blue0;}";
    // \fs counts half-points rounded down: 28 gives 14 and 21 gives 10. 0 and 1 give no size, so
    // 12 stays. A huge value ends at 1638. A run after \cf9, which is not in the colour table,
    // stays black and joins "basic". \plain resets bold and size, and \f7, not in the font table,
    // keeps Arial.
    const struct {
        std::string rtf;
        const char* described;
    } cases[] = {
        {"{\\b bold}plain", "[Arial 12 B #000000]bold[Arial 12  #000000]plain\n"},
        {"\\f1\\fs28\\i\\ul x\\ulnone\\i0 y", "[Courier New 14 IU #000000]x[Courier New 14  #000000]y\n"},
        {"\\cf1 red\\cf0 basic\\cf9 still", "[Arial 12  #ff0000]red[Arial 12  #000000]basicstill\n"},
        {"\\fs1 a\\fs0 b\\fs21 c", "[Arial 12  #000000]ab[Arial 10  #000000]c\n"},
        {"\\fs999999999 huge", "[Arial 1638  #000000]huge\n"},
        {"\\b\\fs40 x\\plain y", "[Arial 20 B #000000]x[Arial 12  #000000]y\n"},
        {"\\f7 unknown face", "[Arial 12  #000000]unknown face\n"},
        // A skipped group and a field leave the style of the group around them as it was.
        {"{\\b {\\*\\gen x}bold}after", "[Arial 12 B #000000]bold[Arial 12  #000000]after\n"},
        {"{\\i {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}x}y", "[Arial 12 I #000000]1x[Arial 12  #000000]y\n"},
    };
    for (const auto& c : cases) {
        wxRichTextBuffer b;
        ASSERT_TRUE(loadRtf(b, head + c.rtf + "}"));
        EXPECT_EQ(describe(b), c.described) << c.rtf;
    }

    wxRichTextBuffer b;
    // smallestFontSize is the smallest size set by \fs in the last load: 40 and 18 give 20 and 9,
    // and 1 sets no size and is not counted, so the answer is 9.
    ASSERT_TRUE(loadRtf(b, head + "\\fs40 a\\fs18 b\\fs1 c}"));
    EXPECT_EQ(wxRichTextRTFHandler::smallestFontSize(), 9);
    // A file with no \fs reports 0, so each load resets the value.
    ASSERT_TRUE(loadRtf(b, head + "x}"));
    EXPECT_EQ(wxRichTextRTFHandler::smallestFontSize(), 0);

    // Sizes read get the zoom added.
    wxRichTextRTFHandler::setZoomDelta(4);
    // \fs24 is 12 pt; adding the delta of 4 gives 16.
    ASSERT_TRUE(loadRtf(b, head + "\\fs24 z}"));
    EXPECT_EQ(describe(b), "[Arial 16  #000000]z\n");
}

TEST_F(FormatTest, InformationGroupAndCommentSection)
{
    const std::string head = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red0\\green0\\blue0;}";
    wxString tmpl;
    wxRichTextBuffer b;
    // The template is the text after "TS:" in \doccomm, up to the blank.
    ASSERT_TRUE(loadRtf(b, head + "{\\info{\\doccomm TS:#HH:MM:SS-m# rest}}text}", &tmpl));
    EXPECT_EQ(tmpl, "#HH:MM:SS-m#");
    // An unusable template is not offered.
    ASSERT_TRUE(loadRtf(b, head + "{\\info{\\doccomm TS:nofields }}text}", &tmpl));
    // The load sets tmpl to empty rather than keeping the template of the load before.
    EXPECT_EQ(tmpl, "");

    // The comment section fills the comment field and adds nothing to the transcript.
    comment.AddParagraph("old comment");
    // "{#1 ##comment_end\par}" holds only part of a marker, so it stays comment text. The "\sa430"
    // group after the end marker, in the form the writer emits, adds no paragraph to the body.
    ASSERT_TRUE(loadRtf(b, head + "\\jexpand\r\n###comment_start###{\\b note\\par}{#1 ##comment_end\\par}"
                                  "###comment_end###{\\sa430\\par  {\\*\\ignpara}}{body\\par}\r\n}"));
    EXPECT_EQ(utf8(b.GetText()), "body");
    EXPECT_EQ(utf8(comment.GetText()), "note\n#1 ##comment_end");

    // A file without a comment section leaves the comment field alone; a start marker without an
    // end makes the rest the comment; markers inside the comment are text.
    ASSERT_TRUE(loadRtf(b, head + "plain}"));
    EXPECT_EQ(utf8(comment.GetText()), "note\n#1 ##comment_end");
    // This input has no closing brace and still loads. The blank before the marker stays with the
    // transcript, and the second start marker is comment text.
    ASSERT_TRUE(loadRtf(b, head + "before ###comment_start### in ###comment_start### it"));
    EXPECT_EQ(utf8(b.GetText()), "before ");
    EXPECT_EQ(utf8(comment.GetText()), " in ###comment_start### it");
}

TEST_F(FormatTest, LoadFailuresChangeNothing)
{
    addParagraph(transcript, {{"keep me", look()}});
    comment.AddParagraph("keep comment");
    wxRichTextRTFHandler handler;

    // A stream for which LoadFile reports failure; the transcript and comment must keep their
    // content.
    FailingInputStream broken("{\\rtf1 partial");
    EXPECT_FALSE(handler.LoadFile(&transcript, broken));
    EXPECT_EQ(utf8(transcript.GetText()), "keep me");
    EXPECT_EQ(utf8(comment.GetText()), "keep comment");

    // The path overload fails the same way for a file that cannot be opened.
    EXPECT_FALSE(handler.LoadFile(&transcript, wxString("/nonexistent/folder/file.rtf")));
    EXPECT_EQ(utf8(transcript.GetText()), "keep me");
}

TEST_F(FormatTest, PageWidthQuestionIsAskedAfterTheLoad)
{
    // fixedDoc uses only the static page face, twoFaces adds Arial beside it, and proportional
    // uses only Arial at 15 pt (\fs30).
    const wxString fixedFace = HandlerSupport::staticPageFont().GetFaceName();
    const std::string fixedDoc = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil " + utf8(fixedFace) +
                                 ";}}{\\colortbl\\red0\\green0\\blue0;}{\\f0\\fs24 fixed text\\par}}";
    const std::string twoFaces = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil " + utf8(fixedFace) +
                                 ";}{\\f1\\fnil Arial;}}{\\f0\\fs24 fixed text\\par}}";
    const std::string proportional = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}{\\f0\\fs30 wide\\par}}";

    // Records the transcript text at the moment STATIC_PAGE_WIDTH changes, which shows where in
    // the load the setting is written.
    struct Observer : PreferenceObserver {
        wxRichTextBuffer* buffer = nullptr;
        std::string textWhenChanged;
        void preferenceChanged(const wxString&, int) override { textWhenChanged = buffer->GetText().utf8_string(); }
    } observer;
    observer.buffer = &transcript;
    prefs->addObserver(&observer, STATIC_PAGE_WIDTH, false);

    std::vector<wxString> asked;
    bool answer = true;
    UserMessages::Handlers handlers;
    // Records each question's text and returns answer, so the checks see which question came and
    // the reply can be changed between loads.
    handlers.askYesNo = [&](wxWindow*, const wxString& text, bool) {
        asked.push_back(text);
        return answer;
    };
    UserMessages::install(handlers);

    // Fixed width off, a fixed-width document: asked whether to switch it on.
    ASSERT_TRUE(loadRtf(transcript, fixedDoc));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "STATIC_PAGE_WIDTH_ENABLE_ON_OPEN");
    EXPECT_EQ(prefs->getString(STATIC_PAGE_WIDTH), "1");
    EXPECT_EQ(observer.textWhenChanged, "fixed text");  // changed once the text was in place

    // Fixed width on, a document that is not: "No" switches it off and keeps the document's fonts.
    asked.clear();
    answer = false;
    ASSERT_TRUE(loadRtf(transcript, proportional));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "STATIC_PAGE_WIDTH_CONVERT_ON_OPEN");
    EXPECT_EQ(prefs->getString(STATIC_PAGE_WIDTH), "0");
    // "No" keeps the document's own Arial at 15 pt.
    EXPECT_EQ(describe(transcript), "[Arial 15  #000000]wide\n");

    // ... and "Yes" converts the text to the fixed page.
    prefs->setString(STATIC_PAGE_WIDTH, "1");
    answer = true;
    ASSERT_TRUE(loadRtf(transcript, proportional));
    EXPECT_EQ(prefs->getString(STATIC_PAGE_WIDTH), "1");
    // "Yes" replaces the face and size of every run with the static page font at 12.
    EXPECT_EQ(describe(transcript), "[" + utf8(fixedFace) + " 12  #000000]wide\n");

    // No question when the document matches the setting, or has two faces.
    asked.clear();
    // The setting is on here and fixedDoc matches it. After the setting is turned off, twoFaces is
    // not treated as fixed-width, and proportional matches.
    ASSERT_TRUE(loadRtf(transcript, fixedDoc));
    prefs->setString(STATIC_PAGE_WIDTH, "0");
    ASSERT_TRUE(loadRtf(transcript, twoFaces));
    ASSERT_TRUE(loadRtf(transcript, proportional));
    EXPECT_TRUE(asked.empty());
    // The observer is a local of this test, so it is removed before it goes out of scope.
    prefs->removeObserver(&observer);
}

// What hostile input reads as; how long the reader takes over the same input is measured by the
// benchmark (bench/bench_HostileRtf.cpp).
TEST_F(FormatTest, HostileInputIsReadWithinTheReadersLimits)
{
    std::vector<std::string> inputs = {
        std::string(200000, '{') + "deep" + std::string(200000, '}') + "after",
        std::string(300000, '{') + "\\b never closed",
        "{\\rtf1" + std::string(100000, '}') + "x",
        "\\u\\u-\\u99999999999999\\u-99999999999 \\uc2147483647\\u65 abc\\uc-5",
        "{\\fonttbl{\\f99999999999 A;}{\\f-1 B}{\\*\\falt{\\f1 C;}}\\'",
        "{\\colortbl\\red999999999999\\green-5;;;\\blue",
        "{\\info" + std::string(100000, '{'),
        "{\\field{\\*\\fldinst HYPERLINK 99:99:99-99 " + std::string(100000, '{'),
        std::string(20000, '#') + "###comment_start###" + std::string(10000, '#'),
        "\\'a4<99999999999999999999>\\'a4<12\\'a4<",
        "\\ansicpg99999\\'e9\\ansicpg932\\'82\\'a0\\ansicpg-1",
    };
    std::string many;
    for (int i = 0; i < 20000; ++i)
        many += "{\\fonttbl{\\f0 A;}}{\\info x}###comment_start###";
    inputs.push_back(many);

    // Behind an RTF header, so that the reader gets them (a file without one is refused unread).
    for (std::string& in : inputs)
        if (in.compare(0, 5, "{\\rtf") != 0)
            in = "{\\rtf1" + in;
    // Every input must load and leave the buffer with at least one paragraph.
    for (const std::string& in : inputs) {
        wxRichTextBuffer b;
        EXPECT_TRUE(loadRtf(b, in));
        EXPECT_GE(b.GetChildCount(), 1u);
    }
    wxRichTextBuffer b;
    ASSERT_TRUE(loadRtf(b, inputs[0]));
    // The 200000-deep nesting is read through, and the text after the matching closes still
    // arrives.
    EXPECT_EQ(utf8(b.GetText()), "deepafter");

    // Every prefix of a real file loads.
    comment.Clear();
    addParagraph(transcript, {{u8("Zeile €😀 #00:00:01-0#"), look("Arial", 12, true)}});
    addParagraph(comment, {{"note", look()}});
    const std::string file = saveRtf(transcript);
    for (size_t n = 0; n <= file.size(); ++n) {
        wxRichTextBuffer part;
        EXPECT_EQ(loadRtf(part, file.substr(0, n)), n >= 5) << n;  // shorter than "{\rtf": refused
    }
}

TEST_F(FormatTest, AFileThatIsNotRtfIsRefusedAndChangesNothing)
{
    std::vector<wxString> told;
    UserMessages::Handlers handlers;
    // Collects any message shown, to prove the reader itself shows none.
    handlers.show = [&](wxWindow*, const wxString& text, const wxString&) { told.push_back(text); };
    UserMessages::install(handlers);
    addParagraph(transcript, {{"kept text", look()}});
    addParagraph(comment, {{"kept comment", look()}});
    const std::string before = describe(transcript);
    // The refused inputs are an archive signature, text before the header, a cut header and an
    // empty file. Only the last case is accepted.
    const struct {
        std::string file;
        bool accepted;
    } cases[] = {
        {std::string("PK\x03\x04\x14\0\0\0\x08\0word/document.xml", 30), false},  // a renamed archive
        {"plain text {\\rtf1 later}", false},
        {"{\\rt", false},
        {"", false},
        {"\xEF\xBB\xBF\r\n{\\rtf1\\ansi new}", true},  // byte-order mark and a blank line before it
    };
    for (const auto& c : cases) {
        told.clear();
        EXPECT_EQ(loadRtf(transcript, c.file), c.accepted) << c.file;
        if (c.accepted)
            continue;
        // The window that asked for the load tells the user once; the reader itself says nothing.
        EXPECT_TRUE(told.empty()) << c.file;
        EXPECT_EQ(describe(transcript), before) << c.file;
        EXPECT_EQ(comment.GetText(), "kept comment") << c.file;
    }
    // The last case was accepted, so the transcript now holds only its text.
    EXPECT_EQ(transcript.GetText(), "new");
}
