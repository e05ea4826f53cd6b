// What the transcript panel shows while the caret moves and while the text is laid out: the caret is
// drawn where it stands and nowhere else; the caret object is one the toolkit's control can take for
// its own; a size that keeps the width lays nothing out, a new width lays out the view at once and the
// rest in the background; keys typed into a 3-hour transcript while it is laid out land at the caret;
// Enter is drawn in one repaint.
#include <wx/caret.h>

#include "testsupport/Driver.h"
#include "transcript/CaretPainter.h"
#include "transcript/tests/PanelTestSupport.h"

using namespace paneltest;
namespace drv = velloro::test;

namespace {

// Holds the caret's blinking still while it lives: a caret shown after a move stays shown, so that two
// pictures of the editor taken a moment apart agree on it.
class StillCaret {
public:
    StillCaret() : blink_(wxCaret::GetBlinkTime()) { wxCaret::SetBlinkTime(600000); }
    ~StillCaret() { wxCaret::SetBlinkTime(blink_); }

private:
    int blink_;
};

// The pixels of the editor that differ from what a repaint of its whole view shows, and the first of
// them.
int unlikeAWholeRepaint(wxWindow* editor, wxPoint& first)
{
    // What waits for its repaint is drawn first: the comparison is of what the program draws.
    drv::drain();
    editor->Update();
    const wxImage shown = drv::windowPixels(editor);
    editor->Refresh();
    editor->Update();
    drv::drain();
    const wxImage whole = drv::windowPixels(editor);
    if (!shown.IsOk() || !whole.IsOk() || shown.GetSize() != whole.GetSize()) {
        ADD_FAILURE() << "the editor's pixels could not be read";
        return -1;
    }
    int differing = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
            if (drv::pixelAt(shown, wxPoint(x, y)) != drv::pixelAt(whole, wxPoint(x, y)) && differing++ == 0)
                first = wxPoint(x, y);
    return differing;
}

// The place and size of every paragraph and line, to compare two layouts.
std::vector<wxRect> layoutOf(TextPanel* panel)
{
    std::vector<wxRect> rects;
    for (auto node = panel->GetBuffer().GetChildren().GetFirst(); node; node = node->GetNext()) {
        const auto* paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        rects.push_back(paragraph->GetRect());
        for (const wxRichTextLine* line : paragraph->GetLines())
            rects.push_back(line->GetRect());
    }
    return rects;
}

size_t linesOf(wxRichTextObject* paragraph) { return static_cast<wxRichTextParagraph*>(paragraph)->GetLines().size(); }

class EditorView : public PanelFixture {
protected:
    // Paragraphs of one short line each.
    void writeLines(int count)
    {
        panel->Freeze();
        for (int line = 1; line <= count; ++line) {
            if (line > 1)
                panel->Newline();
            panel->WriteText(wxString::Format("Line %d has a few words", line));
        }
        panel->Thaw();
        panel->LayoutContent();
    }
    // Where a click puts the caret at the end of a paragraph (client coordinates).
    wxPoint endOfParagraph(int index)
    {
        auto* paragraph = panel->GetBuffer().GetChildren().Item(static_cast<size_t>(index))->GetData();
        wxRect rect;
        panel->GetCaretPositionForIndex(paragraph->GetRange().GetEnd() - 1, rect);
        return panel->GetPhysicalPoint(wxPoint(rect.x + 12, rect.y + rect.height / 2));
    }
};

}  // namespace

TEST_F(EditorView, ACaretMovedByClicksAndArrowsIsDrawnWhereItIsAndNowhereElse)
{
    const StillCaret still;
    writeLines(8);
    ASSERT_TRUE(drv::focus(panel));
    wxPoint first;
    for (int paragraph : {4, 2, 0}) {
        drv::click(panel, endOfParagraph(paragraph));
        const long end = panel->GetBuffer().GetChildren().Item(static_cast<size_t>(paragraph))->GetData()->GetRange().GetEnd();
        ASSERT_EQ(panel->GetCaretPosition(), end - 1) << "the click at the end of paragraph " << paragraph;
    }
    EXPECT_EQ(unlikeAWholeRepaint(panel, first), 0) << "after clicks, first at " << first.x << "," << first.y;
    for (int i = 0; i < 5; ++i)
        drv::key(WXK_DOWN);
    for (int i = 0; i < 5; ++i)
        drv::key(WXK_UP);
    EXPECT_EQ(panel->GetCaretPosition(), panel->GetBuffer().GetChildren().GetFirst()->GetData()->GetRange().GetEnd() - 1);
    EXPECT_EQ(unlikeAWholeRepaint(panel, first), 0) << "after arrows, first at " << first.x << "," << first.y;
}

// The toolkit's control marks its caret to be placed again after a scroll and acts on the mark when
// idle, reading and writing the field of its own caret class: that field is the caret's own here.
TEST_F(EditorView, TheToolkitMarksAndPlacesTheCaretOnItsOwnField)
{
    auto* caret = dynamic_cast<PaintedCaret*>(panel->GetCaret());
    ASSERT_NE(caret, nullptr);
    writeLines(40);
    ASSERT_TRUE(drv::focus(panel));
    drv::drain();
    ASSERT_FALSE(caret->waitsForPlacing());
    wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
    scroll.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(scroll);
    EXPECT_TRUE(caret->waitsForPlacing());
    drv::drain();
    EXPECT_FALSE(caret->waitsForPlacing());
    EXPECT_TRUE(caret->IsVisible());
}

TEST_F(EditorView, ASizeThatKeepsTheWidthLaysNothingOutAndANewWidthLaysOutTheViewFirst)
{
    const std::string text = threeHourText(true);
    panel->GetBuffer().AddParagraphs(wxString::FromUTF8(text.substr(0, text.size() - 1)));
    panel->GetBuffer().Invalidate(wxRICHTEXT_ALL);
    panel->LayoutContent();
    drv::waitUntil([&] { return !panel->isLayoutPending(); }, 60000, "the text was laid out");
    drv::drain();

    // Taller and shorter: the text keeps its width, nothing is laid out.
    const long before = panel->layoutCount();
    const wxSize size = panel->GetSize();
    for (int dy : {-80, 80}) {
        panel->SetSize(wxSize(size.x, size.y + dy));
        drv::waitUntil([&] { return panel->GetSize().y == size.y + dy; }, 10000, "the panel took its new height");
        drv::drain();
    }
    EXPECT_EQ(panel->layoutCount(), before) << "a size of the same width laid the text out";

    // Narrower: the view at once, the rest in the background.
    wxRichTextObject* last = panel->GetBuffer().GetChildren().GetLast()->GetData();
    const size_t lastLines = linesOf(last);
    panel->SetSize(wxSize(size.x - 400, size.y));
    ASSERT_EQ(panel->GetSize().x, size.x - 400) << "the size is taken at once";
    EXPECT_TRUE(panel->isLayoutPending());
    // (The first paragraph is the empty one of the new panel.)
    wxRichTextObject* top = panel->GetBuffer().GetChildren().Item(1)->GetData();
    EXPECT_GT(linesOf(top), size_t(1)) << "the view was not laid out for the new width at once; client "
                                       << panel->GetClientSize().x << " view " << panel->GetViewStart().y
                                       << " layouts " << panel->layoutCount() - before << " top width "
                                       << top->GetCachedSize().x;
    EXPECT_EQ(linesOf(last), lastLines) << "the end of the text was laid out at once";
    drv::waitUntil([&] { return !panel->isLayoutPending(); }, 60000, "the rest was laid out in the background");
    EXPECT_GT(linesOf(last), lastLines);
    // Laid out in slices, the text stands where one layout of all of it puts it.
    const std::vector<wxRect> inSlices = layoutOf(panel);
    panel->GetBuffer().Invalidate(wxRICHTEXT_ALL);
    panel->LayoutContent();
    EXPECT_EQ(layoutOf(panel), inSlices);
}

// Keys typed while the text is laid out (after opening it, and after the window got narrower with the
// caret at the end) land where the caret is, and none is lost.
TEST_F(EditorView, KeysTypedIntoAThreeHourTranscriptWhileItIsLaidOutLandAtTheCaret)
{
    velloro::test::TempDir dir;
    const std::string path = dir.file("three-hours.txt");
    const std::string text = threeHourText(true);
    ASSERT_TRUE(velloro::test::writeFile(path, text));
    wxString expected = wxString::FromUTF8(text);
    expected.RemoveLast();  // the text's last line end is no paragraph of its own
    ASSERT_TRUE(drv::focus(panel));
    int keys = 0, whilePending = 0;
    panel->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) {
        ++keys;
        whilePending += panel->isLayoutPending() ? 1 : 0;
        e.Skip();
    });
    ASSERT_TRUE(panel->loadTranscript(path));
    ASSERT_TRUE(panel->isLayoutPending());
    drv::type("Yes, ");
    EXPECT_EQ(panel->GetRange(0, 5), "Yes, ");
    EXPECT_EQ(panel->GetCaretPosition(), 4);

    drv::key(WXK_END, wxMOD_CONTROL);
    drv::drain();
    const long end = panel->GetLastPosition();
    const wxSize size = panel->GetSize();
    panel->SetSize(wxSize(size.x - 400, size.y));
    ASSERT_TRUE(panel->isLayoutPending());
    drv::type(" and the last words");
    drv::key(WXK_RETURN, wxMOD_ALT);  // a new paragraph alone, without stamps
    drv::type("more");
    drv::waitUntil([&] { return !panel->isLayoutPending(); }, 60000, "the text was laid out");
    const wxString value = panel->GetValue();
    const wxString wanted = "Yes, " + expected + " and the last words\nmore";
    size_t at = 0;
    while (at < value.length() && at < wanted.length() && value[at] == wanted[at])
        ++at;
    EXPECT_EQ(value.length(), wanted.length());
    EXPECT_EQ(at, wanted.length()) << "differs from " << at << ": \"" << value.Mid(at >= 20 ? at - 20 : 0, 60)
                                   << "\" instead of \"" << wanted.Mid(at >= 20 ? at - 20 : 0, 60) << "\"";
    EXPECT_EQ(panel->GetCaretPosition(), panel->GetLastPosition() - 1);
    EXPECT_EQ(panel->GetLastPosition(), end + 24);
    EXPECT_GE(whilePending, 2) << keys << " keys";
}

// Enter at the end of a long text reaches the screen in one repaint.
TEST_F(EditorView, EnterAtTheEndOfALongTextIsDrawnInOneRepaint)
{
    const std::string text = threeHourText(true);
    panel->GetBuffer().AddParagraphs(wxString::FromUTF8(text.substr(0, 400 * 140)));
    panel->GetBuffer().Invalidate(wxRICHTEXT_ALL);
    panel->LayoutContent();
    ASSERT_TRUE(drv::focus(panel));
    drv::key(WXK_END, wxMOD_CONTROL);
    drv::type("x");
    int paints = 0;
    panel->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    });
    panel->Update();
    for (int i = 0; i < 3; ++i) {
        const long before = panel->GetLastPosition();
        paints = 0;
        drv::key(WXK_RETURN);
        ASSERT_GT(panel->GetLastPosition(), before);
        // Whatever the key and what it left for later asked to be drawn.
        for (int round = 0; round < 3; ++round) {
            drv::drain();
            panel->Update();
        }
        EXPECT_EQ(paints, 1) << "Enter " << i;
    }
}
