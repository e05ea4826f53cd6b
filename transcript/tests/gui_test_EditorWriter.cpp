// The writer, the basic style, the static page width, the dark look, scrolling through the external
// bar and the speaker commands, on real editor windows.
#include <wx/clipbrd.h>
#include <wx/richtext/richtextxml.h>
#include <wx/filename.h>
#include <wx/settings.h>

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/SpeakerCommands.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/tests/EditorTestSupport.h"
#include "core/GlobalEventCatcher.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/ScrollBar.h"

using velloro::test::drain;
using velloro::test::key;
using velloro::test::pixelAt;
using velloro::test::type;
using velloro::test::waitUntil;
using velloro::test::windowPixels;

namespace {

// Writes a picture of the editor into the gallery as NAME.png.
bool saveToGallery(const wxImage& image, const char* name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    wxFileName::Mkdir(velloro::test::galleryDir("transcript"), 0700, wxPATH_MKDIR_FULL);
    return image.IsOk() && image.SaveFile(wxString(velloro::test::galleryDir("transcript")) + "/" + name + ".png",
        wxBITMAP_TYPE_PNG);
}

}  // namespace

TEST_F(EditorTest, WriterPlaceholdersAnnotationsAndTrailingBlanks)
{
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"one%para%two", "one\ntwo"},
        {"one%PARA%two", "one\ntwo"},
        {"one%enter%two", "one\ntwo"},
        {"fifty 50%", "fifty 50"},
        {"a%word%b", "awordb"},
        {"Doctor <-- the title", "Doctor"},
        {"Doctor<--x", "Doctor"},
        {"%", ""},
        // The placeholder words without both "%" are ordinary text.
        {"time", "time"},
        {"para", "para"},
        {"new time%", "new time"},
        {"%enter", "enter"},
        {"the time is now", "the time is now"},
    };
    text->setMediaTime(83400);
    for (const Case& c : cases) {
        text->clearContent();
        text->insertText(wxString::FromUTF8(c.text), wxNullFont, wxNullColour, false);
        EXPECT_EQ(text->GetValue(), wxString::FromUTF8(c.written)) << c.text;
    }

    // "%new%" breaks the line inside the paragraph.
    text->clearContent();
    text->insertText("a%new%b", wxNullFont, wxNullColour, false);
    EXPECT_EQ(text->GetBuffer().GetParagraphCount(), 1);
    EXPECT_EQ(text->GetValue().length(), 3u);

    // "%time%" writes the media time in the template.
    text->clearContent();
    text->setMediaTime(83400);
    text->insertText("at %time%", wxNullFont, wxNullColour, false);
    EXPECT_EQ(text->GetValue(), "at #00:01:23-4#");

    // Trailing blanks come out as plain spaces after the styled text.
    text->clearContent();
    const wxFont font(wxFontInfo(14).FaceName("Liberation Serif"));
    text->insertText("word   ", font, wxColour(200, 0, 0), true);
    EXPECT_EQ(text->GetValue(), " word    ");
    EXPECT_EQ(styleAt(text, 2).GetFontSize(), 14);
    EXPECT_EQ(styleAt(text, 2).GetTextColour(), wxColour(200, 0, 0));
    EXPECT_NE(styleAt(text, 7).GetTextColour(), wxColour(200, 0, 0));
}

TEST_F(EditorTest, LiteralTextIsWrittenAsItStands)
{
    // Speaker names and stamps go through the literal path: no placeholder acts, no annotation is cut.
    text->writeLiteralText("new", wxNullFont, wxNullColour, false, true);
    text->writeLiteralText("50% <-- %para%", wxNullFont, wxNullColour, false, false);
    EXPECT_EQ(text->GetValue(), "new 50% <-- %para%");
    EXPECT_EQ(text->GetBuffer().GetParagraphCount(), 1);

    // A template with "%" writes its stamps whole.
    prefsStore->setString(TIMESTAMP_FORMAT, "%MM:SS%");
    text->clearContent();
    text->insertTimestamp(false, false, 83400);
    EXPECT_EQ(text->GetValue(), "%01:23%");
}

TEST_F(EditorTest, PendingStyleCoversExactlyTheWrittenText)
{
    text->WriteText("xy");
    text->SetCaretPosition(0);  // between x and y
    wxRichTextAttr bold;
    bold.SetFontWeight(wxFONTWEIGHT_BOLD);
    text->armPendingStyle(bold);
    text->insertText("ab", wxNullFont, wxNullColour, true);
    EXPECT_EQ(text->GetValue(), "x ab y");
    EXPECT_FALSE(isBoldAt(text, 0));
    for (long p = 1; p <= 4; ++p)
        EXPECT_TRUE(isBoldAt(text, p)) << p;
    // The character after the written text keeps its own style.
    EXPECT_FALSE(isBoldAt(text, 5));

    // Text in a font of its own keeps it under a pending style: a bold speaker name written first
    // into an emptied text (where the basic style is armed) stays bold and coloured.
    text->clearContent();
    const wxFont nameFont(wxFontInfo(12).FaceName("Liberation Sans").Bold());
    text->writeLiteralText("Anna:", nameFont, wxColour(160, 20, 20), false, true);
    EXPECT_TRUE(isBoldAt(text, 1));
    EXPECT_EQ(styleAt(text, 1).GetTextColour(), wxColour(160, 20, 20));
    EXPECT_TRUE(isBoldAt(text, 4));
    EXPECT_EQ(styleAt(text, 4).GetTextColour(), wxColour(160, 20, 20));
    EXPECT_FALSE(isBoldAt(text, 5));
    text->writeLiteralText("Interviewer:", nameFont, wxColour(160, 20, 20), false, true);
    for (long p = 6; p <= 17; ++p) {
        EXPECT_TRUE(isBoldAt(text, p)) << p;
        EXPECT_EQ(styleAt(text, p).GetTextColour(), wxColour(160, 20, 20)) << p;
    }
}

TEST_F(EditorTest, NewParagraphTakesThePreviousParagraphStyle)
{
    wxRichTextAttr centred;
    centred.SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
    text->WriteText("Title");
    text->SetStyle(wxRichTextRange(0, 4), centred);
    text->SetCaretPosition(4);
    text->Newline();
    text->WriteText("next");
    wxRichTextAttr style;
    text->GetStyle(7, style);
    EXPECT_EQ(style.GetAlignment(), wxTEXT_ALIGNMENT_CENTRE);
}

TEST_F(EditorTest, ClearContentStartsAgainInTheBasicStyle)
{
    ASSERT_TRUE(window->focus(text));
    text->setZoomDelta(4);
    text->WriteText("old");
    text->clearContent();
    EXPECT_TRUE(text->isEmpty());
    EXPECT_FALSE(text->isBufferModified());
    EXPECT_FALSE(window->processor->CanUndo());
    EXPECT_EQ(window->formatBar->sizeText(), "12");
    type("n");
    ASSERT_EQ(text->GetValue(), "n");
    EXPECT_EQ(styleAt(text, 0).GetFontSize(), 16);
    EXPECT_EQ(styleAt(text, 0).GetFontFaceName(), "Liberation Sans");
}

TEST_F(EditorTest, StaticWidthModeUsesTheFixedFontAndSoftTabs)
{
    text->WriteText("abcdef");
    text->setStaticWidthMode(true);
    const wxRichTextAttr style = styleAt(text, 2);
    EXPECT_EQ(style.GetFontFaceName(), AppFonts::fixedFont.GetFaceName());
    EXPECT_EQ(style.GetFontSize(), 12);

    // Tab at a line of 6 characters writes 2 spaces, at a line of 8 characters 4.
    ASSERT_TRUE(window->focus(text));
    text->SetInsertionPointEnd();
    key(WXK_TAB);
    ASSERT_EQ(text->GetValue(), "abcdef  ");
    key(WXK_TAB);
    ASSERT_EQ(text->GetValue(), "abcdef      ");

    // A stamp in static width comes out in the fixed face at 12 points.
    text->insertTimestamp(false, false, 1000);
    EXPECT_EQ(styleAt(text, 14).GetFontFaceName(), AppFonts::fixedFont.GetFaceName());
    EXPECT_EQ(styleAt(text, 14).GetFontSize(), 12);

    // Switching it on over an empty text leaves the buffer unmodified.
    comment->setStaticWidthMode(true);
    EXPECT_FALSE(comment->isBufferModified());
}

TEST_F(EditorTest, DarkLookSetsTheLookColoursAndTheBackground)
{
    text->setDarkMode(true);
    EXPECT_TRUE(text->isDarkMode());
    EXPECT_EQ(text->GetBackgroundColour(), wxColour(60, 60, 60));
    EXPECT_EQ(text->lookColours().focusText, wxColour(218, 217, 205));
    EXPECT_EQ(text->lookColours().dimText, wxColour(106, 106, 106));
    EXPECT_EQ(text->lookColours().selectionBackground, wxColour(104, 104, 104));

    // The paragraph of the caret is drawn light, the others grey.
    text->WriteText("first");
    text->Newline();
    text->WriteText("second");
    wxRichTextDrawingContext context(&text->GetBuffer());
    auto* firstRun = text->GetBuffer().GetParagraphAtLine(0)->GetChildren().GetFirst()->GetData();
    auto* secondRun = text->GetBuffer().GetParagraphAtLine(1)->GetChildren().GetFirst()->GetData();
    EXPECT_EQ(context.GetVirtualAttributes(secondRun).GetTextColour(), wxColour(218, 217, 205));
    EXPECT_EQ(context.GetVirtualAttributes(firstRun).GetTextColour(), wxColour(106, 106, 106));
    text->SetCaretPosition(1);
    EXPECT_EQ(context.GetVirtualAttributes(firstRun).GetTextColour(), wxColour(218, 217, 205));

    text->setDarkMode(false);
    EXPECT_EQ(text->GetBackgroundColour(), wxColour(255, 255, 255));
    EXPECT_FALSE(context.HasVirtualAttributes(firstRun));
}

TEST_F(EditorTest, ExternalScrollBarDrivesTheView)
{
    ScrollBar* bar = window->textBar;
    for (int i = 0; i < 80; ++i) {
        text->WriteText(wxString::Format("line %d of a long enough text", i));
        text->Newline();
    }
    text->Update();
    text->LayoutContent();
    text->SetupScrollbars();
    bar->updateState();
    EXPECT_GT(text->virtualSize().y, text->visibleSize().y);
    EXPECT_EQ(text->virtualSize().x, -1);

    // The bar's scroll event moves the view in whole units and the bar to the view's position.
    int ppuX = 0, ppuY = 0;
    text->GetScrollPixelsPerUnit(&ppuX, &ppuY);
    ASSERT_GT(ppuY, 0);
    wxCommandEvent scrolled(wxEVT_SCROLLBAR, LvRichTextCtrl::SCROLLBAR_ID);
    scrolled.SetInt(3 * ppuY + 2);
    bar->GetEventHandler()->ProcessEvent(scrolled);
    EXPECT_EQ(text->GetViewStart().y, 3);
    EXPECT_EQ(bar->getPosition(), 3 * ppuY);

    // The view is saved and restored by text position and pixel offset.
    text->scrollTo(200);
    int offset = -1;
    const long top = text->topVisiblePosition(offset);
    ASSERT_GE(top, 0);
    text->scrollTo(0);
    text->scrollToPosition(top, offset);
    EXPECT_EQ(bar->getPosition(), 200 / ppuY * ppuY);

    // Moving the caret to the end scrolls the view there.
    text->SetFocus();
    text->MoveEnd();
    text->ShowPosition(text->GetLastPosition());
    EXPECT_GT(text->GetViewStart().y, 3);
    EXPECT_EQ(bar->getPosition(), text->GetViewStart().y * ppuY);
}

TEST_F(EditorTest, FocusMovingIntoAnotherFieldClearsTheSelectionUnlessTheFieldKeepsIt)
{
    auto* field = new LvTextCtrl(window->frame, wxID_ANY, "x");
    auto focusInto = [](wxWindow* w) {
        wxFocusEvent focus(wxEVT_SET_FOCUS, w->GetId());
        focus.SetEventObject(w);
        GlobalEventCatcher::dispatchGlobal(focus, nullptr);
    };
    text->WriteText("some words");

    text->SetSelection(0, 4);
    field->setEditorFocusFlag(false);  // like the format bar's face and size fields
    focusInto(field->getTextField());
    EXPECT_TRUE(text->HasSelection());

    field->setEditorFocusFlag(true);
    focusInto(field->getTextField());
    EXPECT_FALSE(text->HasSelection());

    text->SetSelection(0, 4);
    focusInto(comment);
    EXPECT_FALSE(text->HasSelection());

    text->SetSelection(0, 4);
    focusInto(text);
    EXPECT_TRUE(text->HasSelection());
    field->Destroy();
}

TEST_F(EditorTest, AltWheelZoomsTheWaveformAndRightClickShowsNoMenu)
{
    int zoomIn = 0, zoomOut = 0;
    editorHooks().zoomWaveform = [&](bool in) { (in ? zoomIn : zoomOut)++; };
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(text);
    wheel.m_altDown = true;
    wheel.m_wheelRotation = 120;
    text->GetEventHandler()->ProcessEvent(wheel);
    wheel.m_wheelRotation = -120;
    text->GetEventHandler()->ProcessEvent(wheel);
    wheel.m_wheelRotation = 0;
    text->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(zoomIn, 1);
    EXPECT_EQ(zoomOut, 1);
    editorHooks().zoomWaveform = nullptr;

    bool menuReached = false;
    window->frame->Bind(wxEVT_CONTEXT_MENU, [&](wxContextMenuEvent&) { menuReached = true; });
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, text->GetId());
    menu.SetEventObject(text);
    text->GetEventHandler()->ProcessEvent(menu);
    EXPECT_FALSE(menuReached);
}

namespace {

// Stands in for the transcript panel's answer to a speaker's new name: it writes the new name into
// the text, through the editor, so that the edit is an undo step.
class NameWriter : public SpeakerObserver {
public:
    explicit NameWriter(LvRichTextCtrl* editor) : editor(editor) {}
    void speakerChanged(int event, Speaker* speaker) override
    {
        if (event == 3)
            oldName = wxString::FromUTF8(speaker->name());
        if (event != 4 || editor->SuppressingUndo())
            return;
        const wxString text = editor->GetValue();
        const int at = text.Find(oldName);
        if (at == wxNOT_FOUND)
            return;
        editor->Remove(at, at + static_cast<long>(oldName.length()));
        editor->SetCaretPosition(at - 1);
        editor->WriteText(wxString::FromUTF8(speaker->name()));
        ++rewrites;
    }
    LvRichTextCtrl* editor;
    wxString oldName;
    int rewrites = 0;
};

}  // namespace

TEST_F(EditorTest, RenameSpeakerUndoesTheNameAndTheTextTogether)
{
    Speaker* speaker = SpeakerRegistry::instance().addSpeaker("Anna");
    ASSERT_NE(speaker, nullptr);
    NameWriter writer(text);
    SpeakerRegistry::instance().addObserver(&writer);
    text->WriteText("Anna: hello");

    window->processor->Submit(new RenameSpeakerCommand(speaker, "Anna", "Berta"));
    EXPECT_EQ(speaker->name(), "Berta");
    EXPECT_EQ(text->GetValue(), "Berta: hello");
    window->processor->Submit(new RenameSpeakerCommand(speaker, "Berta", "Carla"));
    EXPECT_EQ(text->GetValue(), "Carla: hello");

    window->processor->Undo();
    EXPECT_EQ(speaker->name(), "Berta");
    EXPECT_EQ(text->GetValue(), "Berta: hello");
    window->processor->Undo();
    EXPECT_EQ(speaker->name(), "Anna");
    EXPECT_EQ(text->GetValue(), "Anna: hello");
    window->processor->Redo();
    window->processor->Redo();
    EXPECT_EQ(speaker->name(), "Carla");
    EXPECT_EQ(text->GetValue(), "Carla: hello");
    // The text was rewritten once per rename, never again by undo or redo.
    EXPECT_EQ(writer.rewrites, 2);

    // One more undo takes back the typed text.
    window->processor->Undo();
    window->processor->Undo();
    window->processor->Undo();
    EXPECT_EQ(text->GetValue(), "");

    SpeakerRegistry::instance().removeObserver(&writer);
    window->processor->ClearCommands();
    SpeakerRegistry::instance().removeSpeaker(speaker);
}

TEST_F(EditorTest, SpeakerFontCommandSetsTheParagraphFlagBeforeTheFont)
{
    Speaker* speaker = SpeakerRegistry::instance().addSpeaker("Dora");
    ASSERT_NE(speaker, nullptr);
    const wxFont oldFont = speaker->font();
    prefsStore->setBool(APPLY_FONT_TO_PARA, false);
    const wxFont newFont(wxFontInfo(15).FaceName("Liberation Serif").Bold());
    window->processor->Submit(new SpeakerFontCommand(speaker, newFont, wxColour(1, 2, 3), true));
    EXPECT_TRUE(prefsStore->getBool(APPLY_FONT_TO_PARA));
    EXPECT_EQ(speaker->font().GetPointSize(), 15);
    EXPECT_EQ(speaker->fontColour(), wxColour(1, 2, 3));
    window->processor->Undo();
    EXPECT_FALSE(prefsStore->getBool(APPLY_FONT_TO_PARA));
    EXPECT_EQ(speaker->font().GetPointSize(), oldFont.GetPointSize());

    // Undo after the speaker left the list still restores its font.
    window->processor->Redo();
    EXPECT_EQ(speaker->font().GetPointSize(), 15);
    SpeakerRegistry::instance().removeSpeaker(speaker);
    window->processor->Undo();
    EXPECT_EQ(speaker->font().GetPointSize(), oldFont.GetPointSize());
    window->processor->ClearCommands();
}

// What the dark look shows on the screen after real caret moves: the caret's paragraph light, the
// others grey, without any repaint asked for by the test. The picture goes to the gallery.
TEST_F(EditorTest, DarkLookLightFollowsTheCaretOnTheScreen)
{
    for (int i = 0; i < 4; ++i) {
        text->WriteText("MMMM WWWW MMMM WWWW");
        if (i < 3)
            text->Newline();
    }
    text->setDarkMode(true);
    ASSERT_TRUE(window->focus(text));
    text->SetCaretPosition(-1);  // at the start of the first paragraph
    text->Refresh();
    drain();
    const long paragraphStart[4] = {0, 20, 40, 60};
    // The brightest pixel along the middle of a paragraph's line, as the X server shows the editor.
    auto brightest = [&](int paragraph) {
        const wxPoint from = text->ScreenToClient(window->screenPointOf(text, paragraphStart[paragraph] + 1));
        const wxPoint to = text->ScreenToClient(window->screenPointOf(text, paragraphStart[paragraph] + 17));
        const wxImage pixels = windowPixels(text);
        if (!pixels.IsOk())
            return -1;
        int best = 0;
        for (int y = std::max(0, from.y - 3); y <= std::min(pixels.GetHeight() - 1, from.y + 3); ++y)
            for (int x = std::max(0, from.x); x <= std::min(pixels.GetWidth() - 1, to.x); ++x)
                best = std::max(best, (pixels.GetRed(x, y) + pixels.GetGreen(x, y) + pixels.GetBlue(x, y)) / 3);
        return best;
    };
    // Only the light paragraph among the four, as the screen shows them once the editor has painted.
    auto onlyLight = [&](int light) {
        for (int p = 0; p < 4; ++p)
            if (p == light ? brightest(p) < 180 : brightest(p) > 130)
                return false;
        return true;
    };
    waitUntil([&] { return onlyLight(0); }, 10000, "the first paragraph is drawn light, the others grey");
    EXPECT_GE(brightest(0), 180);
    for (int p : {1, 2, 3})
        EXPECT_LE(brightest(p), 130) << p;

    key(WXK_DOWN);
    key(WXK_DOWN);
    ASSERT_GE(text->GetCaretPosition(), 39);
    waitUntil([&] { return onlyLight(2); }, 10000, "the caret's paragraph is drawn light, the others grey");
    EXPECT_GE(brightest(2), 180);
    for (int p : {0, 1, 3})
        EXPECT_LE(brightest(p), 130) << "paragraph " << p << " stayed light";
    EXPECT_TRUE(saveToGallery(windowPixels(text), "editor-dark-look"));
}

TEST_F(EditorTest, SelectionShowsTheLookColoursOnTheScreen)
{
    text->WriteText("MMMM WWWW MMMM");
    text->Newline();
    text->WriteText("WWWW MMMM WWWW");
    ASSERT_TRUE(window->focus(text));
    struct Case {
        bool dark;
        wxColour background;
    };
    const Case cases[] = {
        {true, wxColour(104, 104, 104)},
        {false, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)},
    };
    // Pixels of a colour and the brightest pixel over the middle rows of a stretch of characters.
    struct Seen {
        int matching = 0;
        int brightest = 0;
    };
    auto look = [&](long first, long last, const wxColour& colour) {
        const wxPoint from = text->ScreenToClient(window->screenPointOf(text, first));
        const wxPoint to = text->ScreenToClient(window->screenPointOf(text, last));
        const wxImage pixels = windowPixels(text);
        Seen seen;
        for (int y = from.y - 4; pixels.IsOk() && y <= from.y + 4; ++y)
            for (int x = from.x; x <= to.x; ++x) {
                const wxColour pixel = pixelAt(pixels, wxPoint(x, y));
                seen.matching += pixel == colour;
                seen.brightest = std::max(seen.brightest, (pixel.Red() + pixel.Green() + pixel.Blue()) / 3);
            }
        return seen;
    };
    for (const Case& c : cases) {
        text->setDarkMode(c.dark);
        text->SelectNone();
        text->SetCaretPosition(4);  // before the first W
        for (int i = 0; i < 4; ++i)
            key(WXK_RIGHT, wxMOD_SHIFT);
        ASSERT_EQ(text->GetStringSelection(), "WWWW") << c.dark;
        waitUntil([&] { return look(5, 8, c.background).matching > 20 && look(0, 3, c.background).matching == 0; },
                  10000, "the selection is drawn in the look's colour");
        EXPECT_GT(look(5, 8, c.background).matching, 20) << "dark " << c.dark;
        EXPECT_EQ(look(0, 3, c.background).matching, 0) << "dark " << c.dark;
        if (c.dark) {
            EXPECT_GE(look(5, 8, c.background).brightest, 190);
            EXPECT_TRUE(saveToGallery(windowPixels(text), "editor-dark-selection"));
        }
    }
}

// The caret as the X server shows it: light on the dark look, black on the light one, and blinking.
TEST_F(EditorTest, CaretIsDrawnInTheLookColourAndBlinks)
{
    text->WriteText("MM      ");  // the caret stands at the end, clear of the letters
    ASSERT_TRUE(window->focus(text));
    struct Case {
        bool dark;
        wxColour caret;
        wxColour background;
    };
    const Case cases[] = {
        {true, wxColour(218, 217, 205), wxColour(60, 60, 60)},
        {false, wxColour(0, 0, 0), wxColour(255, 255, 255)},
    };
    wxCaret* caret = text->GetCaret();
    ASSERT_NE(caret, nullptr);
    // Read again and again while the loop waits: one pixel, so that the reading leaves the loop time to
    // paint.
    auto caretPixel = [&] {
        const wxPoint middle = caret->GetPosition() + wxPoint(caret->GetSize().x / 2, caret->GetSize().y / 2);
        const wxImage pixel = windowPixels(text, wxRect(middle, wxSize(1, 1)));
        return pixel.IsOk() ? pixelAt(pixel, wxPoint(0, 0)) : wxColour();
    };
    for (const Case& c : cases) {
        text->setDarkMode(c.dark);
        key(WXK_HOME);
        key(WXK_END);
        ASSERT_EQ(text->GetCaretPosition(), text->GetLastPosition() - 1);
        // The caret blinks on the toolkit's timer: it shows in its colour, then blinks out.
        EXPECT_TRUE(waitUntil([&] { return caretPixel() == c.caret; }, 10000, "the caret is drawn in the look's colour"))
            << "dark " << c.dark << ", seen " << caretPixel().GetAsString(wxC2S_CSS_SYNTAX);
        EXPECT_TRUE(waitUntil([&] { return caretPixel() == c.background; }, 10000, "the caret blinks out"))
            << "dark " << c.dark;
    }
}

TEST_F(EditorTest, FormatBarSizeAndStyleDisplay)
{
    TextCtrls* bar = window->formatBar;
    bar->setFont(wxFont(wxFontInfo(14).FaceName("Liberation Serif").Bold().Italic()));
    EXPECT_TRUE(bar->isBold());
    EXPECT_TRUE(bar->isItalic());
    EXPECT_EQ(bar->sizeText(), "14");
    // A typed size outside 1..90 gives way to the list's current choice.
    for (const char* refused : {"95", "0", "abc", ""}) {
        bar->chooseSize(refused);
        EXPECT_EQ(bar->getFont().GetPointSize(), 14) << refused;
        EXPECT_EQ(bar->sizeText(), "14");
    }
    bar->chooseSize("16");
    EXPECT_EQ(bar->getFont().GetPointSize(), 16);

    // A style shows only what it defines.
    wxRichTextAttr partial;
    partial.SetFontWeight(wxFONTWEIGHT_BOLD);
    bar->showStyle(partial);
    EXPECT_TRUE(bar->isBold());
    EXPECT_FALSE(bar->isItalic());
    EXPECT_EQ(bar->faceName(), "");
    EXPECT_EQ(bar->sizeText(), "");
    EXPECT_FALSE(bar->getColour().IsOk());

    // Sizes in the bar are without the zoom; a size chosen there is applied with it.
    ASSERT_TRUE(window->focus(text));
    text->setZoomDelta(4);
    text->WriteText("abc");
    text->SetStyle(wxRichTextRange(0, 3), [] {
        wxRichTextAttr a;
        a.SetFontPointSize(16);
        return a;
    }());
    text->SetSelection(0, 3);
    text->updateFormatControls();
    EXPECT_EQ(bar->sizeText(), "12");
    bar->chooseSize("10");
    EXPECT_TRUE(waitUntil([&] { return styleAt(text, 1).GetFontSize() == 14; }, 10000,
                          "the size chosen in the bar is applied with the zoom"));
}

TEST_F(EditorTest, PastedRichTextTakesTheCurrentZoom)
{
    // Rich text travels over the clipboard in the library's XML form (the transcript panel installs
    // that handler with the file handlers).
    if (!wxRichTextBuffer::FindHandler(wxRICHTEXT_TYPE_XML))
        wxRichTextBuffer::AddHandler(new wxRichTextXMLHandler);
    ASSERT_TRUE(window->focus(comment));
    wxRichTextAttr sized;
    sized.SetFontPointSize(12);
    comment->WriteText("sized");
    comment->SetStyle(wxRichTextRange(0, 5), sized);
    comment->SelectAll();
    comment->Copy();
    drain();

    ASSERT_TRUE(window->focus(text));
    text->setZoomDelta(4);
    text->WriteText("ab");
    text->SetSelection(0, 1);
    text->Paste();
    // Rich content goes in at the caret and keeps the selected text.
    EXPECT_EQ(text->GetValue(), "asizedb");
    EXPECT_EQ(styleAt(text, 3).GetFontSize(), 16);
}

TEST_F(EditorTest, EditorsKeepTheirCaretThroughTheDarkLook)
{
    ASSERT_TRUE(window->focus(text));
    text->WriteText("text");
    wxCaret* caret = text->GetCaret();
    ASSERT_NE(caret, nullptr);
    const wxSize size = caret->GetSize();
    text->setDarkMode(true);
    EXPECT_EQ(text->GetCaret(), caret);
    EXPECT_EQ(text->GetCaret()->GetSize(), size);
    text->setDarkMode(false);
    EXPECT_EQ(text->GetCaret(), caret);
    EXPECT_NE(comment->GetCaret(), nullptr);
}
