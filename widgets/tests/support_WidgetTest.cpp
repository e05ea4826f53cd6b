#include "widgets/tests/WidgetTestSupport.h"

#include <chrono>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "core/AppFonts.h"
#include "core/GlobalEventCatcher.h"
#include "core/SharedConstants.h"

// The X headers come last: their macros clash with names in the headers above.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace widgettest {
namespace {
// The application's event filter as the program has it: every event passes the global catchers
// first, and one they consume reaches no window.
class CatcherFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        return GlobalEventCatcher::dispatchGlobal(event, nullptr) ? Event_Skip : Event_Processed;
    }
};

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        AppFonts::init();
        wxEvtHandler::AddFilter(&filter_);
    }
    void TearDown() override { wxEvtHandler::RemoveFilter(&filter_); }

private:
    CatcherFilter filter_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);
}  // namespace

void WidgetTest::SetUp()
{
    frame = new wxFrame(nullptr, wxID_ANY, "widget test", wxPoint(20, 20), wxSize(640, 480));
    panel = new wxPanel(frame, wxID_ANY);
    panel->SetBackgroundColour(DARK_GREY_COLOUR);
    frame->Show();
    frame->Raise();
    velloro::test::waitUntil([this] { return velloro::test::isMapped(frame); }, 10000, "the test frame is on the screen");
    velloro::test::drain();
}

void WidgetTest::TearDown()
{
    // No button stays held for the next test; then the frame goes.
    if (wxGetMouseState().LeftIsDown())
        velloro::test::release();
    wxWeakRef<wxFrame> gone(frame);
    frame->Destroy();
    velloro::test::waitUntil([&gone] { return !gone; }, 10000, "the test frame is destroyed");
}

void WidgetTest::moveTo(const wxPoint& screen)
{
    velloro::test::moveTo(screen);
    serveHeldMotion();
}

void WidgetTest::moveTo(wxWindow* window, const wxPoint& local)
{
    velloro::test::moveTo(window, local);
    serveHeldMotion();
}

void WidgetTest::moveToCentre(wxWindow* window)
{
    velloro::test::moveTo(window);
    serveHeldMotion();
}

void WidgetTest::serveHeldMotion()
{
    // The toolkit holds a pointer motion back while it is the last event it has (to merge it with the
    // next one) and lets it go at its next frame. An event after it lets it go at once: a change of a
    // property of the test frame's X window, which the X server reports after the motion.
    GdkDisplay* display = gdk_display_get_default();
    GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
    ASSERT_TRUE(display && GDK_IS_X11_DISPLAY(display) && window);
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const long stamp = ++motionsServed_;
    XChangeProperty(x, GDK_WINDOW_XID(window), XInternAtom(x, "VELLORO_TEST_AFTER_MOTION", False), XA_INTEGER, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&stamp), 1);
    velloro::test::drain();
}

void WidgetTest::press()
{
    // The toolkit takes a press within its double-click time for a double click when it lands where the
    // last one did in the window it lands on, also when that window has moved in between (a second drag
    // of a divider, from the edge of the pane it moved): a press is made as a press.
    if (lastPress_) {
        int doubleClickMs = 400;
        if (GtkSettings* settings = gtk_settings_get_default())
            g_object_get(settings, "gtk-double-click-time", &doubleClickMs, nullptr);
        const auto apart = *lastPress_ + std::chrono::milliseconds(doubleClickMs + 20);
        velloro::test::waitUntil([apart] { return std::chrono::steady_clock::now() >= apart; }, 10000,
                                 "the double-click time passes before a press where the last one was");
    }
    velloro::test::press();
    lastPress_ = std::chrono::steady_clock::now();
}

void WidgetTest::release()
{
    velloro::test::release();
}

void WidgetTest::quickPress()
{
    GdkDisplay* display = gdk_display_get_default();
    ASSERT_TRUE(display && GDK_IS_X11_DISPLAY(display));
    XTestFakeButtonEvent(GDK_DISPLAY_XDISPLAY(display), 1, True, CurrentTime);
    velloro::test::drain();
}

void WidgetTest::clickAt(wxWindow* window, const wxPoint& local)
{
    velloro::test::click(window, local);
}

void WidgetTest::clickCentre(wxWindow* window)
{
    velloro::test::click(window);
}

void WidgetTest::key(int keycode, int modifiers)
{
    velloro::test::key(keycode, modifiers);
}

void WidgetTest::text(const char* s)
{
    velloro::test::type(wxString::FromUTF8(s));
}

void WidgetTest::wheel(bool up, int modifiers)
{
    const wxPoint p = wxGetMousePosition();
    wxWindow* under = wxFindWindowAtPoint(p);
    ASSERT_NE(under, nullptr);
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.SetEventObject(under);
    event.SetId(under->GetId());
    event.SetPosition(under->ScreenToClient(p));
    event.m_wheelRotation = up ? 120 : -120;
    event.m_wheelDelta = 120;
    event.m_linesPerAction = 3;
    event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    event.SetControlDown(modifiers & wxMOD_CONTROL);
    event.SetShiftDown(modifiers & wxMOD_SHIFT);
    event.SetAltDown(modifiers & wxMOD_ALT);
    under->GetEventHandler()->ProcessEvent(event);
    velloro::test::drain();
}

bool WidgetTest::focus(wxWindow* window)
{
    if (!velloro::test::focus(window))
        return false;
    velloro::test::drain();  // what the focus change does (a field's select-all) is done
    return true;
}

void Recorder::listen(wxEvtHandler* handler, wxEventType type)
{
    handler->Connect(type, wxCommandEventHandler(Recorder::onEvent), nullptr, this);
}

void Recorder::onEvent(wxCommandEvent& e)
{
    events.push_back({e.GetId(), e.GetInt(), e.GetExtraLong(), e.GetString(), e.GetEventObject()});
}

}  // namespace widgettest
