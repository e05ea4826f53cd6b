#include "widgets/tests/WidgetTestSupport.h"

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/utils.h>

#include "core/AppFonts.h"
#include "core/GlobalEventCatcher.h"
#include "core/SharedConstants.h"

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
    velloro::test::runLoopUntil([this] { return frame->IsShownOnScreen(); }, 3000);
    settle(100);
}

void WidgetTest::TearDown()
{
    // Let the pointer rest outside every test window, then drop the frame.
    sim.MouseUp();
    frame->Destroy();
    settle(30);
}

void WidgetTest::settle(int ms)
{
    velloro::test::runLoopFor(ms);
}

void WidgetTest::moveTo(const wxPoint& screen)
{
    sim.MouseMove(screen);
    settle(40);
}

void WidgetTest::moveTo(wxWindow* window, const wxPoint& local)
{
    moveTo(window->ClientToScreen(local));
}

void WidgetTest::moveToCentre(wxWindow* window)
{
    const wxSize s = window->GetClientSize();
    moveTo(window, wxPoint(s.x / 2, s.y / 2));
}

void WidgetTest::press()
{
    sim.MouseDown();
    settle(40);
}

void WidgetTest::release()
{
    sim.MouseUp();
    settle(40);
}

void WidgetTest::clickAt(wxWindow* window, const wxPoint& local)
{
    moveTo(window, local);
    press();
    release();
}

void WidgetTest::clickCentre(wxWindow* window)
{
    const wxSize s = window->GetClientSize();
    clickAt(window, wxPoint(s.x / 2, s.y / 2));
}

void WidgetTest::key(int keycode, int modifiers)
{
    sim.Char(keycode, modifiers);
    settle(40);
}

void WidgetTest::text(const char* s)
{
    sim.Text(s);
    settle(60);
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
    settle(40);
}

bool WidgetTest::focus(wxWindow* window)
{
    window->SetFocus();
    return velloro::test::runLoopUntil([window] { return wxWindow::FindFocus() == window; }, 2000);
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
