#include "core/GlobalEventCatcher.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

namespace {
struct Counter : GlobalEventCatcher {
    int calls = 0;
    bool onGlobalEvent(wxEvent&) override { ++calls; return true; }
};
}  // namespace

// With a confining window, events of windows outside it are consumed before any catcher sees them;
// events of the window or its children, and events of objects that are not windows, pass.
TEST(CatcherConfinementTest, ConfiningWindow)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "confine");
    auto* inside = new wxPanel(frame);
    auto* child = new wxPanel(inside);
    auto* outside = new wxPanel(frame);
    Counter c;

    wxMouseEvent out(wxEVT_LEFT_DOWN);
    out.SetEventObject(outside);
    EXPECT_TRUE(GlobalEventCatcher::dispatchGlobal(out, inside));  // no catchers: nothing to confine

    GlobalEventCatcher::connectGlobal(&c, wxEVT_LEFT_DOWN, false);
    GlobalEventCatcher::connectGlobal(&c, wxEVT_TIMER, false);
    EXPECT_FALSE(GlobalEventCatcher::dispatchGlobal(out, inside));
    EXPECT_EQ(c.calls, 0);

    wxMouseEvent in(wxEVT_LEFT_DOWN);
    in.SetEventObject(child);
    EXPECT_TRUE(GlobalEventCatcher::dispatchGlobal(in, inside));
    EXPECT_EQ(c.calls, 1);
    EXPECT_TRUE(GlobalEventCatcher::dispatchGlobal(out, nullptr));
    EXPECT_EQ(c.calls, 2);

    wxTimer timer;
    wxTimerEvent tick(timer);
    EXPECT_TRUE(GlobalEventCatcher::dispatchGlobal(tick, inside));
    EXPECT_EQ(c.calls, 3);

    GlobalEventCatcher::disconnectAll(&c);
    frame->Destroy();
}
