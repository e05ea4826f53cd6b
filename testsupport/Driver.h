#pragma once
// The one way window tests act as a user and wait for what they expect.
//
// Input goes through the X server's test extension on the toolkit's own display connection, so the
// server delivers it to the window that has the pointer or the keyboard focus, through the program's
// event filter, exactly as a real mouse and keyboard would; and because it travels on the same
// connection the toolkit reads from, every call returns once the toolkit has served the input and
// everything it caused (events, queued calls, idle handlers, repaints) - no fixed waits.
//
// Waits are bounded and explained: waitUntil() runs the event loop until its condition holds, or
// fails the running test with its message and a list of the windows on the screen.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <wx/eventfilter.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxTextCtrl;
class wxTimer;
class wxTopLevelWindow;
class wxWindow;

namespace velloro::test {

// Runs the toolkit's event loop until `condition` holds; true then. When `boundMs` passes first, the
// running test fails with `message` and the windows on the screen, and false is returned. The bound
// is a limit for a machine under load, not a measure: pick it generously.
bool waitUntil(const std::function<bool()>& condition, int boundMs, const std::string& message);

// Serves what the program has to do now: the input sent so far, the events it caused, queued calls and
// idle handlers, until the event loop goes idle with nothing pending (timers not yet due are left).
// A modal loop that the work opens runs inside; drain() returns once it has ended.
void drain();

// The windows on the screen, one per line, as a test failure shows them: the toolkit's top-level
// windows (class, title, shown, modal; a message box's title holds its text), the native dialogs, the
// window with the keyboard focus, and the named windows the X server maps (also other programs').
std::string describeScreen();

// Counts the events the toolkit dispatches while it is installed (wxEvtHandler::AddFilter), by type and
// by the class and name of the object they come from: what kept a program busy, or woke one that
// should have slept.
class DispatchedEvents : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override;
    // One line per kind, the most frequent first.
    std::string summary() const;

private:
    std::map<std::string, int> counts_;
};

// --- The mouse -------------------------------------------------------------------------------------
// Moves the pointer to a point on the screen, or the centre of a window, or a point in a window's client
// area.
void moveTo(const wxPoint& screen);
void moveTo(wxWindow* window);
void moveTo(wxWindow* window, const wxPoint& local);
// Presses and releases a button where the pointer is (1 left, 2 middle, 3 right).
void press(int button = 1);
void release(int button = 1);
// A click (press and release) at a point, in the middle of a window, or at a point in its client area.
// A click near the previous one waits out the toolkit's double-click time first, so that two clicks
// are never taken for a double click; doubleClick() sends one on purpose.
void clickAt(const wxPoint& screen, int button = 1);
void click(wxWindow* window, int button = 1);
void click(wxWindow* window, const wxPoint& local, int button = 1);
void doubleClick(wxWindow* window, const wxPoint& local);

// --- The keyboard ----------------------------------------------------------------------------------
// Presses and releases a key (a wxWidgets key code: WXK_..., or a letter 'A'-'Z', a digit, a printable
// character) with modifiers (wxMOD_SHIFT, wxMOD_CONTROL, wxMOD_ALT), as the keyboard of the X server's
// US layout sends it: key('S', wxMOD_CONTROL) is Ctrl+S. Goes to the window with the keyboard focus.
void key(int keyCode, int modifiers = 0);
// Holds a key down, or lets it go (for a held modifier: WXK_ALT, WXK_SHIFT, WXK_CONTROL).
void keyDown(int keyCode);
void keyUp(int keyCode);
// Types a text key by key as a typist does (each key served before the next); any character, also
// those the keyboard layout does not have. '\n' is Return, '\t' is Tab.
void type(const wxString& text);

// --- Focus -----------------------------------------------------------------------------------------
// Brings the window's top-level window to the front, gives the window the keyboard focus and waits until
// it (or a child of it, such as a composite control's field) has it. Fails the test after the bound.
bool focus(wxWindow* window, int boundMs = 10000);
// True when the window with the keyboard focus is the window or inside it.
bool hasFocusIn(wxWindow* window);

// --- Windows that come up ---------------------------------------------------------------------------
// Acts once on the first top-level window that `match` accepts, as soon as it is shown on the screen
// (mapped): `act` runs from the event loop, also while that window runs its own modal loop. Input that
// `act` sends (keys, clicks) is served by that loop once `act` returns; focus() and waitUntil() inside
// it wait as anywhere. The watch ends with the object. A typical use answers a box that a key will open:
//     OnWindowShown answer(isBox, [](wxTopLevelWindow*) { key(WXK_RETURN); });
//     key('S', wxMOD_CONTROL);
//     waitUntil([&] { return answer.done(); }, 10000, "the box came and was answered");
class OnWindowShown {
public:
    OnWindowShown(std::function<bool(wxTopLevelWindow*)> match, std::function<void(wxTopLevelWindow*)> act);
    ~OnWindowShown();
    OnWindowShown(const OnWindowShown&) = delete;
    OnWindowShown& operator=(const OnWindowShown&) = delete;
    // The window was seen and `act` has returned.
    bool done() const { return done_; }
    // The title of the window acted on (a message box's title holds its text).
    const wxString& title() const { return title_; }

private:
    void check();
    std::function<bool(wxTopLevelWindow*)> match_;
    std::function<void(wxTopLevelWindow*)> act_;
    std::unique_ptr<wxTimer> timer_;
    bool acting_ = false;
    bool done_ = false;
    wxString title_;
};

// True when the window is mapped on the screen (the toolkit's "shown" is true before that).
bool isMapped(wxWindow* window);

// Runs the loop for `ms` while the condition keeps holding: true when it held throughout; else fails
// the test with the message at once (what is tested is that nothing happens over that time).
bool holdsFor(const std::function<bool()>& condition, int ms, const std::string& message);

// True when the field's selection spans its whole text (an empty field counts): what is typed next
// replaces all of it.
bool selectsAll(wxTextCtrl* field);

}  // namespace velloro::test
