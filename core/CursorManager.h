#pragma once
// The one place through which the program changes the mouse cursor. A caller may lock the cursor
// to itself (an owner): while locked, requests of others are ignored and windows under the mouse
// cannot replace the shape (their cursor events are consumed), until the owner restores it.
// GUI thread only; every change yields once to the event loop so that the shape shows at once.
#include <wx/window.h>

#include "core/GlobalEventCatcher.h"

class CursorManager : public wxWindow, public GlobalEventCatcher {
public:
    static CursorManager& instance();

    // Each shows one stock cursor: on the window when one is given, otherwise for the whole
    // application. With an owner the cursor is then locked to it.
    void setSizeWECursor(wxWindow* window, const void* owner);
    void setSizeNSCursor(wxWindow* window, const void* owner);
    void setHandCursor(wxWindow* window, const void* owner);
    void setIBeamCursor(wxWindow* window, const void* owner);
    void setArrowCursor(wxWindow* window, const void* owner);
    // Starts the application-wide busy cursor, locked to the owner.
    void beginBusy(wxWindow* window, const void* owner);
    bool isLocked() const { return owner_ != nullptr; }
    // Releases the lock (whoever calls) and undoes the last change.
    void restore();

    bool onGlobalEvent(wxEvent& event) override;

    // The window that last received a cursor through the manager (none once it was destroyed).
    wxWindow* lastWindow() const { return window_; }

private:
    CursorManager();
    ~CursorManager() override;
    void set(wxStockCursor cursor, wxWindow* target, const void* newOwner);
    void remember(wxWindow* target);
    void onWindowDestroyed(wxWindowDestroyEvent& event);
    static void yieldOnce();

    wxWindow* window_ = nullptr;
    const void* owner_ = nullptr;
    bool busy_ = false;
};
