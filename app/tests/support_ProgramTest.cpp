/*
 * Lets tests run the built program as a separate process and inspect its windows on the X display.
 * startProgram forks and execs it with a given data folder, PATH prefix and output file, and
 * endProgram ends it with SIGTERM or SIGKILL and collects its wait status. Windows are found by
 * title through xdotool; their names, focus, stacking, dialog types and user-time properties are
 * read through Xlib. Most queries share one lazily opened display connection, while serverTime,
 * lastUserTime and KeyHolder open connections of their own. KeyHolder grabs one key on the root
 * window for as long as it lives.
 */
#include "app/tests/ProgramTestSupport.h"

#include "app/CrashGuard.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/TestSupport.h"

#include <wx/string.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <cstdlib>
#include <sstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// The X headers come last: their macros (None, Status, ...) clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace programtest {

namespace {

// A connection of the helpers' own, opened on first use (the toolkit's may not exist in a test program).
Display* display()
{
    // Opened on the first call only. If opening fails it stays null, and every helper using it
    // returns an empty or false result.
    static Display* connection = XOpenDisplay(nullptr);
    return connection;
}

// The window's ancestor that is a child of the root window: its frame under a window manager.
Window topOf(Display* dpy, Window window)
{
    // Walks up through parents with XQueryTree, which needs the child list freed even though only
    // the parent is used. It gives 0 for window 0, for the root itself, and when a query fails.
    const Window root = DefaultRootWindow(dpy);
    while (window != 0 && window != root) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, window, &rootReturn, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
    return 0;
}

// Reads up to 64 items of an ATOM property. Xlib returns format-32 data as an array of longs,
// which matches Atom. A missing property or any other format gives an empty vector.
std::vector<Atom> atomsOf(Display* dpy, Window window, const char* property)
{
    std::vector<Atom> atoms;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, property, False), 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (format == 32)
            for (unsigned long i = 0; i < count; ++i)
                atoms.push_back(reinterpret_cast<const Atom*>(data)[i]);
        XFree(data);
    }
    return atoms;
}

// Each grab uses all four combinations of these two modifiers, so the key is caught whatever the
// lock state.
const unsigned kLockVariants[] = {0u, LockMask, Mod2Mask, LockMask | Mod2Mask};

// Wraps text in single quotes for the shell, turning each quote into '\'' (close, escaped quote,
// reopen); for example, it's becomes 'it'\''s'.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::function<bool()> atMostEvery(int ms, std::function<bool()> condition)
{
    using Clock = std::chrono::steady_clock;
    // The last time starts at the clock's epoch, so the first call checks at once. Calls within ms
    // of the last check return false without calling condition. Copies of the returned function
    // share this time point and therefore one throttle.
    auto last = std::make_shared<Clock::time_point>();
    return [ms, condition = std::move(condition), last] {
        if (Clock::now() - *last < std::chrono::milliseconds(ms))
            return false;
        *last = Clock::now();
        return condition();
    };
}

pid_t startProgram(const std::string& dataHome, const std::vector<std::string>& args, const std::string& output,
                   const std::string& firstOnPath)
{
    // In the parent this returns the child's pid, or -1 when fork fails; only the child goes on
    // below, and it never returns.
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    // firstOnPath is put in front of PATH; when PATH is unset, /usr/bin:/bin follows it.
    if (!firstOnPath.empty()) {
        const char* path = std::getenv("PATH");
        ::setenv("PATH", (firstOnPath + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    }
    ::setenv("VELLORO_NULL_AUDIO", "1", 1);
    // Both stdout and stderr go to the output file, truncated first, or to /dev/null when output
    // is empty.
    const int fd = ::open(output.empty() ? "/dev/null" : output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    // argv is the program path, then args, then a null pointer, as execv requires. The strings
    // live in the child's copy of args until execv replaces the process.
    std::vector<char*> argv{const_cast<char*>(velloro::test::programPath())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(velloro::test::programPath(), argv.data());
    ::_exit(127);
}

int endProgram(pid_t pid, bool crash)
{
    // A pid of 0 or less, such as from a failed fork, is not signalled. Otherwise the call blocks
    // until the process ends and returns its raw wait status for WIFSIGNALED and similar macros.
    if (pid <= 0)
        return -1;
    ::kill(pid, crash ? SIGKILL : SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

std::vector<unsigned long> windowsNamed(const std::string& pattern)
{
    int status = 0;
    // xdotool prints one decimal window id per line. A failed search or a missing tool gives no
    // lines and so an empty list.
    const std::string ids =
        velloro::test::commandOutput("xdotool search --onlyvisible --name " + quoted(pattern) + " 2>/dev/null", &status);
    std::vector<unsigned long> windows;
    std::istringstream lines(ids);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            windows.push_back(std::strtoul(line.c_str(), nullptr, 10));
    return windows;
}

unsigned long windowNamed(const std::string& pattern)
{
    const std::vector<unsigned long> windows = windowsNamed(pattern);
    // Returns 0 when nothing matches; among several matches it takes the first in xdotool's order.
    return windows.empty() ? 0 : windows.front();
}

std::string windowName(unsigned long window)
{
    Display* dpy = display();
    if (!dpy || window == 0)
        return {};
    XTextProperty property{};
    std::string name;
    // _NET_WM_NAME is preferred and WM_NAME is the fallback; a window with neither gives an empty
    // string. The name is built from nitems bytes, not read up to a terminator.
    if (XGetTextProperty(dpy, window, &property, XInternAtom(dpy, "_NET_WM_NAME", False)) && property.value) {
        name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
        XFree(property.value);
    } else if (XGetWMName(dpy, window, &property) && property.value) {
        name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
        XFree(property.value);
    }
    return name;
}

bool focusIsIn(unsigned long window)
{
    Display* dpy = display();
    if (!dpy || window == 0)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    const Window root = DefaultRootWindow(dpy);
    // True when window is the focused window or one of its ancestors. Focus on PointerRoot or on
    // no window gives false.
    for (Window w = focus; w != 0 && w != root && w != PointerRoot;) {
        if (w == window)
            return true;
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, w, &rootReturn, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        w = parent;
    }
    return false;
}

std::string focusedWindowName()
{
    Display* dpy = display();
    if (!dpy)
        return {};
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    // The special focus values get descriptive text meant for failure messages.
    if (focus == PointerRoot)
        return "(the pointer's window)";
    if (focus == 0)
        return "(none)";
    const Window root = DefaultRootWindow(dpy);
    // Walks upward to the first named window, so focus on an unnamed child reports its named
    // ancestor.
    for (Window w = focus; w != 0 && w != root;) {
        const std::string name = windowName(w);
        if (!name.empty())
            return name;
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, w, &rootReturn, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        w = parent;
    }
    return focus == root ? "(the root window)" : "(an unnamed window)";
}

bool isAbove(unsigned long upper, unsigned long lower)
{
    Display* dpy = display();
    if (!dpy)
        return false;
    // Compares the children of the root that hold each window, since a window manager may reparent
    // windows into frames. Both must be found and must differ.
    const Window top = topOf(dpy, upper);
    const Window bottom = topOf(dpy, lower);
    if (top == 0 || bottom == 0 || top == bottom)
        return false;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &rootReturn, &parent, &children, &count))
        return false;
    int topAt = -1;
    int bottomAt = -1;
    for (unsigned i = 0; i < count; ++i) {  // bottom to top
        if (children[i] == top)
            topAt = static_cast<int>(i);
        if (children[i] == bottom)
            bottomAt = static_cast<int>(i);
    }
    if (children)
        XFree(children);
    // True only when both were found and the upper one comes later in the root's child list.
    return topAt >= 0 && bottomAt >= 0 && topAt > bottomAt;
}

std::string boxesOnScreen()
{
    Display* dpy = display();
    if (!dpy)
        return {};
    const Atom dialog = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    const Atom utility = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_UTILITY", False);
    std::string boxes;
    // The pattern "." matches any non-empty name, so unnamed windows are never listed. A box is
    // listed when it is transient for some window or is typed as a dialog or utility; "(over no
    // window)" marks one that is typed but not transient.
    for (unsigned long window : windowsNamed(".")) {
        Window transientFor = 0;
        const bool transient = XGetTransientForHint(dpy, window, &transientFor) && transientFor != 0;
        bool boxType = false;
        for (Atom type : atomsOf(dpy, window, "_NET_WM_WINDOW_TYPE"))
            boxType = boxType || type == dialog || type == utility;
        if (transient || boxType)
            boxes += "  \"" + windowName(window) + "\"" + (transient ? "" : " (over no window)") + "\n";
    }
    return boxes;
}

std::string autosavedText(const std::string& autosaveFolder, pid_t pid)
{
    // Reads LAST_SAVE from the lock file named after the pid. Only a path ending in ".rtf" counts,
    // and the text comes from the sibling ending in ".txt" (for example, /x/a.rtf becomes
    // /x/a.txt). Anything else gives an empty string.
    const std::string lock = autosaveFolder + "/" + std::to_string(pid) + ".lock";
    std::string copy = CrashGuard::valueIn("LAST_SAVE", wxString::FromUTF8(lock));
    if (copy.size() < 4 || copy.compare(copy.size() - 4, 4, ".rtf") != 0)
        return {};
    copy.replace(copy.size() - 4, 4, ".txt");
    return velloro::test::readFile(copy);
}

unsigned long serverTime()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 0;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    const Window window = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                        CopyFromParent, CWEventMask, &attributes);
    const Atom atom = XInternAtom(dpy, "VELLORO_TEST_TIME", False);
    // Appending zero bytes changes nothing but still makes the server send a PropertyNotify
    // stamped with its current time. XWindowEvent blocks until that event arrives.
    XChangeProperty(dpy, window, atom, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(dpy, window, PropertyChangeMask, &event);
    const unsigned long time = event.xproperty.time;
    XDestroyWindow(dpy, window);
    XCloseDisplay(dpy);
    return time;
}

unsigned long lastUserTime(unsigned long window)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 0;
    auto cardinal = [dpy](Window w, const char* name, Atom type) -> unsigned long {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        unsigned long value = 0;
        if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 1, False, type, &actual, &format, &count,
                               &after, &data) == Success && data && count == 1 && format == 32)
            value = *reinterpret_cast<unsigned long*>(data);
        if (data)
            XFree(data);
        return value;
    };
    // A window gone meanwhile reads as none (an X error would end the test program).
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // The toolkit names a window of its own for the time, and may keep it there or on the window itself.
    const unsigned long holder = cardinal(window, "_NET_WM_USER_TIME_WINDOW", XA_WINDOW);
    // The property on the window itself is read first; when a holder window is named, the larger
    // of the two values is used. A missing value, or one that is not a single 32-bit item, reads
    // as 0.
    unsigned long time = cardinal(window, "_NET_WM_USER_TIME", XA_CARDINAL);
    if (holder)
        time = std::max(time, cardinal(holder, "_NET_WM_USER_TIME", XA_CARDINAL));
    // XSync delivers any pending errors to the silent handler before the previous handler is
    // restored.
    XSync(dpy, False);
    XSetErrorHandler(previous);
    XCloseDisplay(dpy);
    return time;
}

KeyHolder::KeyHolder(const char* keysymName)
{
    Display* dpy = XOpenDisplay(nullptr);
    display_ = dpy;
    if (!dpy)
        return;
    // An unknown keysym name, or one with no key on this keyboard, gives keycode 0; then nothing
    // is grabbed and holds_ keeps its initial value.
    keycode_ = XKeysymToKeycode(dpy, XStringToKeysym(keysymName));
    if (keycode_ == 0)
        return;
    // The key alone, with and without the lock keys (Caps Lock, Num Lock), as a program that reserved it
    // holds it (a window manager may hold it with other modifiers: Alt+F9). A refusal (someone holds it
    // already) is an error to note, not to end the test program with.
    static bool refused;
    // refused is static because the error handler must be a captureless lambda that converts to a
    // plain function pointer. It is reset for each holder, and the XSync before the handler is
    // installed sends earlier errors to the previous handler.
    refused = false;
    XSync(dpy, False);
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) {
        refused = true;
        return 0;
    });
    // Errors from XGrabKey arrive asynchronously; the XSync after the loop collects them while the
    // recording handler is still installed.
    for (unsigned locks : kLockVariants)
        XGrabKey(dpy, keycode_, locks, DefaultRootWindow(dpy), False, GrabModeAsync, GrabModeAsync);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    // holds_ is true only when none of the four grabs was refused.
    holds_ = !refused;
}

// Ungrabs only when every grab succeeded; closing the connection ends any grabs it still holds.
KeyHolder::~KeyHolder()
{
    auto* dpy = static_cast<Display*>(display_);
    if (!dpy)
        return;
    if (holds_)
        for (unsigned locks : kLockVariants)
            XUngrabKey(dpy, keycode_, locks, DefaultRootWindow(dpy));
    XCloseDisplay(dpy);
}

}  // namespace programtest
