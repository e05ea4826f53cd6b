// Typing into a long transcript while the program is still at work on it: opened from the command line,
// the 3-hour transcript is laid out in the background, and every change is handed to the text-to-time
// analysis. Keys typed meanwhile, through the X server and the program's event filter, land where the
// caret is, one after the other, and none is lost.
#include "app/AppEventFilter.h"
#include "app/CommandLine.h"
#include "app/LvApp.h"
#include "app/MainFrame.h"
#include "app/tests/MainWindowTestSupport.h"
#include "core/SharedConstants.h"
#include "core/UserMessages.h"
#include "player/Player.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/ParTimeManager.h"
#include "transcript/TextPanel.h"
#include "widgets/dialogs/MessageDlg.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

using velloro::test::TempDir;
using velloro::test::waitUntil;
using velloro::test::writeFile;
namespace drv = velloro::test;

namespace {

// 2,000 paragraphs, two speakers taking turns, a stamp in each and a second one in every other one.
std::string threeHours()
{
    std::string text;
    for (int p = 0; p < 2000; ++p) {
        const int s = p * 54 / 10;
        char line[240];
        std::snprintf(line, sizeof line,
                      "%s #%02d:%02d:%02d-0# so we talked about the plan for the next weeks%s and what everybody "
                      "would need to do\n",
                      p % 2 ? "Interviewer:" : "Maria Lopez:", s / 3600, s / 60 % 60, s % 60, p % 2 ? "" : " #00:00:01-5#");
        text += line;
    }
    return text;
}

class TypingWhileBusy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        lv::player::Player::setNullOutput(true);
        MessageDlg::installAsUserMessages();
        wxEvtHandler::AddFilter(&filter);
    }

    void TearDown() override
    {
        if (frame) {
            frame->transcript()->GetBuffer().Modify(false);
            frame->comment()->GetBuffer().Modify(false);
            drv::destroyAndWait(frame);
            LvApp::shutDown();
        }
        mainwindowtest::forgetTheProgramsState(filter);
    }

    // Starts the program with the transcript, as `velloro -T file` does; returns once the window shows.
    void start(const std::string& transcript)
    {
        const std::string folder = data.path() + "/velloro";
        ::mkdir(folder.c_str(), 0700);
        // The template of the file's stamps is the one in use: no question comes.
        const wxString prefs = wxString("LANGUAGE=en\r\nLAST_VERSION=") + APP_VERSION + "\r\nNEWS_HINT_VERSION=" +
                               APP_VERSION + "\r\nTIMESTAMP_FORMAT=#HH:MM:SS-m#\r\n";
        ASSERT_TRUE(writeFile(folder + "/prefs.pref", prefs.utf8_string()));
        StartOptions options;
        options.transcript = wxString::FromUTF8(transcript);
        frame = LvApp::startUp(options, [this](MainFrame* made) { filter.setMainWindow(made); });
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(waitUntil([&] { return drv::isMapped(frame); }, 20000, "the main window shows"));
    }

    // Sends the key of each character and checks, key by key, that it went in where the caret stood.
    void typeAtCaret(TextPanel* text, const wxString& keys, wxString& expected, const std::string& where)
    {
        for (const wxChar c : keys) {
            const long at = text->GetInsertionPoint();
            expected.insert(static_cast<size_t>(at), 1, c);
            drv::type(wxString(c));
            ASSERT_TRUE(waitUntil([&] { return text->GetLastPosition() == static_cast<long>(expected.length()); }, 10000,
                                  where + ": the key '" + wxString(c).utf8_string() + "' arrives"));
            ASSERT_EQ(text->GetInsertionPoint(), at + 1) << where << ": the caret follows the key '" << wxString(c);
        }
    }

    TempDir data;
    AppEventFilter filter;
    MainFrame* frame = nullptr;
};

TEST_F(TypingWhileBusy, KeysLandAtTheCaretWhileTheTranscriptIsLaidOutAndAnalysed)
{
    const std::string path = data.path() + "/three-hours.txt";
    ASSERT_TRUE(writeFile(path, threeHours()));
    start(path);
    if (HasFatalFailure())
        return;
    TextPanel* text = frame->transcript();
    ASSERT_TRUE(waitUntil([&] { return text->GetNumberOfLines() >= 2000; }, 30000, "the transcript is loaded"));
    ASSERT_TRUE(drv::focus(text));
    wxString expected = text->GetValue();
    ASSERT_TRUE(expected.StartsWith("Maria Lopez:"));

    // While the text is still laid out in the background: keys at the start of the text.
    EXPECT_TRUE(text->isLayoutPending()) << "the layout was done before the first key: the test shows nothing";
    typeAtCaret(text, "Hello ", expected, "at the start while laid out");
    EXPECT_EQ(text->GetValue(), expected);

    // In the middle of the text, where the layout may not have come yet, with the analysis asked for
    // after every key: it runs while the next keys come.
    const size_t middle = expected.find("plan", expected.length() / 2);
    ASSERT_NE(middle, wxString::npos);
    text->SetInsertionPoint(static_cast<long>(middle));
    for (const wxString word : {"the ", "new ", "words "}) {
        typeAtCaret(text, word, expected, "in the middle");
        wxQueueEvent(frame, new wxCommandEvent(EVT_TIME_ANALYSIS_DUE, 0));
    }
    EXPECT_EQ(text->GetValue(), expected);

    // At the end, with Enter (stamp and next speaker) and the analysis after each line.
    drv::key(WXK_END, wxMOD_CONTROL);
    ASSERT_EQ(text->GetInsertionPoint(), text->GetLastPosition());
    for (int line = 0; line < 3; ++line) {
        typeAtCaret(text, "and so on", expected, "at the end");
        wxQueueEvent(frame, new wxCommandEvent(EVT_TIME_ANALYSIS_DUE, 0));
        const long before = text->GetLastPosition();
        drv::key(WXK_RETURN);
        ASSERT_TRUE(waitUntil([&] { return text->GetLastPosition() > before; }, 10000, "Enter arrives"));
        expected = text->GetValue();
        ASSERT_TRUE(expected.StartsWith("Hello Maria Lopez:"));
    }
    ASSERT_TRUE(ParTimeManager::instance()->waitUntilCurrent(60000));
    drv::drain();
    // The last analysis read the text as it is now.
    EXPECT_TRUE(text->GetValue().Contains("the the new words plan for")) << "the keys in the middle";
    EXPECT_TRUE(text->GetValue().Contains("and so on")) << "the keys at the end";
    EXPECT_EQ(text->textForAnalysis(), text->GetValue().utf8_string());
}

}  // namespace
