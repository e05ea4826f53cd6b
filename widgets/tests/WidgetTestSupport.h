#pragma once
// Shared pieces of the widget window tests: a shown test frame, real mouse and key input through the
// X server, and a recorder of the command events the controls queue.
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "testsupport/TestSupport.h"

namespace widgettest {

// A frame with a dark panel filling it, shown and focused for the duration of one test.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the real pointer to a screen point and lets the events arrive.
    void moveTo(const wxPoint& screen);
    void moveTo(wxWindow* window, const wxPoint& local);
    void moveToCentre(wxWindow* window);
    void press();
    void release();
    void clickAt(wxWindow* window, const wxPoint& local);
    void clickCentre(wxWindow* window);
    // Types one key (wxUIActionSimulator key codes) with modifiers.
    void key(int keycode, int modifiers = wxMOD_NONE);
    void text(const char* s);
    // One notch of the mouse wheel away from the user (up) or towards the user, over the window under
    // the real pointer, passed through the toolkit's event processing (and so the event filter) as
    // the toolkit does with a real wheel. (The X server of the tests does not deliver wheel buttons
    // to the toolkit.)
    void wheel(bool up, int modifiers = wxMOD_NONE);
    // Lets the event loop serve what is pending.
    void settle(int ms = 60);
    // Gives a window the keyboard focus and waits until it has it.
    bool focus(wxWindow* window);

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxUIActionSimulator sim;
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
