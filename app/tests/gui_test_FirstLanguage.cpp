// The first start asks for the language with the language dialog; the choice is stored and the
// next start does not ask again.
#include "app/LvApp.h"
#include "app/MainFrame.h"

#include "widgets/dialogs/tests/ModalFilterTestSupport.h"
#include "core/Stores.h"
#include "i18n/LanguageDialog.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "widgets/LvButton.h"
#include "widgets/dialogs/LvDialog.h"

#include <gtest/gtest.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>

#include <cstdlib>

using velloro::test::destroyAndWait;
using velloro::test::TempDir;
using velloro::test::readFile;

namespace {

// Clicks the language button with this id once the language dialog is on the screen.
class Chooser {
public:
    // Watches for a shown window that is a LanguageDlg and then clicks the button with the given
    // id inside it. If the dialog has no such button, a non-fatal failure is recorded and nothing
    // is clicked.
    explicit Chooser(int buttonId)
        : answer_([](wxTopLevelWindow* w) { return dynamic_cast<LanguageDlg*>(w) != nullptr; },
                  [buttonId](wxTopLevelWindow* dialog) {
                      wxWindow* button = wxWindow::FindWindowById(buttonId, dialog);
                      if (!button) {
                          ADD_FAILURE() << "the dialog has no button " << buttonId;
                          return;
                      }
                      velloro::test::click(button);
                  })
    {
    }
    // The test reads this once startUp has returned, to learn whether the dialog came up and was
    // answered.
    bool done() const { return answer_.done(); }

private:
    velloro::test::OnWindowShown answer_;
};

TEST(FirstLanguageTest, FreshStartAsksOnceAndStoresTheChoice)
{
    TempDir data;
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    int asked = 0;
    // The hook still calls the real dialog, so the chooser has something to click. It also counts
    // the calls, so the second start can show that it asked nothing.
    LvApp::firstLanguageQuestion() = [&] {
        ++asked;
        return LanguageDlg::ask();
    };

    CatcherFilter filter{MainFrame::WINDOW_ID};
    Chooser chooser(217);  // "Français"
    // The test expects the question to be asked and answered before startUp returns, so the
    // chooser must already be watching here.
    MainFrame* frame = LvApp::startUp(StartOptions());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(chooser.done()) << "the dialog came and was answered";
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(prefsStore->getString("LANGUAGE"), "fr");
    EXPECT_TRUE(destroyAndWait(frame));
    LvApp::shutDown();
    // After shutDown the choice must be in the prefs file under XDG_DATA_HOME, with a CRLF line
    // end.
    EXPECT_NE(readFile(data.path() + "/velloro/prefs.pref").find("LANGUAGE=fr\r\n"), std::string::npos);

    // This start uses the same data folder, so the count staying at 1 proves the stored language
    // stops a second question.
    frame = LvApp::startUp(StartOptions());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(prefsStore->getString("LANGUAGE"), "fr");
    EXPECT_TRUE(destroyAndWait(frame));
    LvApp::shutDown();

    // The hook captures the local `asked` by reference, so it is cleared before this scope ends
    // and later tests cannot call into a dead frame.
    LvApp::firstLanguageQuestion() = nullptr;
    ::unsetenv("XDG_DATA_HOME");
}

TEST(FirstLanguageTest, NoChoiceLeavesTheLanguageUnset)
{
    TempDir data;
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    // The start must still give a main window, and the stored language then reads "NONE".
    LvApp::firstLanguageQuestion() = [] { return wxString(); };  // the dialog ended without a choice
    MainFrame* frame = LvApp::startUp(StartOptions());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(prefsStore->getString("LANGUAGE"), "NONE");
    EXPECT_TRUE(destroyAndWait(frame));
    LvApp::shutDown();
    LvApp::firstLanguageQuestion() = nullptr;
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
