#pragma once
// Test helpers for tests that start the real program and meet it on the X display as a user does: its
// start in a private user folder, its windows by name, which window has the keyboard focus, which stands
// above which, the boxes on the screen, and a second X client that holds a key as another program would.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace programtest {

// A condition for velloro::test::waitUntil that asks the X server or the disk (through a tool, a file):
// asked at most every `ms` milliseconds, false in between.
std::function<bool()> atMostEvery(int ms, std::function<bool()> condition);

// Starts the program (the path compiled into the test) with XDG_DATA_HOME and silent playback, and the
// folder `firstOnPath` (if any) before the others on PATH; its standard output and error go to `output`
// (none: /dev/null). The process id, or -1.
pid_t startProgram(const std::string& dataHome, const std::vector<std::string>& args = {},
                   const std::string& output = std::string(), const std::string& firstOnPath = std::string());
// Ends it with SIGKILL (a crash) or SIGTERM and waits for it; the exit status as waitpid gives it.
int endProgram(pid_t pid, bool crash);

// X window ids of the viewable windows whose name matches the extended regular expression.
std::vector<unsigned long> windowsNamed(const std::string& pattern);
// The first of them, or 0.
unsigned long windowNamed(const std::string& pattern);
// The name (title) of a window.
std::string windowName(unsigned long window);
// True when the keyboard focus of the X server is on the window or inside it.
bool focusIsIn(unsigned long window);
// The name of the window with the keyboard focus (or of the nearest named one around it).
std::string focusedWindowName();
// True when the first window stands above the second on the screen (their frames, when a window
// manager frames them).
bool isAbove(unsigned long upper, unsigned long lower);
// The boxes on the screen: every viewable window that is a dialog or a transient window, one per line,
// with its name (a message box's name is its text). Empty when there is none.
std::string boxesOnScreen();

// The X server's present time (ms), read through a property change on a window of our own.
unsigned long serverTime();
// The time of the last key or click the program read on its top-level window, as the toolkit records it
// on the window (or on the window it names for that); 0 when none is recorded or the window is gone.
unsigned long lastUserTime(unsigned long window);

// The words of the text copy of the newest autosave that the lock file of the process names in the
// folder; empty while there is none.
std::string autosavedText(const std::string& autosaveFolder, pid_t pid);

// Another X client that holds a key combination on the root window (all lock-key variants), as a
// program that reserved the key does; lets it go when destroyed.
class KeyHolder {
public:
    // keysym name as X knows it ("F9").
    explicit KeyHolder(const char* keysymName);
    ~KeyHolder();
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;
    bool holds() const { return holds_; }

private:
    void* display_ = nullptr;
    int keycode_ = 0;
    bool holds_ = false;
};

}  // namespace programtest
