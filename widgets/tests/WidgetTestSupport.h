#pragma once
// Shared pieces of the widget window tests: a shown test frame, real mouse and key input through the
// X server (testsupport/Driver.h), and a recorder of the command events the controls queue.
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

namespace widgettest {

// A frame with a dark panel filling it, shown for the duration of one test. The input helpers act
// through the test driver: each returns once the program has served the input and what it caused.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the real pointer to a screen point, or a point in a window's client area.
    void moveTo(const wxPoint& screen);
    void moveTo(wxWindow* window, const wxPoint& local);
    void moveToCentre(wxWindow* window);
    void press();
    void release();
    // Presses the left button where the pointer is at once, also right after a click there: within
    // the double-click time the toolkit delivers it as a double click, as a user's quick second
    // press. (press() waits the double-click time out first.)
    void quickPress();
    // A click at a point of the window or its centre (spaced from the last click by the
    // double-click time, so that two clicks are never one double click).
    void clickAt(wxWindow* window, const wxPoint& local);
    void clickCentre(wxWindow* window);
    // Types one key (a wxWidgets key code) with modifiers, or a text, into the focused window.
    void key(int keycode, int modifiers = wxMOD_NONE);
    void text(const char* s);
    // One notch of the mouse wheel away from the user (up) or towards the user, over the window under
    // the real pointer, passed through the toolkit's event processing (and so the event filter) as
    // the toolkit does with a real wheel. (The X server of the tests does not deliver wheel buttons
    // to the toolkit.)
    void wheel(bool up, int modifiers = wxMOD_NONE);
    // Serves the pointer's last motion, which the toolkit holds back until its next frame.
    void serveHeldMotion();
    // Gives a window the keyboard focus, waits until it has it and serves what the change does.
    bool focus(wxWindow* window);

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;

private:
    long motionsServed_ = 0;
    std::optional<std::chrono::steady_clock::time_point> lastPress_;
};

// Records the command events of one type arriving at a handler (unbound when destroyed).
struct Recorder : public wxEvtHandler {
    struct Entry {
        int id;
        int intValue;
        long extraLong;
        wxString string;
        wxObject* object;
    };
    std::vector<Entry> events;
    void listen(wxEvtHandler* handler, wxEventType type);
    size_t count() const { return events.size(); }
    void onEvent(wxCommandEvent& e);
    void clear() { events.clear(); }
};

}  // namespace widgettest
