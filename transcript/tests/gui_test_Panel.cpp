// The transcript panel under a real event loop: the Enter sequence with stamps and speakers, the
// speaker history and renames, soft tabs and the static page width, template recognition with its
// questions, zoom steps as undoable commands, clearing, follow playback and the margin.
#include <functional>

#include <wx/image.h>
#include <wx/popupwin.h>
#include <wx/settings.h>

#include "testsupport/BuildPlaces.h"
#include "transcript/ParTimeManager.h"
#include "transcript/Speaker.h"
#include "transcript/tests/PanelTestSupport.h"
#include "widgets/LvAutoToolTip.h"

using namespace paneltest;

namespace {

class PanelTest : public PanelFixture {
protected:
    // Puts a text into the panel as a loaded transcript would be, the caret at its end.
    void setText(const wxString& text)
    {
        panel->SetValue(text);
        panel->SetInsertionPointEnd();
        drain();
    }
    Speaker* speaker(const char* name, int r, int g, int b)
    {
        Speaker* s = SpeakerRegistry::instance().addSpeaker(name);
        s->setColour(r, g, b);
        return s;
    }
};

// A picture of a top-level window and the colours in it at client points of one of its children.
struct Shot {
    wxImage image;
    wxWindow* top;
    std::string pixel(wxWindow* window, const wxPoint& client) const
    {
        const wxPoint p = window->ClientToScreen(client) - top->GetScreenPosition();
        if (!image.IsOk() || p.x < 0 || p.y < 0 || p.x >= image.GetWidth() || p.y >= image.GetHeight())
            return "outside";
        return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y))
            .GetAsString(wxC2S_CSS_SYNTAX)
            .utf8_string();
    }
};

std::string rgb(const wxColour& c) { return c.GetAsString(wxC2S_CSS_SYNTAX).utf8_string(); }

}  // namespace

TEST_F(PanelTest, EnterClosesTheParagraphAndOpensTheNextSpeakersInOneUndoStep)
{
    speaker("A", 200, 0, 0);
    speaker("B", 0, 0, 200);
    ASSERT_TRUE(window->focus());
    type("A: Hello");
    ASSERT_EQ(panel->GetValue(), "A: Hello");
    panel->setMediaTime(62300);
    panel->setTextChanged(false);
    key(WXK_RETURN);
    EXPECT_EQ(panel->GetValue(), "A: Hello #00:01:02-3#\n\nB ");
    EXPECT_TRUE(panel->isTextChanged());
    // The stamp keeps the stamp font and colour, the name the speaker's.
    wxRichTextAttr stamp;
    panel->GetStyle(10, stamp);
    EXPECT_EQ(stamp.GetTextColour(), wxColour(0, 0, 255));
    // B's paragraph ends with the next speaker: A again.
    type("Yes");
    key(WXK_RETURN);
    EXPECT_TRUE(panel->GetValue().EndsWith("B Yes #00:01:02-3#\n\nA ")) << panel->GetValue();
    panel->Undo();
    panel->Undo();
    panel->Undo();
    panel->Undo();
    EXPECT_EQ(panel->GetValue(), "A: Hello #00:01:02-3#\n\nB ");
    panel->Undo();
    EXPECT_EQ(panel->GetValue(), "A: Hello");
}

TEST_F(PanelTest, EnterFollowsTheParagraphSettingsAndModifiers)
{
    struct Case {
        const char* name;
        int modifiers;
        const char* paraEnd;
        const char* newline;
        const char* paraStart;
        bool speakers;
        const char* expected;
    } cases[] = {
        {"defaults", wxMOD_NONE, "1", "1", "0", true, "A: Hello #00:01:02-3#\n\nB "},
        {"no end stamp", wxMOD_NONE, "0", "1", "0", true, "A: Hello\n\nB "},
        {"start stamp", wxMOD_NONE, "1", "0", "1", true, "A: Hello #00:01:02-3#\nB #00:01:02-3# "},
        {"no speakers", wxMOD_NONE, "1", "1", "0", false, "A: Hello #00:01:02-3#\n\n"},
        {"Alt", wxMOD_ALT, "1", "1", "0", true, "A: Hello\n"},
    };
    for (const Case& c : cases) {
        clearSpeakers();
        if (c.speakers) {
            speaker("A", 200, 0, 0);
            speaker("B", 0, 0, 200);
        }
        stores->prefs.setString(TIMESTAMP_ON_PARAEND, c.paraEnd);
        stores->prefs.setString(NEWLINE_ON_PARAEND, c.newline);
        stores->prefs.setString(TIMESTAMP_ON_PARASTART, c.paraStart);
        setText("A: Hello");
        panel->setMediaTime(62300);
        ASSERT_TRUE(window->focus());
        key(WXK_RETURN, c.modifiers);
        EXPECT_EQ(panel->GetValue(), wxString(c.expected)) << c.name;
        panel->Undo();
        EXPECT_EQ(panel->GetValue(), "A: Hello") << c.name;
    }
    // Shift+Enter is the control's own line break: no stamp, no speaker, but the text changed.
    speaker("A", 200, 0, 0);
    setText("A: Hello");
    panel->setTextChanged(false);
    key(WXK_RETURN, wxMOD_SHIFT);
    EXPECT_FALSE(panel->GetValue().Contains("#")) << panel->GetValue();
    EXPECT_NE(panel->GetValue(), "A: Hello");
    EXPECT_TRUE(panel->isTextChanged());
}

TEST_F(PanelTest, SpeakerHistoryFollowsTheTextAndRenamesReachIt)
{
    Speaker* ann = speaker("Ann", 10, 20, 30);
    Speaker* anna = speaker("Anna", 40, 50, 60);
    Speaker* al = speaker("Al", 70, 80, 90);
    setText("intro\nAnna: one\n\nplain\nmore\nAl: two\nAlfred said\nAnn, three");
    panel->scanSpeakers();
    SpeakerRegistry& registry = SpeakerRegistry::instance();
    // Empty paragraphs are not counted; the longer of two matching names wins.
    EXPECT_EQ(registry.speakerForLine(1), nullptr);
    EXPECT_EQ(registry.speakerForLine(2), anna);
    EXPECT_EQ(registry.speakerForLine(4), anna);
    EXPECT_EQ(registry.speakerForLine(5), al);
    EXPECT_EQ(registry.speakerForLine(7), ann);

    // A rename rewrites the paragraphs of the speaker's history only, keeping their style.
    wxRichTextAttr bold;
    bold.SetFontWeight(wxFONTWEIGHT_BOLD);
    const long alAt = panel->GetValue().Find("Al: two");
    panel->SetStyle(alAt, alAt + 2, bold);
    al->setName("Bo");
    EXPECT_EQ(panel->GetValue(), "intro\nAnna: one\n\nplain\nmore\nBo: two\nAlfred said\nAnn, three");
    wxRichTextAttr renamed;
    panel->GetStyle(alAt, renamed);
    EXPECT_EQ(renamed.GetFontWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(registry.speakerForLine(5), al);
    EXPECT_TRUE(panel->isTextChanged());

    // A new font of the speaker restyles its names.
    anna->setFont(wxFont(wxFontInfo(12).FaceName("Liberation Serif").Italic()), wxColour(0, 128, 0));
    wxRichTextAttr annaStyle;
    panel->GetStyle(panel->GetValue().Find("Anna") + 1, annaStyle);
    EXPECT_EQ(annaStyle.GetTextColour(), wxColour(0, 128, 0));
    EXPECT_EQ(annaStyle.GetFontStyle(), wxFONTSTYLE_ITALIC);
}

// After an Enter the history is read again from the first paragraph changed since it was last read
// only; whatever the user did before, it is the history of the whole text.
TEST_F(PanelTest, SpeakerHistoryAfterEnterIsTheWholeTextsHistory)
{
    speaker("A", 200, 0, 0);
    speaker("B", 0, 0, 200);
    SpeakerRegistry& registry = SpeakerRegistry::instance();
    auto history = [&] {
        std::vector<std::vector<int>> lines;
        for (Speaker* s : registry.speakers())
            lines.push_back(registry.linesOf(s));
        return lines;
    };
    auto toEnd = [] { key(WXK_END, wxMOD_CONTROL); };
    struct Case {
        const char* name;
        std::function<void()> edit;
    } cases[] = {
        {"nothing", [] {}},
        {"a name typed at the start of an earlier line",
         [&] {
             key(WXK_HOME, wxMOD_CONTROL);
             key(WXK_DOWN);
             type("B: ");
             toEnd();
         }},
        {"a line removed",
         [&] {
             key(WXK_HOME, wxMOD_CONTROL);
             key(WXK_DOWN, wxMOD_SHIFT);
             key(WXK_DELETE);
             toEnd();
         }},
        {"an Enter taken back",
         [&] {
             key(WXK_RETURN);
             panel->Undo();
             toEnd();
         }},
        {"a speaker added", [&] { speaker("C", 0, 150, 0); }},
    };
    for (const Case& c : cases) {
        setText("A: one\nC: said\nB: two\nthree");
        panel->scanSpeakers();
        ASSERT_TRUE(window->focus());
        c.edit();
        type(" end");
        key(WXK_RETURN);
        type("more");
        key(WXK_RETURN);
        const auto afterEnter = history();
        EXPECT_GE(registry.linesOf(registry.speakers()[0]).size(), 1u) << c.name;
        panel->scanSpeakers();
        EXPECT_EQ(afterEnter, history()) << c.name << ": " << panel->GetValue();
    }
}

TEST_F(PanelTest, SoftTabsFillTheStaticPageLine)
{
    panel->setStaticWidthMode(true);
    drain();
    ASSERT_TRUE(window->focus());
    struct Case {
        int length;
        int spaces;
    } cases[] = {{10, 2}, {12, 4}, {58, 2}, {59, 3}, {61, 1}};
    for (const Case& c : cases) {
        setText(wxString('x', c.length));
        panel->LayoutContent();
        ASSERT_TRUE(window->focus());
        key(WXK_TAB, c.length % 2 ? wxMOD_SHIFT : wxMOD_NONE);
        EXPECT_EQ(panel->GetValue(), wxString('x', c.length) + wxString(' ', c.spaces)) << c.length;
    }
}

TEST_F(PanelTest, StaticPageWidthTurnsTabsIntoSpacesAndLeavingRestoresTheView)
{
    struct Case {
        wxString text;
        wxString expected;
    } cases[] = {
        {"\tA", "    A"},
        {wxString('x', 61) + "\t", wxString('x', 61) + " "},
        {wxString('x', 30) + "\n" + wxString('y', 33) + "\tz", wxString('x', 30) + "\n" + wxString('y', 33) + "  z"},
        {"a\tb\tc", "a   b   c"},
    };
    for (const Case& c : cases) {
        setText(c.text);
        panel->setStaticWidthMode(true);
        EXPECT_EQ(panel->GetValue(), c.expected);
        panel->setStaticWidthMode(false);
    }

    panel->submitZoom(8);
    panel->clearContent();
    panel->setStaticWidthMode(true);
    EXPECT_TRUE(panel->isStaticWidthMode());
    EXPECT_FALSE(panel->isBufferModified());
    EXPECT_GT(panel->GetBuffer().GetAttributes().GetTextBoxAttr().GetMargins().GetRight().GetValue(), 10);
    // User zoom is off while the page is fitted.
    const int fitted = panel->getZoomDelta();
    panel->zoomIn();
    EXPECT_EQ(panel->getZoomDelta(), fitted);
    panel->setStaticWidthMode(false);
    EXPECT_FALSE(panel->isBufferModified());
    EXPECT_EQ(panel->getZoomDelta(), 8);
    const wxTextAttrDimensions& margins = panel->GetBuffer().GetAttributes().GetTextBoxAttr().GetMargins();
    EXPECT_EQ(margins.GetLeft().GetValue(), 50);
    EXPECT_EQ(margins.GetRight().GetValue(), 10);
}

TEST_F(PanelTest, TemplateRecognitionAsksOnlyWhenItHasSomethingToOffer)
{
    auto stamps = [](const char* stamp, int n) {
        wxString text;
        for (int i = 0; i < n; ++i)
            text += wxString::Format("line %d %s\n", i, stamp);
        return text;
    };
    struct Case {
        wxString text;
        int answer;
        int boxes;
        const char* says;
        const char* templateAfter;
    } cases[] = {
        {stamps("#00:01:02-3#", 10), MessageDlg::ID_YES, 0, "", "#HH:MM:SS-m#"},
        {stamps("12:34", 9), MessageDlg::ID_OK, 1, "No meaningful", "#HH:MM:SS-m#"},
        {stamps("12:34", 10), MessageDlg::ID_NO, 1, "MM:SS", "#HH:MM:SS-m#"},
        {stamps("12:34", 10), MessageDlg::ID_YES, 1, "MM:SS", "MM:SS"},
        {"no stamps here", MessageDlg::ID_YES, 0, "", "#HH:MM:SS-m#"},
    };
    for (const Case& c : cases) {
        stores->prefs.setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
        setText(c.text);
        DialogAnswer answer(c.answer);
        panel->recognizeTimestampFormat();  // a box is answered before the call returns
        drain();
        EXPECT_EQ(answer.shown(), c.boxes) << c.says;
        EXPECT_TRUE(answer.text().Contains(c.says)) << answer.text();
        EXPECT_EQ(stores->prefs.getString(TIMESTAMP_FORMAT), c.templateAfter) << c.says;
        EXPECT_FALSE(hasModalWindow());
    }
}

TEST_F(PanelTest, ZoomStepsAreUndoableCommandsAndTheStepIsStored)
{
    setText("Some words");
    auto size = [&] {
        wxRichTextAttr style;
        panel->GetStyle(1, style);
        return style.GetFontSize();
    };
    ASSERT_EQ(size(), 12);
    panel->zoomIn();
    EXPECT_EQ(panel->getZoomDelta(), 4);
    EXPECT_EQ(panel->hintTip()->getText(), "Zoom 1");
    panel->zoomIn();
    EXPECT_EQ(panel->getZoomDelta(), 8);
    EXPECT_EQ(size(), 20);
    EXPECT_EQ(stores->prefs.getString(TEXTZOOMLEVEL), "2");
    panel->Undo();
    EXPECT_EQ(panel->hintTip()->getText(), "Zoom 1");
    panel->Undo();
    EXPECT_EQ(panel->getZoomDelta(), 0);
    EXPECT_EQ(size(), 12);
    EXPECT_EQ(panel->GetValue(), "Some words");
    panel->Redo();
    EXPECT_EQ(panel->getZoomDelta(), 4);

    // The default-zoom key (a real key) goes back to step 0 in one command.
    ASSERT_TRUE(window->focus());
    key('0', wxMOD_CONTROL);
    EXPECT_EQ(panel->getZoomDelta(), 0);
    panel->zoomOut();
    panel->zoomOut();
    EXPECT_EQ(panel->getZoomDelta(), -2);
    panel->zoomOut();
    EXPECT_EQ(panel->getZoomDelta(), -2);
    EXPECT_EQ(size(), 10);

    // A step stored from outside zooms as one command; a step that does not exist to the lowest delta.
    stores->prefs.setString(TEXTZOOMLEVEL, "3");
    EXPECT_EQ(panel->getZoomDelta(), 12);
    panel->Undo();
    EXPECT_EQ(panel->getZoomDelta(), -2);
    stores->prefs.setString(TEXTZOOMLEVEL, "9");
    EXPECT_EQ(panel->getZoomDelta(), -2);
    EXPECT_EQ(panel->nearestZoomStep(1), 0);
    EXPECT_EQ(panel->nearestZoomStep(2), 1);
}

TEST_F(PanelTest, ClearingKeepsTheZoomAndLeavesNothingToUndo)
{
    setText("Some words");
    panel->submitZoom(12);
    panel->clearContent();
    EXPECT_EQ(panel->GetValue(), "");
    EXPECT_EQ(panel->getZoomDelta(), 12);
    EXPECT_EQ(stores->prefs.getString(TEXTZOOMLEVEL), "3");
    EXPECT_FALSE(window->processor->CanUndo());
    ASSERT_TRUE(window->focus());
    type("x");
    wxRichTextAttr style;
    panel->GetStyle(0, style);
    EXPECT_EQ(style.GetFontSize(), 24);
}

TEST_F(PanelTest, FollowPlaybackMarksTheLineOfTheCurrentTimeAndScrollsToIt)
{
    wxString text;
    for (int p = 0; p < 80; ++p)
        text += wxString::Format("#00:%02d:%02d-0# paragraph %d with a few words in it\n", p / 6, (p % 6) * 10, p);
    text += "#00:13:20-0#";
    setText(text);
    panel->SetCaretPosition(-1);
    panel->ShowPosition(0);
    ParTimeManager::instance()->analyse(panel->GetValue().utf8_string(), -1);

    // Off: only the media time changes.
    panel->setMediaTime(605000);
    EXPECT_EQ(panel->getMediaTime(), 605000);
    EXPECT_EQ(panel->playbackMarkStart(), 0);

    panel->setSynchro(true);
    panel->setMediaTime(605000);  // paragraph 60
    const long paragraph60 = panel->GetValue().Find("#00:10:00-0# paragraph 60");
    EXPECT_GE(panel->playbackMarkStart(), paragraph60);
    EXPECT_LT(panel->playbackMarkStart(), paragraph60 + 45);
    EXPECT_GT(panel->playbackMarkEnd(), panel->playbackMarkStart());
    drain();
    EXPECT_LE(panel->GetFirstVisiblePosition(), panel->playbackMarkStart());
    wxRect mark;
    panel->GetCaretPositionForIndex(panel->playbackMarkStart(), mark);
    const wxPoint onScreen = panel->GetPhysicalPoint(mark.GetTopLeft());
    EXPECT_GE(onScreen.y, 0);
    EXPECT_LT(onScreen.y, panel->GetClientSize().y);

    // A time past the last paragraph leaves the mark; a time range in synchro mode writes nothing.
    const long start = panel->playbackMarkStart();
    panel->setMediaTime(3600000);
    EXPECT_EQ(panel->playbackMarkStart(), start);
    const wxString before = panel->GetValue();
    panel->insertTimeArea(1000, 2000);
    panel->insertDuration(1000, 2000);
    EXPECT_EQ(panel->GetValue(), before);
    EXPECT_TRUE(panel->stopSynchro());
    EXPECT_FALSE(panel->isSynchro());
}

TEST_F(PanelTest, FileFiltersAndMediaFileName)
{
    EXPECT_EQ(panel->fileWildcard(),
              "Rich Text Format  (*.rtf)|*.rtf|Plain text (*.txt)|*.txt|SubRip Text (*.srt)|*.srt|XML (*.xml)|*.xml");
    ASSERT_EQ(panel->fileFilters().size(), 4u);
    EXPECT_EQ(panel->fileFilters()[1].second, "txt");
    panel->setMediaFileName("/home/anna/rec/interview one.mp3");
    EXPECT_EQ(panel->mediaFileName(), "interview one.mp3");
    panel->setMediaFileName("plain.wav");
    EXPECT_EQ(panel->mediaFileName(), "plain.wav");
}

// The margin as the user sees it: light and dark look, written to the gallery with pixel checks of the
// bands, a speaker bar, the play mark and a name selected with the keyboard.
TEST_F(PanelTest, MarginGallery)
{
    wxInitAllImageHandlers();
    window->frame->SetSize(760, 420);
    Speaker* maria = speaker("Maria", 200, 40, 40);
    speaker("Tom", 40, 120, 200);
    setText("Maria: So we started in March, right after the move. #00:00:08-2#\n\n"
            "Tom: Yes, and the first weeks were hard, nobody knew where anything was. #00:00:19-5#\n\n"
            "Maria: We had no heating at all. #00:00:24-0#\nThe neighbours helped us. #00:00:29-1#\n\n"
            "Tom: They did. #00:00:31-0#\n");
    panel->scanSpeakers();
    ParTimeManager::instance()->analyse(panel->GetValue().utf8_string(), 60000);
    panel->SetCaretPosition(-1);
    panel->ShowPosition(0);
    panel->setSynchro(true);
    panel->setMediaTime(12000);
    ASSERT_GT(panel->playbackMarkEnd(), 0);
    const long secondSpeech = panel->GetValue().Find("Tom: Yes");
    ASSERT_TRUE(window->focus());
    for (int i = 0; i < 5; ++i)
        key(WXK_RIGHT, wxMOD_SHIFT);
    ASSERT_EQ(panel->GetStringSelection(), "Maria");

    for (const bool dark : {false, true}) {
        panel->setDarkMode(dark);
        drain();
        const std::string name = dark ? "transcript-panel-dark" : "transcript-panel-light";
        ASSERT_TRUE(capturePng(window->frame, velloro::test::galleryDir("transcript"), name));
        const Shot shot{wxImage(wxString(velloro::test::galleryDir("transcript")) + "/" + name + ".png",
            wxBITMAP_TYPE_PNG), window->frame};
        auto screenPixel = [&](wxWindow* w, const wxPoint& p) { return shot.pixel(w, p); };
        const std::string band = rgb(dark ? wxColour(60, 60, 60) : wxColour(237, 237, 237));
        EXPECT_EQ(screenPixel(panel, wxPoint(20, panel->GetClientSize().y - 3)), band);
        const wxRichTextParagraph* firstParagraph = panel->GetBuffer().GetParagraphAtPosition(0);
        const wxRect first(0, firstParagraph->GetPosition().y, 10, firstParagraph->GetCachedSize().y / 2);
        EXPECT_EQ(screenPixel(panel, panel->GetPhysicalPoint(wxPoint(2, first.y + 2))), rgb(maria->colour()));
        wxRect mark;
        panel->GetCaretPositionForIndex(panel->playbackMarkStart(), mark);
        const std::string markColour = rgb(dark ? wxColour(80, 80, 80) : wxColour(226, 236, 249));
        EXPECT_EQ(screenPixel(panel, panel->GetPhysicalPoint(wxPoint(45, mark.y + mark.height / 2))), markColour);
        // A number stands left of the first paragraph and none beside the empty second one.
        const wxRichTextParagraph* emptyParagraph = panel->GetBuffer().GetParagraphAtPosition(secondSpeech - 1);
        const wxRect empty(0, emptyParagraph->GetPosition().y, 10, emptyParagraph->GetCachedSize().y);
        int numberPixels = 0, emptyPixels = 0;
        for (int x = 14; x < 38; ++x) {
            for (int dy = 0; dy < first.height; ++dy) {
                if (screenPixel(panel, panel->GetPhysicalPoint(wxPoint(x, first.y + dy))) != band)
                    ++numberPixels;
            }
        }
        for (int x = 14; x < 38; ++x)
            if (screenPixel(panel, panel->GetPhysicalPoint(wxPoint(x, empty.y + empty.height / 2))) != band)
                ++emptyPixels;
        EXPECT_GT(numberPixels, 3);
        EXPECT_EQ(emptyPixels, 0);
        // The selected name stands on the look's selection colour.
        const std::string selection =
            rgb(dark ? wxColour(104, 104, 104) : wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
        wxRect nameStart, nameEnd;
        panel->GetCaretPositionForIndex(-1, nameStart);
        panel->GetCaretPositionForIndex(4, nameEnd);
        int selectionPixels = 0;
        for (int x = nameStart.x + 1; x < nameEnd.x - 1; ++x)
            for (int dy = -4; dy <= 4; ++dy)
                if (screenPixel(panel, panel->GetPhysicalPoint(wxPoint(x, nameStart.y + nameStart.height / 2 + dy)))
                    == selection)
                    ++selectionPixels;
        EXPECT_GT(selectionPixels, 20) << name;
    }
    panel->setDarkMode(false);
}

TEST_F(PanelTest, TheStaticPageIsFittedOnceTheSizeSettlesAndARightClickKeepsTheLayout)
{
    setText("A line of text in the fixed page, long enough to see where it wraps on the page.");
    panel->setStaticWidthMode(true);
    drain();
    auto rightMargin = [&] {
        return panel->GetBuffer().GetAttributes().GetTextBoxAttr().GetMargins().GetRight().GetValue();
    };
    const int wide = rightMargin();
    const int wideDelta = panel->getZoomDelta();
    // A drag: several sizes in a row, each served as it comes; the page is not fitted while the size
    // still changes. (The page is fitted a short time after the last size, on the toolkit's clock: a
    // step served more slowly than that would end the drag early.)
    for (int width : {700, 650, 600, 560}) {
        window->frame->SetSize(width, 460);
        drain();
    }
    EXPECT_EQ(rightMargin(), wide);
    EXPECT_EQ(panel->getZoomDelta(), wideDelta);
    ASSERT_TRUE(waitUntil([&] { return panel->getZoomDelta() != wideDelta || rightMargin() != wide; }, 10000,
                          "the page is fitted to the new size once it has settled"));
    const int fittedDelta = panel->getZoomDelta();
    EXPECT_LT(fittedDelta, wideDelta);

    // A real right click over the text leaves the laid-out text as it is.
    panel->LayoutContent();
    ASSERT_EQ(panel->GetBuffer().GetInvalidRange(), wxRICHTEXT_NONE);
    velloro::test::click(panel, wxPoint(200, 20), 3);
    EXPECT_EQ(panel->GetBuffer().GetInvalidRange(), wxRICHTEXT_NONE);
}

namespace {
// Types at the bottom of a long text so that the view scrolls by a line at a time, then counts the
// pixels of the panel (outside its caret and outside `hidden`, the panel's part under another window)
// that differ from what a repaint of the whole view shows.
int pixelsUnlikeAWholeRepaint(TextPanel* panel, const wxRect& hidden, wxPoint& first)
{
    panel->Freeze();
    for (int line = 1; line <= 60; ++line) {
        panel->WriteText(wxString::Format("Line %d of a text that is longer than the view", line));
        panel->Newline();
    }
    panel->Thaw();
    key(WXK_END, wxMOD_CONTROL);
    const int topBefore = panel->GetViewStart().y;
    for (int i = 0; i < 4; ++i) {
        type("more words, at the end");
        key(WXK_RETURN);
    }
    type("and the last ones");
    EXPECT_GT(panel->GetViewStart().y, topBefore) << "the view did not scroll";
    // What waits for its repaint is drawn first: the comparison is of what the program draws.
    drain();
    panel->Update();
    const wxImage shown = velloro::test::windowPixels(panel);
    panel->Refresh();
    panel->Update();
    drain();
    const wxImage whole = velloro::test::windowPixels(panel);
    if (!shown.IsOk() || !whole.IsOk() || shown.GetSize() != whole.GetSize()) {
        ADD_FAILURE() << "the panel's pixels could not be read";
        return -1;
    }
    // The caret blinks: its place is left out.
    wxRect caret(panel->GetCaret()->GetPosition(), panel->GetCaret()->GetSize());
    caret.Inflate(2);
    int differing = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x) {
            if (caret.Contains(x, y) || hidden.Contains(x, y))
                continue;
            if (shown.GetRed(x, y) != whole.GetRed(x, y) || shown.GetGreen(x, y) != whole.GetGreen(x, y)
                || shown.GetBlue(x, y) != whole.GetBlue(x, y)) {
                if (differing++ == 0)
                    first = wxPoint(x, y);
            }
        }
    return differing;
}
}  // namespace

// Keys at the bottom of a long text scroll the view by moving what it shows and draw only what they
// changed and what came into view: the screen then shows what a repaint of the whole view shows, also
// where a pop-up window covers part of the text (what moves out from under it is drawn anew).
TEST_F(PanelTest, KeysAtTheBottomOfTheViewShowWhatTheWholeViewShows)
{
    // Separators take the path of an autotext expansion (here one that finds no mnemonic).
    const auto savedHook = editorHooks().replaceMnemonic;
    editorHooks().replaceMnemonic = [](LvRichTextCtrl&) {};
    ASSERT_TRUE(window->focus());
    for (const bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "a pop-up over the text" : "nothing over the text");
        panel->SetValue("");
        std::unique_ptr<wxPopupWindow, void (*)(wxPopupWindow*)> cover(nullptr,
                                                                       [](wxPopupWindow* w) { w->Destroy(); });
        wxRect hidden;
        if (covered) {
            // A pop-up window (a hint, a list) over a band across the lower half of the text; the
            // keys still go to the text.
            const wxSize size = panel->GetClientSize();
            hidden = wxRect(0, size.y / 2, size.x, size.y / 4);
            cover.reset(new wxPopupWindow(wxGetTopLevelParent(panel)));
            cover->SetBackgroundColour(*wxRED);
            cover->SetSize(wxRect(panel->ClientToScreen(hidden.GetPosition()), hidden.GetSize()));
            cover->Show();
            ASSERT_TRUE(waitUntil([&] { return velloro::test::isMapped(cover.get()); }, 10000,
                                  "the pop-up over the text is on the screen"));
            drain();
            ASSERT_EQ(wxWindow::FindFocus(), panel);
            hidden.Inflate(0, 2);
        }
        wxPoint first(-1, -1);
        EXPECT_EQ(pixelsUnlikeAWholeRepaint(panel, hidden, first), 0) << "first at " << first.x << "," << first.y;
    }
    editorHooks().replaceMnemonic = savedHook;
}
