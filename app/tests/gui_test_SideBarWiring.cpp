// The side bar in the real program: its speakers page, built after the window's first paint, lists the
// speakers that came before it (the two defaults of a fresh start, a transcript opened from the command
// line) with their keys; the preferences key opens the bar without taking the typist's keyboard, and
// takes it into the bar when the bar is open; the bar's close button gives it back to the editor.
#include "app/AppEventFilter.h"
#include "app/CommandLine.h"
#include "app/LvApp.h"
#include "app/MainFrame.h"
#include "app/tests/MainWindowTestSupport.h"

#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "options/HidingBar.h"
#include "options/KeyPicker.h"
#include "options/SpeakerOptPanel.h"
#include "options/SpeakerRow.h"
#include "player/Player.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/Speaker.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextPanel.h"
#include "widgets/BitmapButton.h"
#include "widgets/LvButton.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/MessageDlg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/base64.h>

#include <string>
#include <vector>

using namespace velloro::test;

namespace {

class SideBarWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        ::mkdir((data.path() + "/velloro").c_str(), 0700);
        writeFile(data.path() + "/velloro/prefs.pref", "LANGUAGE=en\r\n");
        lv::player::Player::setNullOutput(true);
        MessageDlg::installAsUserMessages();
        wxEvtHandler::AddFilter(&filter);
    }

    void TearDown() override
    {
        if (frame) {
            frame->transcript()->GetBuffer().Modify(false);
            frame->comment()->GetBuffer().Modify(false);
            destroyAndWait(frame);
            LvApp::shutDown();
        }
        mainwindowtest::forgetTheProgramsState(filter);
    }

    void start(const StartOptions& options = StartOptions())
    {
        frame = LvApp::startUp(options, [this](MainFrame* made) { filter.setMainWindow(made); });
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(waitUntil([&] { return isMapped(frame); }, 20000, "the main window comes up"));
        ASSERT_TRUE(waitUntil([&] { return frame->sideBar()->pagesBuilt(); }, 30000, "the side bar's pages are built"));
    }

    // The speakers page's rows: the registry's speakers in its order, each with its own Alt+letter.
    void expectRowsForEverySpeaker()
    {
        const std::vector<Speaker*> listed = SpeakerRegistry::instance().speakers();
        SpeakerOptPanel* page = frame->sideBar()->speakerPage();
        ASSERT_EQ(page->rows().size(), listed.size());
        for (size_t i = 0; i < listed.size(); ++i) {
            SpeakerCtrl* row = page->rows()[i];
            EXPECT_EQ(row->speaker(), listed[i]) << i;
            EXPECT_EQ(row->nameField()->getValue(), wxString::FromUTF8(listed[i]->name())) << i;
            EXPECT_EQ(hotkeyStore->getString(listed[i]->hotkeyPrefKey()),
                      wxString::Format("ALT+%d", 'A' + static_cast<int>(i))) << i;
            EXPECT_EQ(row->keyPicker()->textCtrl()->GetValue(), "ALT+" + wxString(static_cast<char>('A' + i))) << i;
        }
    }

    TempDir data;
    AppEventFilter filter;
    MainFrame* frame = nullptr;
};

TEST_F(SideBarWiringTest, AFreshStartListsTheDefaultSpeakersWithTheirKeys)
{
    start();
    ASSERT_EQ(SpeakerRegistry::instance().speakers().size(), 2u);
    EXPECT_EQ(SpeakerRegistry::instance().speakers()[0]->name(), "I:");
    EXPECT_EQ(SpeakerRegistry::instance().speakers()[1]->name(), "B:");
    expectRowsForEverySpeaker();
}

TEST_F(SideBarWiringTest, ATranscriptOpenedAtTheStartListsItsFourSpeakersToo)
{
    const std::string list = "Anna:=#C83232\nBen:=#3264C8\nCleo:=#32C864\nDan:=#C8C832\n";
    const std::string path = data.path() + "/four.rtf";
    ASSERT_TRUE(writeFile(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}{\\info{\\doccomm #SPEAKER_LIST_START#" +
                                    wxBase64Encode(list.data(), list.size()).ToStdString() +
                                    "\n#SPEAKER_LIST_END#\\'0A \\'0D}}\\f0 Anna: Hello.\\par Ben: Hi.\\par Cleo: Yes."
                                    "\\par Dan: No.}"));
    StartOptions options;
    options.transcript = wxString::FromUTF8(path);
    start(options);
    std::vector<std::string> names;
    for (Speaker* speaker : SpeakerRegistry::instance().speakers())
        names.push_back(speaker->name());
    EXPECT_EQ(names, (std::vector<std::string>{"I:", "B:", "Anna:", "Ben:", "Cleo:", "Dan:"}));
    expectRowsForEverySpeaker();
}

// Alt+P opens the bar and the typing goes on in the transcript; Alt+P with the bar open takes the
// keyboard into it; closing the bar, by its close button or by the tool bar's preferences button, gives
// the keyboard back and the typing lands in the transcript.
TEST_F(SideBarWiringTest, ThePreferencesKeyAndTheCloseButtonLeaveTheTypistsWordsInTheEditor)
{
    start();
    HidingBar* bar = frame->sideBar();
    LvRichTextCtrl* transcript = frame->transcript();
    ASSERT_FALSE(bar->IsShown());
    ASSERT_TRUE(focus(transcript));
    const wxString turnTaking = prefsStore->getString(SPEAKERCHANGE);
    struct Closer {
        const char* name;
        wxWindow* button;
    };
    const Closer closers[] = {{"the bar's close button", bar->closeButton()},
                              {"the preferences button", frame->button(MainFrame::PREFERENCES_BUTTON)}};
    wxString typed;
    for (const Closer& c : closers) {
        SCOPED_TRACE(c.name);
        key('P', wxMOD_ALT);
        ASSERT_TRUE(waitUntil([&] { return isMapped(bar); }, 10000, "Alt+P opens the side bar"));
        EXPECT_TRUE(hasFocusIn(transcript));
        type(" one two");
        typed += " one two";
        EXPECT_TRUE(transcript->GetValue().EndsWith(typed)) << transcript->GetValue();
        EXPECT_EQ(prefsStore->getString(SPEAKERCHANGE), turnTaking);

        key('P', wxMOD_ALT);
        EXPECT_TRUE(hasFocusIn(bar->speakerPage()->speakerChangeBox()));
        click(c.button);
        EXPECT_FALSE(bar->IsShown());
        EXPECT_TRUE(hasFocusIn(transcript));
        type(" three four");
        typed += " three four";
        EXPECT_TRUE(transcript->GetValue().EndsWith(typed)) << transcript->GetValue();
        EXPECT_EQ(prefsStore->getString(SPEAKERCHANGE), turnTaking);
    }
}

// The start's work after the window shows (the menus, the search bar, the side bar's pages) runs in
// pieces with the keys served between them: a typist who starts at once finds every key in the
// transcript, in the order typed, wherever the pieces fall between the keys.
TEST_F(SideBarWiringTest, KeysTypedWhileTheStartFinishesItsWorkLandInTheTranscript)
{
    frame = LvApp::startUp(StartOptions(), [this](MainFrame* made) { filter.setMainWindow(made); });
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(waitUntil([&] { return isMapped(frame); }, 20000, "the main window comes up"));
    TextPanel* transcript = frame->transcript();
    ASSERT_TRUE(focus(transcript));
    const wxString words = "the quick brown fox jumps over the lazy dog ";
    wxString typed;
    for (size_t i = 0; !frame->sideBar()->pagesBuilt() || !frame->hasSearchBar(); ++i) {
        ASSERT_LT(i, 3000u) << "the start's work did not finish while the typist typed";
        type(words.Mid(i % words.size(), 1));
        typed += words[i % words.size()];
    }
    type("done");
    typed += "done";
    EXPECT_TRUE(hasFocusIn(transcript));
    EXPECT_EQ(transcript->GetValue(), typed);
    EXPECT_EQ(transcript->GetInsertionPoint(), static_cast<long>(typed.size()));
}

}  // namespace
