// The main window's editor as a typist uses it: the program started as it starts (the stores, the
// event filter, a transcript from the command line), the caret moved by clicks and arrow keys, through
// a text longer than the window, words typed, the transcript saved and the window closed.
//
// It also runs under valgrind (app_editor_memcheck, label memcheck): the toolkit's rich-text control
// reads and writes fields of its window's caret when the program is idle and on every scroll, as if it
// were the caret class it makes itself; every access must land in what the program owns.
#include "app/AppEventFilter.h"
#include "app/tests/MainWindowTestSupport.h"
#include "app/CommandLine.h"
#include "app/LvApp.h"
#include "app/MainFrame.h"

#include "core/Stores.h"
#include "core/UserMessages.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextPanel.h"
#include "widgets/dialogs/MessageDlg.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/richtext/richtextbuffer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace drv = velloro::test;
using velloro::test::TempDir;
using velloro::test::readFile;
using velloro::test::writeFile;

namespace {

// Generous bounds: under valgrind the program runs some twenty to fifty times slower.
constexpr int kBoundMs = 240000;

constexpr int kParagraphs = 60;

// Under valgrind a step takes minutes: each one is reported as it is reached, with the time since the
// test began, so that a run that ends at ctest's limit shows where it stood and how fast it went.
class Steps {
public:
    void reached(const char* what) const
    {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count();
        std::fprintf(stderr, "[EditorAtWork %7.1f s] %s\n", seconds, what);
    }

private:
    std::chrono::steady_clock::time_point begin_ = std::chrono::steady_clock::now();
};

// A transcript of kParagraphs short paragraphs, "Line 1 has a few words" and so on, as RTF.
std::string linesRtf()
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
    for (int line = 1; line <= kParagraphs; ++line)
        rtf += "Line " + std::to_string(line) + " has a few words" + (line < kParagraphs ? "\\par\n" : "");
    return rtf + "}";
}

class EditorAtWork : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        ::mkdir((data.path() + "/velloro").c_str(), 0700);
        writeFile(data.path() + "/velloro/prefs.pref", "LANGUAGE=en\r\n");
        MessageDlg::installAsUserMessages();
        wxEvtHandler::AddFilter(&filter);
    }

    void TearDown() override
    {
        if (frame && !frame->IsBeingDeleted()) {
            frame->transcript()->GetBuffer().Modify(false);
            drv::destroyAndWait(frame);
        }
        if (started)
            LvApp::shutDown();
        mainwindowtest::forgetTheProgramsState(filter);
    }

    // The paragraph (counted from 0) that holds the caret, which stands after the position it names.
    int caretParagraph() const
    {
        wxRichTextParagraphLayoutBox& buffer = frame->transcript()->GetBuffer();
        wxRichTextParagraph* paragraph = buffer.GetParagraphAtPosition(frame->transcript()->GetCaretPosition() + 1);
        return paragraph ? buffer.GetChildren().IndexOf(paragraph) : -1;
    }

    // A point inside the editor at the end of a paragraph's text (client coordinates).
    wxPoint endOfParagraph(int index) const
    {
        TextPanel* text = frame->transcript();
        auto* paragraph = text->GetBuffer().GetChildren().Item(static_cast<size_t>(index))->GetData();
        wxRect rect;
        text->GetCaretPositionForIndex(paragraph->GetRange().GetEnd() - 1, rect);
        return text->GetPhysicalPoint(wxPoint(rect.x + 12, rect.y + rect.height / 2));
    }

    TempDir data;
    AppEventFilter filter;
    MainFrame* frame = nullptr;
    bool started = false;
    Steps steps;
};

}  // namespace

TEST_F(EditorAtWork, ClicksArrowsScrollingTypingSavingAndClosing)
{
    const std::string path = data.file("lines.rtf");
    ASSERT_TRUE(writeFile(path, linesRtf()));
    StartOptions options;
    options.transcript = wxString::FromUTF8(path);
    frame = LvApp::startUp(options, [this](MainFrame* made) { filter.setMainWindow(made); });
    started = true;
    ASSERT_NE(frame, nullptr);
    steps.reached("the program is started");
    TextPanel* text = frame->transcript();
    ASSERT_TRUE(drv::waitUntil([&] { return frame->IsShownOnScreen(); }, kBoundMs, "the main window shows"));
    ASSERT_TRUE(drv::waitUntil([&] { return text->GetBuffer().GetChildCount() >= size_t(kParagraphs); }, kBoundMs,
                               "the transcript is in the editor"));
    ASSERT_TRUE(drv::focus(text, kBoundMs));
    steps.reached("the transcript shows and has the keyboard");

    // Clicks at the ends of lines 5, 3 and 1.
    for (int paragraph : {4, 2, 0}) {
        drv::click(text, endOfParagraph(paragraph));
        EXPECT_EQ(caretParagraph(), paragraph) << "the click at the end of line " << paragraph + 1;
    }
    steps.reached("clicked at the ends of three lines");
    // Down and up by lines, to the end of the text (the view scrolls) and back to the start.
    for (int i = 0; i < 5; ++i)
        drv::key(WXK_DOWN);
    EXPECT_EQ(caretParagraph(), 5);
    drv::key(WXK_END, wxMOD_CONTROL);
    EXPECT_EQ(caretParagraph(), kParagraphs - 1);
    EXPECT_GT(text->GetViewStart().y, 0) << "the view did not follow the caret to the end";
    for (int i = 0; i < 3; ++i)
        drv::key(WXK_UP);
    EXPECT_EQ(caretParagraph(), kParagraphs - 4);
    drv::key(WXK_PAGEUP);
    drv::key(WXK_HOME, wxMOD_CONTROL);
    EXPECT_EQ(text->GetCaretPosition(), -1);
    EXPECT_EQ(text->GetViewStart().y, 0);

    steps.reached("moved by lines and pages, to the end and back");
    // Words typed at the end of line 2 and at the very end.
    drv::click(text, endOfParagraph(1));
    EXPECT_EQ(caretParagraph(), 1);
    drv::type(" and more");
    drv::key(WXK_END, wxMOD_CONTROL);
    drv::type(" The end");
    const wxString typed = text->GetValue();
    EXPECT_NE(typed.Find("Line 2 has a few words and more\n"), wxNOT_FOUND) << typed;
    EXPECT_TRUE(typed.EndsWith("Line 60 has a few words The end")) << typed;

    steps.reached("typed");
    // Saved with the keys, then the window closed as the user closes it.
    drv::key('S', wxMOD_CONTROL);
    ASSERT_TRUE(drv::waitUntil([&] { return !text->GetBuffer().IsModified(); }, kBoundMs, "the transcript is saved"));
    const std::string saved = readFile(path);
    EXPECT_NE(saved.find("and more"), std::string::npos) << saved;
    EXPECT_NE(saved.find("The end"), std::string::npos) << saved;
    steps.reached("saved");
    EXPECT_TRUE(frame->Close());
    ASSERT_TRUE(drv::waitUntil([&] { return !wxTheApp->IsScheduledForDestruction(frame); }, kBoundMs,
                               "the main window is gone"));
    steps.reached("closed");
    frame = nullptr;
    LvApp::shutDown();
    started = false;
}
