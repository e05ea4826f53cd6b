// A long transcript in the panel, driven as a user does: opened from a real file, the window takes keys
// (typed and moving) while the rest of the text is still being laid out, and the background layout ends
// exactly where the toolkit's own would; the layout asks the X server nothing per paragraph; a file
// beyond the size limit is refused at once with the message; Ctrl + wheel zooms by the modifiers of the
// wheel event, also when Ctrl is released before the event is handled.
#include <filesystem>
#include <fstream>

#include "transcript/formats/TranscriptHandlers.h"
#include "transcript/tests/PanelTestSupport.h"

using namespace paneltest;

namespace {

class LongTranscript : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSpeakers();
        registerTranscriptFormats();
        stores = std::make_unique<PanelStores>();
        stores->translations.setString("ERROR_TRANSCRIPT_TOO_LARGE",
                                       "The transcript could not be opened: the file is larger than 8 MB.");
        window = std::make_unique<PanelWindow>();
        panel = window->panel;
    }
    void TearDown() override
    {
        window.reset();
        wxRichTextBuffer::CleanUpHandlers();
        transcriptFileHooks() = TranscriptFileHooks();
        clearSpeakers();
        stores.reset();
    }
    std::string writeThreeHours()
    {
        const std::string path = dir.file("three-hours.txt");
        EXPECT_TRUE(velloro::test::writeFile(path, threeHourText(false)));
        return path;
    }
    // The place and size of every paragraph and line, to compare two layouts.
    std::vector<wxRect> layoutOf()
    {
        std::vector<wxRect> rects;
        for (auto node = panel->GetBuffer().GetChildren().GetFirst(); node; node = node->GetNext()) {
            auto* paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph);
            rects.push_back(paragraph->GetRect());
            for (const wxRichTextLine* line : paragraph->GetLines())
                rects.push_back(line->GetRect());
        }
        return rects;
    }

    velloro::test::TempDir dir;
    std::unique_ptr<PanelStores> stores;
    std::unique_ptr<PanelWindow> window;
    TextPanel* panel = nullptr;
};

}  // namespace

// From Xlib and GDK's X11 part, whose headers' macros clash with the test framework's names.
extern "C" {
struct _XDisplay;
unsigned long XNextRequest(struct _XDisplay* display);
struct _XDisplay* gdk_x11_display_get_xdisplay(GdkDisplay* display);
}

namespace {

// Number of requests the program has sent to the X server so far.
unsigned long xRequests() { return XNextRequest(gdk_x11_display_get_xdisplay(gdk_display_get_default())); }

}  // namespace

TEST_F(LongTranscript, KeysTypedWhileTheRestIsLaidOutLandAtTheCaret)
{
    const std::string path = writeThreeHours();
    ASSERT_TRUE(window->focus());
    bool pendingAtFirstKey = false;
    int keys = 0;
    panel->Bind(wxEVT_CHAR, [&](wxKeyEvent& e) {
        if (keys++ == 0)
            pendingAtFirstKey = panel->isLayoutPending();
        e.Skip();
    });
    ASSERT_TRUE(panel->loadTranscript(path));
    ASSERT_EQ(wxWindow::FindFocus(), panel);
    EXPECT_TRUE(panel->isLayoutPending()) << "the whole text was laid out before the window took keys";
    type("Yes, ");
    EXPECT_EQ(panel->GetRange(0, 5), "Yes, ") << panel->GetRange(0, 20);
    EXPECT_TRUE(pendingAtFirstKey);
    ASSERT_TRUE(waitUntil([&] { return !panel->isLayoutPending(); }, 60000, "the rest of the text is laid out"));
    wxString expected = wxString::FromUTF8(threeHourText(false));
    expected.RemoveLast();  // the text's last line end is no paragraph of its own
    EXPECT_EQ(panel->GetValue(), "Yes, " + expected);
    EXPECT_EQ(panel->GetCaretPosition(), 4);

    // Laid out in slices, the text stands where one layout of all of it puts it.
    const std::vector<wxRect> inSlices = layoutOf();
    const int height = panel->GetBuffer().GetCachedSize().y;
    panel->GetBuffer().Invalidate(wxRICHTEXT_ALL);
    panel->LayoutContent();
    EXPECT_EQ(layoutOf(), inSlices);
    EXPECT_EQ(panel->GetBuffer().GetCachedSize().y, height);
    EXPECT_GT(height, 20000);
}

TEST_F(LongTranscript, MovingToTheEndWhileTheRestIsLaidOutShowsTheEnd)
{
    const std::string path = writeThreeHours();
    ASSERT_TRUE(window->focus());
    ASSERT_TRUE(panel->loadTranscript(path));
    ASSERT_TRUE(panel->isLayoutPending());
    key(WXK_END, wxMOD_CONTROL);
    key(WXK_PAGEUP);
    type("!");
    ASSERT_EQ(panel->GetValue().Freq('!'), 1);
    // Typed a page above the end, in the text's last screen, and drawn there.
    const long at = panel->GetValue().Find('!');
    EXPECT_GT(at, static_cast<long>(panel->GetValue().length()) - 3000);
    wxRect caret;
    ASSERT_TRUE(panel->GetCaretPositionForIndex(panel->GetCaretPosition(), caret));
    const wxPoint shown = panel->GetPhysicalPoint(caret.GetPosition());
    EXPECT_GE(shown.y, 0);
    EXPECT_LT(shown.y, panel->GetClientSize().y);
}

TEST_F(LongTranscript, LayoutAndPaintAskTheXServerNothingPerParagraph)
{
    wxString text;
    for (int p = 0; p < 400; ++p)
        text += wxString::Format("Paragraph %d with a few words to lay out on a line or two\n", p);
    panel->GetBuffer().AddParagraphs(text);
    panel->GetBuffer().Invalidate(wxRICHTEXT_ALL);
    panel->LayoutContent();
    panel->Update();
    for (int round = 0; round < 2; ++round) {
        const unsigned long before = xRequests();
        panel->GetBuffer().Invalidate(wxRICHTEXT_ALL);
        panel->LayoutContent();
        panel->Refresh();
        panel->Update();
        EXPECT_LT(xRequests() - before, 100u) << "round " << round;
        // After the window moved (perhaps to another screen) the resolution is asked again, once.
        const wxPoint moved = window->frame->GetPosition() + wxPoint(5, 5);
        window->frame->Move(moved);
        waitUntil([&] { return window->frame->GetScreenPosition() == moved; }, 10000, "the window has moved");
        drain();
    }
}

TEST_F(LongTranscript, AFileBeyondTheLimitIsRefusedAtOnceWithTheMessage)
{
    panel->WriteText("Kept as it was");
    const std::string big = dir.file("huge.txt");
    {
        std::ofstream out(big);
        out << "a line\n";
    }
    // A sparse file: the size is what counts, and nothing of it is read.
    std::filesystem::resize_file(big, TextPanel::largestTranscriptBytes + 1);
    DialogAnswer answer(MessageDlg::ID_OK);
    EXPECT_FALSE(panel->loadTranscript(big));
    EXPECT_EQ(answer.shown(), 1);
    EXPECT_EQ(answer.text(), "The transcript could not be opened: the file is larger than 8 MB.");
    EXPECT_TRUE(panel->refusedAsTooLarge());
    EXPECT_EQ(panel->GetValue(), "Kept as it was");

    // Up to the limit a file opens.
    std::filesystem::resize_file(big, 7);
    EXPECT_TRUE(panel->loadTranscript(big));
    EXPECT_FALSE(panel->refusedAsTooLarge());
    EXPECT_EQ(panel->GetValue(), "a line");
}

TEST_F(LongTranscript, CtrlWheelZoomsEvenWhenCtrlIsUpBeforeTheWheelIsHandled)
{
    CatcherFilter filter;
    wxString text;
    for (int p = 0; p < 200; ++p)
        text += wxString::Format("Paragraph %d\n", p);
    panel->GetBuffer().AddParagraphs(text);
    panel->GetBuffer().Invalidate(wxRICHTEXT_ALL);
    panel->LayoutContent();
    panel->SetupScrollbars();
    ASSERT_TRUE(window->focus());
    velloro::test::moveTo(panel);
    const int delta = panel->getZoomDelta();
    const int position = window->bar->getPosition();
    // Ctrl down, the wheel turned towards the screen, Ctrl up, all before the program looks at them: the
    // program reads them as a user's hand did them during a stall.
    ASSERT_EQ(wxExecute("xdotool keydown ctrl click 4 keyup ctrl", wxEXEC_SYNC | wxEXEC_NOEVENTS), 0);
    EXPECT_TRUE(waitUntil([&] { return panel->getZoomDelta() != delta; }, 10000, "Ctrl and the wheel zoom the text"));
    EXPECT_EQ(panel->getZoomDelta(), panel->zoomDeltaOf(panel->zoomStepOf(delta) + 1));
    EXPECT_EQ(window->bar->getPosition(), position);
    // Without Ctrl the same wheel scrolls and leaves the zoom alone.
    const int zoomed = panel->getZoomDelta();
    ASSERT_EQ(wxExecute("xdotool click 5", wxEXEC_SYNC | wxEXEC_NOEVENTS), 0);
    EXPECT_TRUE(waitUntil([&] { return window->bar->getPosition() > position; }, 10000, "the wheel scrolls the text"));
    EXPECT_EQ(panel->getZoomDelta(), zoomed);
}
