// The first start asks for the language with the language dialog; the choice is stored and the
// next start does not ask again.
#include "app/LvApp.h"
#include "app/MainFrame.h"

#include "widgets/dialogs/tests/ModalFilterTestSupport.h"
#include "core/Stores.h"
#include "i18n/LanguageDialog.h"
#include "testsupport/TestSupport.h"
#include "widgets/LvButton.h"
#include "widgets/dialogs/LvDialog.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <cstdlib>

using velloro::test::destroyAndWait;
using velloro::test::TempDir;
using velloro::test::readFile;
using velloro::test::runLoopFor;
using velloro::test::runLoopUntil;

namespace {

bool mapped(wxWindow* w)
{
    return w && w->GetHandle() && gtk_widget_get_mapped(w->GetHandle());
}

// Clicks the language button with this id once the language dialog is open and mapped.
class Chooser : public wxTimer {
public:
    explicit Chooser(int buttonId) : buttonId(buttonId) { Start(50); }
    void Notify() override
    {
        LanguageDlg* dialog = nullptr;
        for (LvDialog* d : LvDialog::shownDialogs())
            if (auto* l = dynamic_cast<LanguageDlg*>(d))
                dialog = l;
        if (!dialog || !mapped(dialog) || ++ticks < 3)
            return;
        Stop();
        wxWindow* button = wxWindow::FindWindowById(buttonId, dialog);
        const wxRect r = button->GetScreenRect();
        wxUIActionSimulator sim;
        sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        sim.MouseClick();
    }
    int buttonId;
    int ticks = 0;
};

TEST(FirstLanguageTest, FreshStartAsksOnceAndStoresTheChoice)
{
    TempDir data;
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    int asked = 0;
    LvApp::firstLanguageQuestion() = [&] {
        ++asked;
        return LanguageDlg::ask();
    };

    CatcherFilter filter{MainFrame::WINDOW_ID};
    Chooser chooser(217);  // "Français"
    MainFrame* frame = LvApp::startUp(StartOptions());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(prefsStore->getString("LANGUAGE"), "fr");
    EXPECT_TRUE(destroyAndWait(frame));
    LvApp::shutDown();
    EXPECT_NE(readFile(data.path() + "/velloro/prefs.pref").find("LANGUAGE=fr\r\n"), std::string::npos);

    frame = LvApp::startUp(StartOptions());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(prefsStore->getString("LANGUAGE"), "fr");
    EXPECT_TRUE(destroyAndWait(frame));
    LvApp::shutDown();

    LvApp::firstLanguageQuestion() = nullptr;
    ::unsetenv("XDG_DATA_HOME");
}

TEST(FirstLanguageTest, NoChoiceLeavesTheLanguageUnset)
{
    TempDir data;
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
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
