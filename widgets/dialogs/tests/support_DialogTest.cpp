#include "DialogTestSupport.h"

#include <memory>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "core/AppFonts.h"
#include "core/Stores.h"
#include "testsupport/TestSupport.h"
#include "widgets/dialogs/LvDialog.h"
#include "widgets/dialogs/ModalEventFilter.h"
#include "widgets/dialogs/ModalWindowStack.h"

namespace dialogtest {
namespace {

// Stands in for LvApp::FilterEvent: the modal confinement and the global catchers.
class TestFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        bool hotkeys = false;
        return modal.filter(event, wxWindow::FindWindowById(99), hotkeys);
    }
    ModalEventFilter modal;
};

struct FilterInstaller {
    FilterInstaller() { wxEvtHandler::AddFilter(&filter); }
    ~FilterInstaller() { wxEvtHandler::RemoveFilter(&filter); }
    TestFilter filter;
};
FilterInstaller installer;

void settle()
{
    velloro::test::runLoopFor(60);
}

// The current test's stores; the next test's replace them.
std::unique_ptr<velloro::test::ScopedStores> stores;
}  // namespace

void resetStores()
{
    // Toolkit log lines go to the console, never into message boxes that would wait for a click.
    static bool logRouted = false;
    if (!logRouted) {
        delete wxLog::SetActiveTarget(new wxLogStderr);
        logRouted = true;
    }
    if (!AppFonts::controlFont.IsOk())
        AppFonts::init();
    stores.reset();
    stores = std::make_unique<velloro::test::ScopedStores>(velloro::test::ScopedStores::PREFS |
                                                           velloro::test::ScopedStores::TRANSLATIONS);
    const char* texts[][2] = {{"OK", "OK"},
                              {"CANCEL", "Cancel"},
                              {"YES", "Yes"},
                              {"NO", "No"},
                              {"NEVER_SHOW_AGAIN", "Do not show again"},
                              {"LAST_OPENED", "Last opened"},
                              {"LAST_OPENED_CLEAR", "Clear list"},
                              {"JUMP", "Jump to time"},
                              {"JUMP_INFO", "1:30 absolute, +10 ten minutes forward, -:5 five seconds back"}};
    for (const auto& t : texts)
        translationStore->setString(t[0], t[1]);
}

bool isMapped(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    return widget && gtk_widget_get_mapped(widget);
}

bool waitMapped(wxWindow* window, int timeoutMs)
{
    const bool ok = velloro::test::runLoopUntil([window] { return isMapped(window); }, timeoutMs);
    settle();
    return ok;
}

void moveMouseTo(const wxPoint& screen)
{
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    settle();
}

void clickAt(const wxPoint& screen)
{
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    settle();
    sim.MouseDown();
    settle();
    sim.MouseUp();
    settle();
}

void clickWindow(wxWindow* window)
{
    const wxRect r = window->GetScreenRect();
    clickAt(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
}

void pressKey(int keyCode, int modifiers)
{
    wxUIActionSimulator sim;
    sim.Char(keyCode, modifiers);
    settle();
}

void typeText(const wxString& text)
{
    wxUIActionSimulator sim;
    sim.Text(text.utf8_str());
    settle();
}

int showModalWith(LvDialog* dialog, const std::function<void()>& script, int timeoutMs)
{
    bool timedOut = false;
    wxWeakRef<LvDialog> weak(dialog);
    wxTheApp->CallAfter([weak, script] {
        if (weak && waitMapped(weak.get()) && weak && weak->IsShown())
            script();
    });
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (weak && weak->isModalRunning()) {
            timedOut = true;
            weak->endModal();
        }
    });
    watchdog.StartOnce(timeoutMs);
    const int result = dialog->showModal();
    watchdog.Stop();
    return timedOut ? -999 : result;
}

bool saveShot(wxWindow* window, const wxString& folder, const wxString& name)
{
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    window->Refresh();
    window->Update();
    velloro::test::runLoopFor(300);
    GtkWidget* widget = window->GetHandle();
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow)
        return false;
    const wxSize size = window->GetSize();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdkWindow, 0, 0, size.x, size.y);
    if (!pixbuf)
        return false;
    const wxString path = folder + "/" + name + ".png";
    const gboolean saved = gdk_pixbuf_save(pixbuf, path.utf8_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    return saved;
}

void MainFrameTest::SetUp()
{
    resetStores();
    frame = new wxFrame(nullptr, 99, "main", wxPoint(100, 100), wxSize(700, 500));
    frame->Show();
    waitMapped(frame);
}

void MainFrameTest::TearDown()
{
    frame->Destroy();
    velloro::test::runLoopFor(50);
    EXPECT_FALSE(hasModalWindow());
    EXPECT_TRUE(LvDialog::shownDialogs().empty());
}

}  // namespace dialogtest
