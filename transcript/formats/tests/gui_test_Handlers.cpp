// The handlers with the real editors: the transcript and the comment field saved together and loaded
// back through the editor's own load and save, as the main window does it.
#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "transcript/formats/HandlerSupport.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/formats/PlainTextHandler.h"
#include "transcript/formats/RtfHandler.h"
#include "transcript/formats/SrtHandler.h"
#include "transcript/formats/TranscriptHandlers.h"

#include <gtest/gtest.h>

#include <optional>
#include <wx/cmdproc.h>
#include <wx/frame.h>
#include <wx/sizer.h>

using velloro::test::drain;
using velloro::test::waitUntil;

namespace {

// Two real editors side by side in one shown frame, registered as the shared transcript and
// comment controls, over a private preference store; the file handlers are installed only once
// both editors exist.
class EditorFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fonts are set up once per process: a later SetUp finds the fixed font already valid and
        // skips the call.
        if (!AppFonts::fixedFont.IsOk())
            AppFonts::init();
        // prefs points into the scoped stores, so TearDown clears the pointer before resetting
        // them.
        stores.emplace();
        prefs = &stores->prefs();
        // The stamp template, saving with stamps, and the basic and stamp fonts and colours, as
        // "face:size:…" and "r,g,b" strings.
        prefs->setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
        prefs->setString(SAVE_WITH_TIMESTAMPS, "1");
        prefs->setString(TEXTPANEL_BASIC_FONT, "Liberation Sans:12:0:0:0");
        prefs->setString(TEXTPANEL_BASIC_COLOUR, "0,0,0");
        prefs->setString(TIMESTAMP_FONT, "Liberation Mono:10:0:0:0");
        prefs->setString(TIMESTAMP_COLOUR, "0,0,255");

        // Owned by the fixture; TearDown unhooks it from the shared pointer before deleting it.
        processor = new wxCommandProcessor(150);
        sharedCommandProcessor = processor;
        frame = new wxFrame(nullptr, wxID_ANY, "Velloro files", wxPoint(20, 20), wxSize(700, 400));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        text = new LvRichTextCtrl(frame, 206, nullptr, nullptr);
        comment = new LvRichTextCtrl(frame, 207, nullptr, nullptr);
        // The comment editor is reached through this global, not through the transcript editor;
        // the first test checks that its text comes back after loading only the transcript file.
        transcriptCtrl = text;
        commentCtrl = comment;
        sizer->Add(text, 3, wxEXPAND);
        sizer->Add(comment, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // Waits up to 10000 ms for the window to be mapped; a failed ASSERT here ends the test
        // before its body runs.
        ASSERT_TRUE(waitUntil([this] { return velloro::test::isMapped(frame); }, 10000, "the editors' window is on the screen"));

        installTranscriptHandlers();
    }

    void TearDown() override
    {
        // Destroy only schedules deletion, so the wait lets the editors go before the command
        // processor is deleted and the stores are reset.
        wxRichTextBuffer::CleanUpHandlers();
        transcriptCtrl = nullptr;
        commentCtrl = nullptr;
        wxFrame* closing = frame;
        closing->Destroy();
        waitUntil([closing] { return !wxTheApp->IsScheduledForDestruction(closing); }, 10000,
                  "the editors' window is deleted");
        sharedCommandProcessor = nullptr;
        delete processor;
        prefs = nullptr;
        stores.reset();
    }

    std::optional<velloro::test::ScopedStores> stores;
    Preferences* prefs = nullptr;
    wxCommandProcessor* processor = nullptr;
    wxFrame* frame = nullptr;
    LvRichTextCtrl* text = nullptr;
    LvRichTextCtrl* comment = nullptr;
};

}  // namespace

// Non-ASCII text, an emoji, a stamp at 83400 ms and a bold second paragraph, so each format must
// round-trip more than plain ASCII.
TEST_F(EditorFiles, TranscriptAndCommentTravelTogether)
{
    velloro::test::TempDir dir;
    text->WriteText(wxString::FromUTF8("Anna: Grüße aus Köln 😀"));
    text->insertTimestamp(true, false, 83400);
    text->Newline();
    text->BeginBold();
    text->WriteText("bold words");
    text->EndBold();
    comment->WriteText("recorded on Monday");

    for (const char* name : {"t.rtf", "t.txt"}) {
        const wxString path = wxString::FromUTF8(dir.file(name));
        const wxString textBefore = text->GetValue();
        ASSERT_TRUE(text->SaveFile(path, wxRICHTEXT_TYPE_ANY)) << name;

        // Both editors are emptied, so the comment text can only come back from the saved file.
        text->clearContent();
        comment->clearContent();
        ASSERT_TRUE(text->IsEmpty());
        ASSERT_TRUE(text->LoadFile(path, wxRICHTEXT_TYPE_ANY)) << name;
        drain();  // the editors lay out and paint what was loaded
        EXPECT_EQ(text->GetValue(), textBefore) << name;
        EXPECT_EQ(comment->GetValue(), "recorded on Monday") << name;
        // The comment filled by the load has no undo history.
        EXPECT_FALSE(comment->CanUndo());
    }
    // The rich form keeps the bold words bold.
    ASSERT_TRUE(text->LoadFile(wxString::FromUTF8(dir.file("t.rtf")), wxRICHTEXT_TYPE_ANY));
    wxRichTextAttr style;
    // Two positions before the end lands inside "bold words", the run written between BeginBold
    // and EndBold.
    ASSERT_TRUE(text->GetStyle(text->GetLastPosition() - 2, style));
    EXPECT_EQ(style.GetFontWeight(), wxFONTWEIGHT_BOLD);

    // Subtitles from the same editor.
    const std::string srt = dir.file("t.srt");
    // Saved from the txt load; 83400 ms is 1 min 23.4 s, the end of the single cue, whose text is
    // only the first paragraph; the cue uses CRLF line ends and ends with a blank line.
    ASSERT_TRUE(text->SaveFile(wxString::FromUTF8(srt), wxRICHTEXT_TYPE_ANY));
    EXPECT_EQ(velloro::test::readFile(srt), "1\r\n00:00:00,000 --> 00:01:23,400\r\nAnna: Grüße aus Köln 😀\r\n\r\n");
}

TEST_F(EditorFiles, PageWidthQuestionComesAfterTheEditorHasLoaded)
{
    velloro::test::TempDir dir;
    // The face comes from HandlerSupport, so the file always uses the static page font; \fs24 is
    // 12 pt in RTF half-points, \fs20 in other.rtf is 10 pt.
    const std::string face = HandlerSupport::staticPageFont().GetFaceName().utf8_string();
    ASSERT_TRUE(velloro::test::writeFile(dir.file("fixed.rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil " + face +
                                                                  ";}}{\\f0\\fs24 fixed text\\par}}"));
    ASSERT_TRUE(velloro::test::writeFile(dir.file("other.rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}{\\f0\\fs20 other\\par}}"));
    prefs->setString(STATIC_PAGE_WIDTH, "0");

    int asked = 0;
    wxString textWhenAsked;
    UserMessages::Handlers handlers;
    // Records the editor text at the moment of asking, to show the question comes after the text
    // is in place.
    handlers.askYesNo = [&](wxWindow*, const wxString&, bool) {
        ++asked;
        textWhenAsked = text->GetValue();
        return true;
    };
    UserMessages::install(handlers);

    ASSERT_TRUE(text->LoadFile(wxString::FromUTF8(dir.file("fixed.rtf")), wxRICHTEXT_TYPE_ANY));
    // The question is queued: LoadFile returns before it is asked, and drain() delivers it.
    EXPECT_EQ(asked, 0);  // not in the middle of the editor's load
    drain();
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(textWhenAsked, "fixed text");
    EXPECT_EQ(prefs->getString(STATIC_PAGE_WIDTH), "1");
    wxRichTextAttr style;
    ASSERT_TRUE(text->GetStyle(1, style));
    EXPECT_EQ(style.GetFontFaceName().utf8_string(), face);

    // A question of a file that was replaced by the next load before it came is dropped.
    prefs->setString(STATIC_PAGE_WIDTH, "0");
    // Two loads before any drain: the question queued for fixed.rtf belongs to a file already
    // replaced, so it is never asked, the count stays 1 and the preference stays "0".
    ASSERT_TRUE(text->LoadFile(wxString::FromUTF8(dir.file("fixed.rtf")), wxRICHTEXT_TYPE_ANY));
    ASSERT_TRUE(text->LoadFile(wxString::FromUTF8(dir.file("other.rtf")), wxRICHTEXT_TYPE_ANY));
    drain();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(prefs->getString(STATIC_PAGE_WIDTH), "0");
    EXPECT_EQ(text->GetValue(), "other");
    // Drops the test's handlers so later tests do not count through a dangling lambda.
    UserMessages::reset();
}
