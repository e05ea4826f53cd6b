#pragma once
// Helpers shared by the test programs.
#include <functional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/window.h>

#include "core/Stores.h"

namespace velloro::test {

// Fresh, empty stores that stand in for the process-wide ones while the fixture lives; when it ends
// they are destroyed and prefsStore, hotkeyStore and translationStore show again what they showed
// before. Those left out of `which` are not touched. The preference store has the given file (none by
// default), read only when the test calls load(). Declare the fixture before anything that uses the
// stores, so that it outlives them.
class ScopedStores {
public:
    enum Which { PREFS = 1, HOTKEYS = 2, TRANSLATIONS = 4, ALL = 7 };
    explicit ScopedStores(int which = ALL, const wxFileName& prefsFile = wxFileName());
    ScopedStores(const ScopedStores&) = delete;
    ScopedStores& operator=(const ScopedStores&) = delete;

    // The process-wide stores while the fixture lives.
    Preferences& prefs() const { return *prefsStore; }
    Preferences& hotkeys() const { return *hotkeyStore; }
    Preferences& translations() const { return *translationStore; }

private:
    ProcessObjects objects_;
};

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Whole file as bytes; empty when it cannot be read.
std::string readFile(const std::string& path);
// Writes bytes to a file, replacing it; false on failure.
bool writeFile(const std::string& path, const std::string& bytes);
// What a shell command prints on its standard output; its exit status in `status`.
std::string commandOutput(const std::string& command, int* status = nullptr);
// The names of the windows visible on the X display, one per line (what a user sees on the screen).
std::string visibleWindowNames();

// Folder with the reference recordings (speech.wav, speech.mp3, sine440.wav, video.mp4, ...),
// made on first use by scripts/make-media.sh. Empty when they cannot be made.
std::string mediaDir();
// Full path of one reference recording; the test is skipped by the caller when it is empty.
std::string mediaFile(const std::string& name);
// The hour-long recording "long-60min.mp3" in the same folder, made on first use (it takes a while);
// empty when it cannot be made.
std::string longMediaFile();

// Runs a real toolkit event loop until the predicate holds or the time is up; returns the predicate's
// last value. Needs the window test main (an application object on a display).
bool runLoopUntil(const std::function<bool()>& done, int timeoutMs);
// Runs the event loop for the given time, so that pending events, idle handlers and timers are served.
void runLoopFor(int ms);
// Destroys a top-level window and runs the event loop until the toolkit has deleted it, so that the
// next test's windows never meet what its destructor does to the program's globals. False when it is
// still there after five seconds.
bool destroyAndWait(wxWindow* window);
// Runs the event loop until the toolkit has laid out and drawn the window's top-level window once
// more, so that the sizes and positions set before the call are on the screen. Until then a window
// inside one that moved (a scrolled page) still reports its old screen position, and a press there
// reaches whatever the layout puts there later. False when no frame came in time (a hidden window).
bool waitForLayout(wxWindow* window, int timeoutMs = 2000);
// The window's screen rectangle once the queued events have run and the layout has stopped moving it
// (the same over a whole frame): where a press on it lands.
wxRect settledScreenRect(wxWindow* window, int timeoutMs = 3000);
// True when a press at the pointer's position would reach the window or one inside it, as the
// toolkit's own layout stands now.
bool pointerIsOver(wxWindow* window);
// Runs the main loop for the given time without a timer of its own and returns how often it woke up
// (each wake-up: a timer that fired, an event, a file descriptor that became ready). A program at rest
// wakes 0 times.
int mainLoopWakeupsDuring(int ms);

// What the window's client area shows on the screen, as an image; saved as PNG when a path is given
// (its folder is made). Needs a display; the window must be shown and on top.
wxImage captureClientArea(wxWindow* window, const std::string& pngPath = std::string());

// What the X server holds of a window's drawing area, pixel by pixel of the screen: at a scale factor of
// 2 twice the window's size each way. An invalid image when it cannot be read.
wxImage devicePixels(wxWindow* window);
// Pixels in the mask colour or a blend of it with a grey (the fringe an anti-aliased or scaled edge
// leaves on a masked picture): none may show on the screen.
int maskColouredPixels(const wxImage& image);
// True when the test runs at a scale factor of 2 (GDK_SCALE=2): the checks made only there fail when
// the toolkit does not scale then.
bool runsAtScaleTwo();
// What the X server holds of a window's own drawing area, read back from its GdkWindow, so that other
// windows on top do not matter: the whole client area, or a part of it (client coordinates; keep it
// small where it is read again and again while the loop waits). An invalid image when it cannot be read.
wxImage windowPixels(wxWindow* window, const wxRect& area = wxRect());
// Screen positions come from the X server at each reading, and a window manager may move a window
// between two readings (while it maximizes it or gives it a stored size): `read` is done again until
// the client area of `window`'s top-level window stood at one place before and after it, so that the
// positions it read fit together (a window that never stands still gives the last reading).
template <class Read>
auto readInPlace(wxWindow* window, Read read)
{
    wxWindow* top = wxGetTopLevelParent(window);
    for (int tries = 1;; ++tries) {
        const wxPoint before = top->ClientToScreen(wxPoint(0, 0));
        auto value = read();
        if (top->ClientToScreen(wxPoint(0, 0)) == before || tries == 100)
            return value;
    }
}
// Where a window lies in the client area of `within`, one of its ancestors (to find it in
// windowPixels(within)).
wxPoint positionIn(wxWindow* within, wxWindow* window);
// The pixel's colour of an image as a wxColour (tests compare them with the program's colours).
wxColour pixelAt(const wxImage& image, const wxPoint& point);
// How far two colours lie apart: the sum of their channels' differences (ink against its ground).
int colourDistance(const wxColour& a, const wxColour& b);

// Records the warnings and criticals that GLib, GDK and GTK log (a "Gtk-CRITICAL" from a failed check
// in the toolkit) while it lives, as "domain-LEVEL: message"; they still reach the standard error
// stream. One recorder at a time, GUI thread. The process's GLib log writer is installed at the first
// use: nothing else in a test program may install one.
class GlibWarnings {
public:
    GlibWarnings();
    ~GlibWarnings();
    GlibWarnings(const GlibWarnings&) = delete;
    GlibWarnings& operator=(const GlibWarnings&) = delete;
    const std::vector<std::string>& messages() const { return messages_; }

private:
    std::vector<std::string> messages_;
};

// For programs without the window test main (benchmarks): starts the toolkit on the X display with
// an application object of its own. False when there is no display or the toolkit cannot start.
bool startToolkitOnDisplay(int& argc, char** argv);
// Without a display, starts this program again on a private Xvfb server (scripts/with-xvfb.sh) and
// does not return (exits with status 2 when that cannot be done); with a display it returns at once.
void runUnderXvfbIfNoDisplay(int argc, char** argv);
// Ends what startToolkitOnDisplay started.
void stopToolkit();

}  // namespace velloro::test
