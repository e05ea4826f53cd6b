#pragma once
// Process-wide registry of objects that see events of chosen types before any window does. The
// application's event filter hands every event to dispatchGlobal(); each catcher registered for the
// event's type gets it through onGlobalEvent() and may consume it. GUI thread only.
#include <wx/event.h>

class wxWindow;

class GlobalEventCatcher {
public:
    virtual ~GlobalEventCatcher();
    // true lets the walk go on; false consumes the event (no window and no later catcher sees it).
    virtual bool onGlobalEvent(wxEvent& event) = 0;

    // Registers the catcher for one event type; first puts it at the front. A catcher is at most once
    // in a type's list: a second registration is ignored and does not move it.
    static void connectGlobal(GlobalEventCatcher* catcher, wxEventType type, bool first);
    static void disconnectGlobal(GlobalEventCatcher* catcher, wxEventType type);
    static void disconnectAll(GlobalEventCatcher* catcher);

    // Calls the catchers of the event's type in list order; each at most once per dispatch. A catcher
    // removed during the walk is not called afterwards, the others are still called; a catcher put at
    // the front during the walk waits for the next event, one appended during the walk is called in it.
    // With a confining window, an event addressed to a window outside it is consumed (false) without
    // any catcher seeing it, provided the type has catchers. Returns false when the event was consumed.
    static bool dispatchGlobal(wxEvent& event, wxWindow* confiningWindow);

    // Number of registrations over all types.
    static int registrationCount();
};
