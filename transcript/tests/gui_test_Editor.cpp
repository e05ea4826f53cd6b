// The editor under a real event loop: real key and mouse events, the shared undo history of the
// transcript and the comment field, pending formats, Alt + numpad, stamps and their rewrite.
#include <wx/caret.h>

#include "core/CommonUtil.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/CaretPainter.h"
#include "transcript/TimestampCommands.h"
#include "transcript/tests/EditorTestSupport.h"

using velloro::test::clickAt;
using velloro::test::doubleClick;
using velloro::test::key;
using velloro::test::keyDown;
using velloro::test::keyUp;
using velloro::test::type;
using velloro::test::waitUntil;

namespace {

// The editor's text once the keys sent so far have been served.
bool waitForText(LvRichTextCtrl* editor, const wxString& expected)
{
    return waitUntil([&] { return editor->GetValue() == expected; }, 10000,
                     "the editor shows \"" + expected.utf8_string() + "\"");
}

// Alt held while the keypad's digit keys are pressed and let go, then Alt let go.
void altAndKeypad(const std::vector<int>& digits)
{
    keyDown(WXK_ALT);
    for (int digit : digits) {
        keyDown(digit);
        keyUp(digit);
    }
    keyUp(WXK_ALT);
}

}  // namespace

TEST_F(EditorTest, TypedKeysReachTheBufferAndEveryTypedCharacterIsOneUndoStep)
{
    ASSERT_TRUE(window->focus(text));
    type("Hello world");
    ASSERT_TRUE(waitForText(text, "Hello world")) << text->GetValue();
    key(WXK_BACK);
    ASSERT_TRUE(waitForText(text, "Hello worl"));
    key(WXK_RETURN);
    type("x");
    ASSERT_TRUE(waitForText(text, "Hello worl\nx"));
    EXPECT_TRUE(text->isBufferModified());

    text->Undo();
    EXPECT_EQ(text->GetValue(), "Hello worl\n");
    text->Undo();
    EXPECT_EQ(text->GetValue(), "Hello worl");
    text->Redo();
    EXPECT_EQ(text->GetValue(), "Hello worl\n");
}

TEST_F(EditorTest, EditKeysActAsConfigured)
{
    ASSERT_TRUE(window->focus(text));
    type("abc def");
    ASSERT_TRUE(waitForText(text, "abc def"));

    // Bold, italic and underline with a selection: the selection changes and the bar shows it.
    text->SetSelection(0, 3);
    key('B', wxMOD_CONTROL);
    ASSERT_TRUE(isBoldAt(text, 1));
    EXPECT_FALSE(isBoldAt(text, 5));
    EXPECT_TRUE(window->formatBar->isBold());
    key('I', wxMOD_CONTROL);
    ASSERT_EQ(styleAt(text, 1).GetFontStyle(), wxFONTSTYLE_ITALIC);
    key('U', wxMOD_CONTROL);
    ASSERT_TRUE(styleAt(text, 1).GetFontUnderlined());

    // The second undo and redo keys: Alt+Backspace, Alt+Shift+Backspace.
    key(WXK_BACK, wxMOD_ALT);
    EXPECT_FALSE(styleAt(text, 1).GetFontUnderlined());
    key(WXK_BACK, wxMOD_ALT | wxMOD_SHIFT);
    EXPECT_TRUE(styleAt(text, 1).GetFontUnderlined());

    // Copy with Ctrl+Insert, paste with Shift+Insert, cut with Shift+Delete.
    text->SetSelection(4, 7);
    key(WXK_INSERT, wxMOD_CONTROL);
    text->SelectNone();
    text->SetInsertionPointEnd();
    key(WXK_INSERT, wxMOD_SHIFT);
    ASSERT_TRUE(waitForText(text, "abc defdef")) << text->GetValue();
    text->SetSelection(0, 4);
    key(WXK_DELETE, wxMOD_SHIFT);
    ASSERT_TRUE(waitForText(text, "defdef")) << text->GetValue();

    // No-break space with Ctrl+Shift+Space.
    text->SetInsertionPointEnd();
    key(WXK_SPACE, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(text->GetValue(), wxString("defdef") + wxUniChar(0x00A0));
}

TEST_F(EditorTest, BoldArmedWithoutSelectionAppliesToTheNextCharactersOnly)
{
    ASSERT_TRUE(window->focus(text));
    type("ab");
    ASSERT_TRUE(waitForText(text, "ab"));
    key('B', wxMOD_CONTROL);
    type("cd");
    ASSERT_TRUE(waitForText(text, "abcd"));
    EXPECT_FALSE(isBoldAt(text, 0));
    EXPECT_FALSE(isBoldAt(text, 1));
    EXPECT_TRUE(isBoldAt(text, 2));
    EXPECT_TRUE(isBoldAt(text, 3));

    // The first bold character and its formatting are one undo step.
    text->Undo();
    text->Undo();
    EXPECT_EQ(text->GetValue(), "ab");
    EXPECT_FALSE(isBoldAt(text, 1));

    // Armed, then the caret moved: the style is dropped.
    key('B', wxMOD_CONTROL);
    key(WXK_LEFT);
    key(WXK_RIGHT);
    type("e");
    ASSERT_TRUE(waitForText(text, "abe"));
    EXPECT_FALSE(isBoldAt(text, 2));
}

TEST_F(EditorTest, AltAndNumpadDigitsEnterTheCharacter)
{
    ASSERT_TRUE(window->focus(text));
    // The keypad types digits only with NumLock on.
    if (!wxGetKeyState(WXK_NUMLOCK))
        key(WXK_NUMLOCK);
    ASSERT_TRUE(waitUntil([] { return wxGetKeyState(WXK_NUMLOCK); }, 10000, "NumLock is on"));
    altAndKeypad({WXK_NUMPAD2, WXK_NUMPAD3, WXK_NUMPAD3});
    ASSERT_EQ(text->GetValue(), wxString(wxUniChar(0x00E9)));

    // One digit enters nothing, and the next Alt starts a fresh number.
    altAndKeypad({WXK_NUMPAD7});
    EXPECT_EQ(text->GetValue(), wxString(wxUniChar(0x00E9)));
    altAndKeypad({WXK_NUMPAD6, WXK_NUMPAD5});
    ASSERT_EQ(text->GetValue(), wxString(wxUniChar(0x00E9)) + "A");
    EXPECT_TRUE(text->getAltDigits().empty());

    // Characters the writer's placeholders use are typed like any other: "%" (37) twice, then "<" (60)
    // and "-" (45), which would start an annotation.
    for (const std::vector<int>& code : std::vector<std::vector<int>>{{WXK_NUMPAD3, WXK_NUMPAD7},
                                                                      {WXK_NUMPAD3, WXK_NUMPAD7},
                                                                      {WXK_NUMPAD6, WXK_NUMPAD0},
                                                                      {WXK_NUMPAD4, WXK_NUMPAD5},
                                                                      {WXK_NUMPAD4, WXK_NUMPAD5}})
        altAndKeypad(code);
    EXPECT_EQ(text->GetValue(), wxString(wxUniChar(0x00E9)) + "A%%<--");
}

TEST_F(EditorTest, StampIsWrittenInTheStampFontAndColour)
{
    ASSERT_TRUE(window->focus(text));
    type("a");
    ASSERT_TRUE(waitForText(text, "a"));
    text->setMediaTime(83400);
    EXPECT_EQ(text->insertTimestamp(false, false, -1), 12);
    EXPECT_EQ(text->GetValue(), "a#00:01:23-4#");
    const wxRichTextAttr stamp = styleAt(text, 5);
    EXPECT_EQ(stamp.GetTextColour(), wxColour(0, 0, 255));
    EXPECT_EQ(stamp.GetFontFaceName(), "Liberation Mono");
    EXPECT_EQ(stamp.GetFontSize(), 10);
    EXPECT_NE(styleAt(text, 0).GetTextColour(), wxColour(0, 0, 255));

    // Padded, from a given time; typing goes on after it.
    text->insertPaddedTimestamp(true, 1000);
    EXPECT_EQ(text->GetValue(), "a#00:01:23-4# #00:00:01-0# ");
    EXPECT_EQ(text->smallestTimestamp(), 1000);
    EXPECT_TRUE(text->hasTimestamps());
}

TEST_F(EditorTest, OffsetStampReadsShiftedAndAClickAsksForTheRecordedTime)
{
    prefsStore->setString(OFFSET, "1");
    prefsStore->setString(OFFSET_TIME, "2000");
    ASSERT_TRUE(window->focus(text));
    type("Start ");
    ASSERT_TRUE(waitForText(text, "Start "));
    text->insertTimestamp(false, true, 10000);
    EXPECT_EQ(text->GetValue(), "Start #00:00:12-0# ");

    long requested = -1;
    int requestId = 0;
    window->frame->Bind(EVT_PLAY_FROM_TIME, [&](wxCommandEvent& e) {
        requested = e.GetExtraLong();
        requestId = e.GetId();
    });
    // Where a click lands on a character of an editor, in the editor's client area.
    auto at = [this](LvRichTextCtrl* editor, long position) {
        return editor->ScreenToClient(window->screenPointOf(editor, position));
    };
    clickAt(window->screenPointOf(text, 11));
    ASSERT_EQ(requested, 10000);
    EXPECT_EQ(requestId, 206);

    // A click on plain text asks for nothing.
    requested = -1;
    clickAt(window->screenPointOf(text, 2));
    EXPECT_EQ(requested, -1);

    // A double click on a stamp asks for its time and selects no word; on plain text it selects the word.
    requested = -1;
    doubleClick(text, at(text, 11));
    ASSERT_EQ(requested, 10000);
    EXPECT_FALSE(text->HasSelection());
    doubleClick(text, at(text, 2));
    ASSERT_TRUE(text->HasSelection());
    EXPECT_EQ(text->GetStringSelection().Trim(), "Start");

    // The comment field asks with id 206 too.
    ASSERT_TRUE(window->focus(comment));
    comment->insertTimestamp(false, false, 4000);
    requested = -1;
    clickAt(window->screenPointOf(comment, 5));
    ASSERT_EQ(requested, 4000);
    EXPECT_EQ(requestId, 206);
}

TEST_F(EditorTest, TimeAreaIsOneUndoStepWithTheCaretBetweenTheStamps)
{
    ASSERT_TRUE(window->focus(text));
    text->insertTimeArea(5000, 2000);
    EXPECT_EQ(text->GetValue(), "#00:00:02-0#  #00:00:05-0#");
    EXPECT_EQ(text->GetCaretPosition(), 12);
    type("x");
    ASSERT_TRUE(waitForText(text, "#00:00:02-0# x #00:00:05-0#"));
    text->Undo();
    text->Undo();
    EXPECT_EQ(text->GetValue(), "");

    text->insertTimeArea(-1, 2000);
    EXPECT_EQ(text->GetValue(), "");
}

TEST_F(EditorTest, DurationUsesTheTotalSeconds)
{
    text->insertDuration(0, 83400);
    EXPECT_EQ(text->GetValue(), "(83.4)");
    text->insertDuration(-5, 1000);
    EXPECT_EQ(text->GetValue(), "(83.4)");
}

TEST_F(EditorTest, TemplateChangeRewritesEveryStampAndOneUndoRestoresTheTextExactly)
{
    ASSERT_TRUE(window->focus(text));
    text->WriteText("Intro ");
    text->insertTimestamp(false, true, 3723400);
    text->WriteText("middle text ");
    text->Newline();
    text->insertTimestamp(false, false, 61250);
    text->WriteText(" end #99:99:99-9# tail");
    comment->insertTimestamp(true, true, 1500);
    type("z");
    const wxString before = text->GetValue();
    const wxString commentBefore = comment->GetValue();
    const wxRichTextAttr stampStyle = styleAt(text, 8);

    // A template that drops the tenths: converting back could not restore them.
    auto* command = new ConvertTimeStampCommand("#HH:MM:SS-m#", "[HH:MM:SS]");
    command->addView(text);
    command->addView(comment);
    window->processor->Submit(command);
    EXPECT_EQ(prefsStore->getString(TIMESTAMP_FORMAT), "[HH:MM:SS]");
    EXPECT_EQ(text->GetValue(), "Intro [01:02:03] middle text \n[00:01:01] end [39:00:00] tailz");
    EXPECT_EQ(comment->GetValue(), " [00:00:01] ");
    // The stamp keeps its character style.
    EXPECT_EQ(styleAt(text, 8).GetTextColour(), stampStyle.GetTextColour());
    EXPECT_EQ(styleAt(text, 8).GetFontFaceName(), stampStyle.GetFontFaceName());

    window->processor->Undo();
    EXPECT_EQ(prefsStore->getString(TIMESTAMP_FORMAT), "#HH:MM:SS-m#");
    EXPECT_EQ(text->GetValue(), before);
    EXPECT_EQ(comment->GetValue(), commentBefore);
    EXPECT_EQ(styleAt(text, 8).GetTextColour(), stampStyle.GetTextColour());

    window->processor->Redo();
    EXPECT_EQ(text->GetValue(), "Intro [01:02:03] middle text \n[00:01:01] end [39:00:00] tailz");

    // Typing after the change is undone first, then the change.
    window->processor->Undo();
    EXPECT_EQ(text->GetValue(), before);
}

// A stamp the user made half bold is written in one look by the rewrite; the undo gives its looks back.
TEST_F(EditorTest, UndoOfARewriteRestoresTheLooksOfAStampInTwoLooks)
{
    text->WriteText("a ");
    text->insertTimestamp(false, true, 83400);  // "#00:01:23-4#" at 2..13
    text->WriteText("b");
    wxRichTextAttr bold;
    bold.SetFontWeight(wxFONTWEIGHT_BOLD);
    text->SetStyle(wxRichTextRange(8, 14), bold);  // ":23-4#" bold
    const wxString before = text->GetValue();
    std::vector<bool> boldBefore;
    std::vector<wxColour> colourBefore;
    for (long p = 0; p < text->GetLastPosition(); ++p) {
        boldBefore.push_back(isBoldAt(text, p));
        colourBefore.push_back(styleAt(text, p).GetTextColour());
    }
    ASSERT_TRUE(boldBefore[12]);
    ASSERT_FALSE(boldBefore[4]);

    for (const bool offset : {false, true}) {
        wxCommand* command = offset
            ? static_cast<wxCommand*>(new RefreshTimestampOffsetCommand(false, 0, false, true, 2500, false, nullptr))
            : static_cast<wxCommand*>(new ConvertTimeStampCommand("#HH:MM:SS-m#", "[HH:MM:SS]"));
        if (offset)
            static_cast<RefreshTimestampOffsetCommand*>(command)->addView(text);
        else
            static_cast<ConvertTimeStampCommand*>(command)->addView(text);
        window->processor->Submit(command);
        ASSERT_NE(text->GetValue(), before) << "offset=" << offset;
        window->processor->Undo();
        ASSERT_EQ(text->GetValue(), before) << "offset=" << offset;
        for (long p = 0; p < text->GetLastPosition(); ++p) {
            EXPECT_EQ(isBoldAt(text, p), boldBefore[static_cast<size_t>(p)]) << "offset=" << offset << " at " << p;
            EXPECT_EQ(styleAt(text, p).GetTextColour(), colourBefore[static_cast<size_t>(p)]) << p;
        }
    }
}

TEST_F(EditorTest, OffsetChangeRewritesStampsAndUndoTakesItBack)
{
    text->insertTimestamp(false, true, 10000);
    text->WriteText("a");
    const wxString before = text->GetValue();
    EXPECT_EQ(before, "#00:00:10-0# a");
    auto* command = new RefreshTimestampOffsetCommand(false, 0, false, true, 2500, false, nullptr);
    command->addView(text);
    window->processor->Submit(command);
    EXPECT_TRUE(prefsStore->getBool(OFFSET));
    EXPECT_EQ(text->GetValue(), "#00:00:12-5# a");
    window->processor->Undo();
    EXPECT_FALSE(prefsStore->getBool(OFFSET));
    EXPECT_EQ(text->GetValue(), before);
}

TEST_F(EditorTest, UndoSpansTheTranscriptAndTheCommentField)
{
    ASSERT_TRUE(window->focus(text));
    type("t");
    ASSERT_TRUE(waitForText(text, "t"));
    text->SetSelection(0, 1);
    ASSERT_TRUE(window->focus(comment));
    type("c");
    ASSERT_TRUE(waitForText(comment, "c"));

    // Undo in the comment field undoes the comment first, then the transcript's edit.
    key(WXK_BACK, wxMOD_ALT);
    EXPECT_EQ(comment->GetValue(), "");
    EXPECT_EQ(text->GetValue(), "t");
    key(WXK_BACK, wxMOD_ALT);
    EXPECT_EQ(text->GetValue(), "");
    EXPECT_FALSE(text->HasSelection());
    key(WXK_BACK, wxMOD_ALT | wxMOD_SHIFT);
    EXPECT_EQ(text->GetValue(), "t");

    // Saving keeps the history.
    text->DiscardEdits();
    EXPECT_FALSE(text->isBufferModified());
    text->Undo();
    EXPECT_EQ(text->GetValue(), "");

    // Emptying an editor clears the shared history.
    comment->WriteText("x");
    text->clearContent();
    EXPECT_FALSE(window->processor->CanUndo());
}

// An editor with the focus, once its caret has stopped blinking, wakes the program no more: the
// toolkit's own caret, which blinked for ever twice a second behind the painted one, is gone.
TEST_F(EditorTest, AnEditorLeftAloneWakesNothing)
{
    ASSERT_TRUE(window->focus(text));
    type("abc");
    ASSERT_TRUE(waitForText(text, "abc"));
    ASSERT_TRUE(text->GetCaret() && text->GetCaret()->IsVisible());
    // The caret blinks for kBlinkTimeoutMs after the last move, then rests.
    ASSERT_TRUE(waitUntil([&] { return !text->caretBlinks(); }, CaretPainter::kBlinkTimeoutMs + 10000,
                          "the caret stops blinking"));
    ASSERT_EQ(wxWindow::FindFocus(), text);
    EXPECT_EQ(velloro::test::mainLoopWakeupsDuring(2000), 0);
    // Typing again blinks again.
    type("d");
    ASSERT_TRUE(waitForText(text, "abcd"));
    EXPECT_GT(velloro::test::mainLoopWakeupsDuring(1200), 0);
}

// The caret blinks after a move or when the focus comes, and stays shown once it has been left alone
// for a while, so that an editor nobody types into does not wake the program twice a second.
TEST_F(EditorTest, CaretStopsBlinkingAndStaysShownWhenLeftAlone)
{
    ASSERT_TRUE(window->focus(text));
    const int blink = wxCaret::GetBlinkTime();
    if (blink <= 0)
        GTEST_SKIP() << "the desktop does not blink carets";
    ASSERT_TRUE(text->GetCaret() && text->GetCaret()->IsVisible());
    CaretPainter painter(text);
    painter.restart();
    ASSERT_TRUE(painter.isBlinking());
    const int cycles = std::max(1, CaretPainter::kBlinkTimeoutMs / (2 * blink));
    for (int i = 0; i < 2 * cycles - 1; ++i)
        painter.toggle();
    EXPECT_TRUE(painter.isBlinking());
    EXPECT_FALSE(painter.isShown());
    painter.toggle();
    EXPECT_FALSE(painter.isBlinking());
    EXPECT_TRUE(painter.isShown());
    painter.restart();  // the caret moved
    EXPECT_TRUE(painter.isBlinking());
}
