/*
 * Supports dialog tests that run on a real X display. resetStores gives each test fresh preference
 * and translation stores holding the texts the dialogs look up. showModalWith queues a script to
 * run once the dialog is mapped, while a watchdog ends a modal loop that overruns. A filter
 * installed for the whole program sends every event through ModalEventFilter, taking the window
 * with id 99 as the main window. MainFrameTest creates its frame with that id after resetStores
 * and, on teardown, waits for the frame to be destroyed before checking that nothing modal
 * remains.
 */
#include "DialogTestSupport.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "core/AppFonts.h"
#include "core/Stores.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "widgets/dialogs/LvDialog.h"
#include "widgets/dialogs/ModalEventFilter.h"
#include "widgets/dialogs/ModalWindowStack.h"

// The X headers come last: their macros clash with names in the headers above.
#include <gdk/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace dialogtest {
namespace {

// Stands in for LvApp::FilterEvent: the modal confinement and the global catchers.
class TestFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        bool hotkeys = false;
        // FindWindowById gives null whenever no window has id 99, as between tests.
        return modal.filter(event, wxWindow::FindWindowById(99), hotkeys);
    }
    ModalEventFilter modal;
};

// Adds the filter during static initialisation and removes it at static destruction, so it is
// active for every test; as a member, the filter keeps its registered address.
struct FilterInstaller {
    FilterInstaller() { wxEvtHandler::AddFilter(&filter); }
    ~FilterInstaller() { wxEvtHandler::RemoveFilter(&filter); }
    TestFilter filter;
};
FilterInstaller installer;

// The current test's stores; the next test's replace them.
std::unique_ptr<velloro::test::ScopedStores> stores;
}  // namespace

void resetStores()
{
    // Toolkit log lines go to the console, never into message boxes that would wait for a click.
    static bool logRouted = false;
    if (!logRouted) {
        // SetActiveTarget hands back the previous target, which the caller must delete; the flag
        // limits this to once per process.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        logRouted = true;
    }
    if (!AppFonts::controlFont.IsOk())
        AppFonts::init();
    // Destroying the old stores first means the old and new ones never exist together, as they
    // would during a plain assignment.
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
    return velloro::test::isMapped(window);
}

// On timeout this returns false without draining; a null window is named "(none)" in the failure
// message.
bool waitMapped(wxWindow* window, int timeoutMs)
{
    const wxString label = window ? window->GetLabel() : wxString("(none)");
    if (!velloro::test::waitUntil([window] { return isMapped(window); }, timeoutMs,
                                  "the window \"" + label.utf8_string() + "\" is mapped"))
        return false;
    velloro::test::drain();  // what showing it started (placement, focus, painting) is served
    return true;
}

void moveMouseTo(const wxPoint& screen)
{
    velloro::test::moveTo(screen);
    // The toolkit holds a pointer motion back while it is the last event it has (to merge it with the
    // next one) and lets it go at its next frame. An event after it lets it go at once: a change of a
    // property of a window of the program, which the X server reports after the motion.
    GdkDisplay* display = gdk_display_get_default();
    // Only the first mapped top-level window gets the property change. With no window mapped or a
    // non-X11 display, nothing is sent and the motion may stay held until the next frame.
    for (wxWindow* top : wxTopLevelWindows) {
        GdkWindow* window = isMapped(top) ? gtk_widget_get_window(top->GetHandle()) : nullptr;
        if (!window || !display || !GDK_IS_X11_DISPLAY(display))
            continue;
        static long stamp = 0;
        ++stamp;
        Display* x = GDK_DISPLAY_XDISPLAY(display);
        XChangeProperty(x, GDK_WINDOW_XID(window), XInternAtom(x, "VELLORO_TEST_AFTER_MOTION", False), XA_INTEGER, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&stamp), 1);
        break;
    }
    velloro::test::drain();
}

void clickAt(const wxPoint& screen)
{
    velloro::test::clickAt(screen);
}

void clickWindow(wxWindow* window)
{
    velloro::test::click(window);
}

void pressKey(int keyCode, int modifiers)
{
    velloro::test::key(keyCode, modifiers);
}

void typeText(const wxString& text)
{
    velloro::test::type(text);
}

int showModalWith(LvDialog* dialog, const std::function<void()>& script, int timeoutMs)
{
    bool timedOut = false;
    wxWeakRef<LvDialog> weak(dialog);
    wxTheApp->CallAfter([weak, script] {
        // The dialog is checked again after waitMapped, since waiting runs the event loop and the
        // dialog may be destroyed meanwhile.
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

// Reads the client area at the size the pixbuf reports and copies only the first three bytes of
// each pixel. An unrealised window or a failed read gives an invalid image.
wxImage devicePixels(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow)
        return wxImage();
    const wxSize size = window->GetClientSize();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdkWindow, 0, 0, size.x, size.y);
    if (!pixbuf)
        return wxImage();
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    wxImage image(width, height, false);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are rowstride bytes apart, which may exceed width times channels, so rows are
            // stepped by stride and pixels by channels.
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(pixbuf);
    return image;
}

// Uses an integer form of the 0.8 rule with 12 of slack: red - green must be at least 24, and
// |5(blue - green) - 4(red - green)| at most 60. For example, (100, 40, 88) gives 60 and 48, so
// 240 - 240 = 0 and the pixel is counted.
int maskColouredPixels(const wxImage& image)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            const int red = r - g, blue = b - g;  // the blend keeps blue at 0.8 of red above the grey
            if (red >= 24 && std::abs(blue * 5 - red * 4) <= 5 * 12)
                ++count;
        }
    }
    return count;
}

bool runsAtScaleTwo()
{
    const char* scale = std::getenv("GDK_SCALE");
    return scale && std::string(scale) == "2";
}

// Captures GetSize, not the client size. A frame that was never drawn is recorded as a test
// failure, but the shot is still attempted. Returns false if the window is unrealised, the read
// fails or the PNG is not written.
bool saveShot(wxWindow* window, const wxString& folder, const wxString& name)
{
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    window->Refresh();
    velloro::test::drain();
    if (!velloro::test::waitForLayout(window, 5000))
        ADD_FAILURE() << "no frame of \"" << window->GetLabel().utf8_string() << "\" was drawn for its shot";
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
    // Id 99 is the one the event filter looks up as the main window.
    frame = new wxFrame(nullptr, 99, "main", wxPoint(100, 100), wxSize(700, 500));
    frame->Show();
    waitMapped(frame);
}

void MainFrameTest::TearDown()
{
    // Destroy only queues the deletion, so the weak reference is polled until it clears before the
    // modal state is checked.
    wxWeakRef<wxFrame> gone(frame);
    frame->Destroy();
    velloro::test::waitUntil([&gone] { return !gone; }, 10000, "the main window of the test is destroyed");
    EXPECT_FALSE(hasModalWindow());
    EXPECT_TRUE(LvDialog::shownDialogs().empty());
}

}  // namespace dialogtest
