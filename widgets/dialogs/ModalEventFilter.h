#pragma once
// The part of the application's event filter that belongs to the dialogs: it remembers where a left
// press began, confines input to the window on top of the modal-window stack while the stack is not
// empty, and hands every event to the global event catchers. A key pressed in the main window while a
// modal window is open goes to the modal window, which takes the focus: the window manager may have
// left the focus on the main window (a box opened at start before the user touched anything, or a click
// on the main window), and the user's Return or Escape must not vanish. LvApp::FilterEvent calls filter() first
// and matches hotkeys only when it says so. GUI thread only.
class wxEvent;
class wxObject;
class wxWindow;

class ModalEventFilter {
public:
    // Returns the filter's verdict in the toolkit's convention: -1 process the event normally, 1 it
    // was handled (swallowed or consumed by a catcher). matchHotkeys is set when the hotkey matching
    // may follow (only for events that were neither confined nor consumed).
    // Without a main window nothing is confined; the catchers still run.
    int filter(wxEvent& event, wxWindow* mainWindow, bool& matchHotkeys);

private:
    const wxObject* leftDownTarget_ = nullptr;
};
