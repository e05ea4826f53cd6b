#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/defs.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

// The X headers come last: their macros (None, Status, ...) clash with names in the headers above.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace velloro::test {

namespace {

using Clock = std::chrono::steady_clock;

Display* xDisplay()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return nullptr;
    return GDK_DISPLAY_XDISPLAY(display);
}

// A program run under valgrind serves its events some twenty times slower: VELLORO_TEST_SLOWDOWN names
// the factor (1 when unset), by which the driver stretches its own periods and bounds.
int slowdown()
{
    static const int factor = [] {
        const char* text = std::getenv("VELLORO_TEST_SLOWDOWN");
        return std::max(1, std::min(text ? std::atoi(text) : 1, 100));
    }();
    return factor;
}

// The loop of waitUntil() and drain(): a timer every 5 ms (stretched by the slowdown) and every idle
// round check `done` (a drain asks on idle rounds only); the loop ends when it holds or the deadline
// passes. The loop serves a due timer before it goes idle: a shorter period than a slow program's
// turn would keep the idle rounds (and the events the program queued for them) from ever coming.
class BoundedLoop : public wxEvtHandler {
public:
    // With `idleOnly`, `done` is asked on idle rounds only (the timer still ends the wait at the deadline).
    BoundedLoop(std::function<bool()> done, int boundMs, bool idleOnly = false)
        : done_(std::move(done)), deadline_(Clock::now() + std::chrono::milliseconds(boundMs)), idleOnly_(idleOnly),
          timer_(this)
    {
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { check(!idleOnly_); });
        wxTheApp->Bind(wxEVT_IDLE, &BoundedLoop::onIdle, this);
    }
    ~BoundedLoop() override { wxTheApp->Unbind(wxEVT_IDLE, &BoundedLoop::onIdle, this); }

    // True when `done` held, false when the deadline passed.
    bool run()
    {
        if (!idleOnly_ && done_())
            return true;
        timer_.Start(5 * slowdown());
        running_ = true;
        loop_.Run();
        running_ = false;
        timer_.Stop();
        return met_;
    }

private:
    void onIdle(wxIdleEvent& event)
    {
        event.Skip();
        if (!finished_ && running_)
            check(true);
        // Keep the idle rounds coming while the loop waits for a condition that idle work may meet.
        if (!finished_ && running_)
            event.RequestMore();
    }

    void check(bool ask)
    {
        if (finished_)
            return;
        if (ask && done_())
            met_ = true;
        else if (Clock::now() < deadline_)
            return;
        finished_ = true;
        // A modal loop started inside this one (a box opened by the events served here) is the running
        // one: this loop ends once control comes back to it.
        if (loop_.IsRunning())
            loop_.Exit(0);
        else
            loop_.ScheduleExit(0);
    }

    std::function<bool()> done_;
    Clock::time_point deadline_;
    bool idleOnly_;
    wxTimer timer_;
    wxGUIEventLoop loop_;
    bool running_ = false;
    bool met_ = false;
    bool finished_ = false;
};

// Inside OnWindowShown's action, input is only sent: the window's own loop serves it once the action
// returns. (Served in a loop of ours nested in that window's, a key that ends the window would ask a loop
// that is not the running one to end, which the toolkit's own dialogs do not allow.)
int sendOnly = 0;

// After input: serve it, or leave it to the running loop inside an OnWindowShown action.
void served()
{
    if (sendOnly > 0) {
        if (Display* display = xDisplay())
            XFlush(display);
    } else {
        drain();
    }
}

bool nothingPending()
{
    Display* display = xDisplay();
    if (display && XPending(display) > 0)
        return false;
    if (gdk_events_pending())
        return false;
    return !(wxTheApp && wxTheApp->HasPendingEvents());
}

// --- Keys -------------------------------------------------------------------------------------------

KeySym symbolOf(int key)
{
    switch (key) {
    case WXK_BACK: return XK_BackSpace;
    case WXK_TAB: return XK_Tab;
    case WXK_RETURN: return XK_Return;
    case WXK_ESCAPE: return XK_Escape;
    case WXK_SPACE: return XK_space;
    case WXK_DELETE: return XK_Delete;
    case WXK_INSERT: return XK_Insert;
    case WXK_HOME: return XK_Home;
    case WXK_END: return XK_End;
    case WXK_LEFT: return XK_Left;
    case WXK_UP: return XK_Up;
    case WXK_RIGHT: return XK_Right;
    case WXK_DOWN: return XK_Down;
    case WXK_PAGEUP: return XK_Prior;
    case WXK_PAGEDOWN: return XK_Next;
    case WXK_SHIFT: return XK_Shift_L;
    case WXK_CONTROL: return XK_Control_L;
    case WXK_ALT: return XK_Alt_L;
    case WXK_MENU: return XK_Menu;
    case WXK_PAUSE: return XK_Pause;
    case WXK_CAPITAL: return XK_Caps_Lock;
    case WXK_NUMLOCK: return XK_Num_Lock;
    case WXK_SCROLL: return XK_Scroll_Lock;
    case WXK_PRINT: case WXK_SNAPSHOT: return XK_Print;
    case WXK_WINDOWS_LEFT: return XK_Super_L;
    case WXK_WINDOWS_RIGHT: return XK_Super_R;
    case WXK_NUMPAD_ENTER: return XK_KP_Enter;
    case WXK_NUMPAD_ADD: case WXK_ADD: return XK_KP_Add;
    case WXK_NUMPAD_SUBTRACT: case WXK_SUBTRACT: return XK_KP_Subtract;
    case WXK_NUMPAD_MULTIPLY: case WXK_MULTIPLY: return XK_KP_Multiply;
    case WXK_NUMPAD_DIVIDE: case WXK_DIVIDE: return XK_KP_Divide;
    case WXK_NUMPAD_DECIMAL: case WXK_DECIMAL: return XK_KP_Decimal;
    case WXK_NUMPAD_HOME: return XK_KP_Home;
    case WXK_NUMPAD_END: return XK_KP_End;
    case WXK_NUMPAD_LEFT: return XK_KP_Left;
    case WXK_NUMPAD_RIGHT: return XK_KP_Right;
    case WXK_NUMPAD_UP: return XK_KP_Up;
    case WXK_NUMPAD_DOWN: return XK_KP_Down;
    case WXK_NUMPAD_PAGEUP: return XK_KP_Prior;
    case WXK_NUMPAD_PAGEDOWN: return XK_KP_Next;
    case WXK_NUMPAD_INSERT: return XK_KP_Insert;
    case WXK_NUMPAD_DELETE: return XK_KP_Delete;
    default: break;
    }
    if (key >= WXK_F1 && key <= WXK_F24)
        return XK_F1 + (key - WXK_F1);
    if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9)
        return XK_KP_0 + (key - WXK_NUMPAD0);
    if (key >= 'A' && key <= 'Z')
        return XK_a + (key - 'A');  // the key, not the capital: Shift is a modifier of its own
    if (key == '\n' || key == '\r')
        return XK_Return;
    if (key == '\t')
        return XK_Tab;
    if (key >= 0x20 && key < 0x100)
        return static_cast<KeySym>(key);  // Latin-1 characters are their own key symbols
    if (key >= 0x100 && key <= 0x10FFFF)
        return static_cast<KeySym>(gdk_unicode_to_keyval(static_cast<guint32>(key)));
    return NoSymbol;
}

// A key code and whether Shift gives the symbol; a symbol the layout lacks is put on a spare key code
// for as long as the object lives (the toolkit reads the new layout before the key is sent).
class KeyFor {
public:
    KeyFor(Display* display, KeySym symbol) : display_(display)
    {
        code_ = XKeysymToKeycode(display, symbol);
        if (code_ != 0) {
            if (XkbKeycodeToKeysym(display, code_, 0, 0) == symbol)
                return;
            if (XkbKeycodeToKeysym(display, code_, 0, 1) == symbol) {
                shift_ = true;
                return;
            }
        }
        remap(symbol);
    }
    ~KeyFor()
    {
        if (!spare_)
            return;
        std::vector<KeySym> none(static_cast<size_t>(std::max(perCode_, 2)), NoSymbol);
        XChangeKeyboardMapping(display_, code_, static_cast<int>(none.size()), none.data(), 1);
        XSync(display_, False);
        drain();
    }
    KeyFor(const KeyFor&) = delete;
    KeyFor& operator=(const KeyFor&) = delete;

    KeyCode code() const { return code_; }
    bool shift() const { return shift_; }

private:
    void remap(KeySym symbol)
    {
        int low = 0, high = 0, perCode = 0;
        XDisplayKeycodes(display_, &low, &high);
        KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(low), high - low + 1, &perCode);
        code_ = 0;
        GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
        for (int code = high; code >= low && map; --code) {
            bool empty = true;
            for (int i = 0; i < perCode; ++i)
                empty = empty && map[(code - low) * perCode + i] == NoSymbol;
            // Empty for the toolkit too, which reads the keyboard's extended description.
            guint* values = nullptr;
            gint entries = 0;
            if (empty && gdk_keymap_get_entries_for_keycode(keymap, static_cast<guint>(code), nullptr, &values, &entries)) {
                for (gint i = 0; i < entries; ++i)
                    empty = empty && values[i] == GDK_KEY_VoidSymbol;
                g_free(values);
            }
            if (empty) {
                code_ = static_cast<KeyCode>(code);
                break;
            }
        }
        if (map)
            XFree(map);
        perCode_ = perCode;
        if (code_ == 0)
            return;
        // Every level of the key gives the symbol, whatever group or level the toolkit reads.
        std::vector<KeySym> symbols(static_cast<size_t>(std::max(perCode, 2)), symbol);
        XChangeKeyboardMapping(display_, code_, static_cast<int>(symbols.size()), symbols.data(), 1);
        XSync(display_, False);
        spare_ = true;
        // The toolkit learns of the new mapping before the key comes.
        waitUntil([keymap, this, symbol] {
            guint* values = nullptr;
            gint entries = 0;
            bool mapped = false;
            if (gdk_keymap_get_entries_for_keycode(keymap, code_, nullptr, &values, &entries)) {
                mapped = entries > 0 && values[0] == symbol;
                g_free(values);
            }
            return mapped;
        }, 5000, "the toolkit reads the key for a character the keyboard lacks");
    }

    Display* display_;
    KeyCode code_ = 0;
    bool shift_ = false;
    bool spare_ = false;
    int perCode_ = 2;
};

void sendKey(Display* display, KeyCode code, bool down)
{
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
}

void sendModifiers(Display* display, int modifiers, bool down)
{
    const std::pair<int, KeySym> table[] = {
        {wxMOD_CONTROL, XK_Control_L}, {wxMOD_SHIFT, XK_Shift_L}, {wxMOD_ALT, XK_Alt_L}, {wxMOD_META, XK_Super_L}};
    for (const auto& [flag, symbol] : table)
        if (modifiers & flag)
            sendKey(display, XKeysymToKeycode(display, symbol), down);
}

void keyWith(KeySym symbol, int modifiers, const char* what)
{
    Display* display = xDisplay();
    if (!display) {
        ADD_FAILURE() << "no X display for the key " << what;
        return;
    }
    KeyFor key(display, symbol);
    if (key.code() == 0) {
        ADD_FAILURE() << "the keyboard has no key for " << what;
        return;
    }
    if (key.shift())
        modifiers |= wxMOD_SHIFT;
    sendModifiers(display, modifiers, true);
    sendKey(display, key.code(), true);
    sendKey(display, key.code(), false);
    sendModifiers(display, modifiers, false);
    served();
}

// --- The pointer ------------------------------------------------------------------------------------

struct LastClick {
    Clock::time_point when{};
    wxPoint where;
    int button = 0;
    void* window = nullptr;  // the toolkit's window under the pointer (GdkWindow), compared only
};
// The clicks of the last double-click time: a widget counts its own presses (a text field takes a
// second press on it for a double click, also when another window was clicked in between).
std::vector<LastClick> lastClicks;

GdkWindow* toolkitWindowUnderPointer()
{
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    return pointer ? gdk_device_get_window_at_position(pointer, nullptr, nullptr) : nullptr;
}

// The X server counts the pointer in device pixels; the toolkit's coordinates are that divided by its
// scale factor (GDK_SCALE).
int toolkitScale()
{
    GdkWindow* root = gdk_get_default_root_window();
    return root ? std::max(1, gdk_window_get_scale_factor(root)) : 1;
}

void remember(int button)
{
    lastClicks.push_back({Clock::now(), wxGetMousePosition(), button, toolkitWindowUnderPointer()});
}

int gtkSetting(const char* name, int fallback)
{
    int value = fallback;
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_get(settings, name, &value, nullptr);
    return value;
}

void sendButton(int button, bool down)
{
    Display* display = xDisplay();
    if (!display) {
        ADD_FAILURE() << "no X display for the mouse button";
        return;
    }
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    served();
}

// Waits out the double-click time when a press here could make a double click with the last one: near
// the same spot, or anywhere in the same window (the toolkit judges the distance in the window, which may
// have moved, and a text field counts its own presses wherever they land).
void spaceFromLastClick(int button)
{
    const auto doubleClick = std::chrono::milliseconds(gtkSetting("gtk-double-click-time", 400) + 20);
    const Clock::time_point now = Clock::now();
    lastClicks.erase(std::remove_if(lastClicks.begin(), lastClicks.end(),
                                    [&](const LastClick& c) { return c.when + doubleClick <= now; }),
                     lastClicks.end());
    const wxPoint here = wxGetMousePosition();
    const int distance = gtkSetting("gtk-double-click-distance", 5);
    void* under = toolkitWindowUnderPointer();
    Clock::time_point apart = now;
    for (const LastClick& c : lastClicks) {
        const bool near = std::abs(here.x - c.where.x) <= distance && std::abs(here.y - c.where.y) <= distance;
        const bool sameWindow = c.window && c.window == under;
        if (button == c.button && (near || sameWindow))
            apart = std::max(apart, c.when + doubleClick);
    }
    if (now < apart)
        waitUntil([apart] { return Clock::now() >= apart; }, 5000, "the double-click time passes");
}

// --- The screen -------------------------------------------------------------------------------------

std::string windowName(Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, netName, 0, 4096, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (name.empty()) {
        char* old = nullptr;
        if (XFetchName(display, window, &old) && old) {
            name = old;
            XFree(old);
        }
    }
    return name;
}

// The named, viewable windows under `window`, two levels deep (a window manager's frame holds the
// program's window).
void listNamed(Display* display, Window window, int depth, std::ostringstream& out)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        const std::string name = windowName(display, children[i]);
        if (!name.empty())
            out << "  X window 0x" << std::hex << children[i] << std::dec << " \"" << name << "\" at "
                << attributes.x << "," << attributes.y << " " << attributes.width << "x" << attributes.height
                << "\n";
        else if (depth > 0)
            listNamed(display, children[i], depth - 1, out);
    }
    if (children)
        XFree(children);
}

}  // namespace

bool waitUntil(const std::function<bool()>& condition, int boundMs, const std::string& message)
{
    BoundedLoop loop(condition, boundMs);
    if (loop.run())
        return true;
    ADD_FAILURE() << "waited " << boundMs << " ms in vain: " << message << "\n" << describeScreen();
    return false;
}

namespace {
// Sizes and places what waits for the toolkit's next frame (it lays windows out on a clock of its own,
// not when the loop goes idle): a window made or resized just now has its place on the screen.
void layOutPending()
{
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
        if (gtk_widget_get_visible(GTK_WIDGET(item->data)))
            gtk_container_check_resize(GTK_CONTAINER(item->data));
    g_list_free(windows);
}
}  // namespace

void drain()
{
    layOutPending();
    if (Display* display = xDisplay())
        XSync(display, False);  // what the server made of our requests is now on the toolkit's connection
    // Two idle rounds in a row with nothing pending: the second sees what idle handlers queued in the first.
    const int bound = 30000 * slowdown();
    int quiet = 0;
    BoundedLoop loop([&quiet] { return nothingPending() ? ++quiet >= 2 : (quiet = 0, false); }, bound, true);
    DispatchedEvents served;
    wxEvtHandler::AddFilter(&served);
    const bool rested = loop.run();
    wxEvtHandler::RemoveFilter(&served);
    if (!rested)
        ADD_FAILURE() << "the program was still busy after " << bound / 1000 << " s of serving its events\n"
                      << describeScreen() << "The events it served meanwhile:\n"
                      << served.summary();
}

int DispatchedEvents::FilterEvent(wxEvent& event)
{
    static const std::map<wxEventType, const char*> names = {
        {wxEVT_PAINT, "paint"}, {wxEVT_ERASE_BACKGROUND, "erase"}, {wxEVT_NC_PAINT, "frame paint"},
        {wxEVT_TIMER, "timer"}, {wxEVT_IDLE, "idle"}, {wxEVT_SIZE, "size"}, {wxEVT_MOVE, "move"},
        {wxEVT_SET_FOCUS, "focus"}, {wxEVT_KILL_FOCUS, "focus lost"}, {wxEVT_MOTION, "pointer motion"},
        {wxEVT_ENTER_WINDOW, "pointer in"}, {wxEVT_LEAVE_WINDOW, "pointer out"}, {wxEVT_ACTIVATE, "activate"},
        {wxEVT_UPDATE_UI, "update UI"}, {wxEVT_THREAD, "thread"}, {wxEVT_ACTIVATE_APP, "activate app"},
        {wxEVT_SHOW, "show"}, {wxEVT_KEY_DOWN, "key down"}, {wxEVT_KEY_UP, "key up"}, {wxEVT_CHAR, "char"},
        {wxEVT_CHAR_HOOK, "char hook"}};
    const auto name = names.find(event.GetEventType());
    std::string key = "type " + (name != names.end() ? std::string(name->second) : std::to_string(event.GetEventType()));
    if (wxObject* object = event.GetEventObject()) {
        key += std::string(" from ") + wxString(object->GetClassInfo()->GetClassName()).utf8_string();
        if (auto* window = dynamic_cast<wxWindow*>(object))
            key += " \"" + window->GetName().utf8_string() + "\"";
    }
    if (auto* tick = dynamic_cast<wxTimerEvent*>(&event))
        key += " every " + std::to_string(tick->GetInterval()) + " ms";
    ++counts_[key];
    return Event_Skip;
}

std::string DispatchedEvents::summary() const
{
    std::vector<std::pair<int, std::string>> kinds;
    for (const auto& [key, count] : counts_)
        kinds.emplace_back(count, key);
    std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string text;
    for (const auto& [count, key] : kinds)
        text += "  " + key + ": " + std::to_string(count) + "\n";
    return text;
}

std::string describeScreen()
{
    std::ostringstream out;
    out << "The windows on the screen:\n";
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        out << "  " << wxString(window->GetClassInfo()->GetClassName()).utf8_string() << " \""
            << window->GetLabel().utf8_string() << "\"" << (window->IsShown() ? " shown" : " hidden")
            << (isMapped(window) ? " mapped" : "") << (dialog && dialog->IsModal() ? " modal" : "") << "\n";
    }
    GList* natives = gtk_window_list_toplevels();
    for (GList* item = natives; item; item = item->next) {
        GtkWindow* native = GTK_WINDOW(item->data);
        if (!GTK_IS_DIALOG(native) || !gtk_widget_get_visible(GTK_WIDGET(native)))
            continue;
        const char* title = gtk_window_get_title(native);
        out << "  native dialog \"" << (title ? title : "") << "\"" << (gtk_window_get_modal(native) ? " modal" : "")
            << "\n";
    }
    g_list_free(natives);
    wxWindow* focused = wxWindow::FindFocus();
    out << "  keyboard focus: "
        << (focused ? wxString(focused->GetClassInfo()->GetClassName()).utf8_string() + " \"" +
                          focused->GetLabel().utf8_string() + "\" in \"" +
                          wxGetTopLevelParent(focused)->GetLabel().utf8_string() + "\""
                    : std::string("none of the program's windows"))
        << "\n";
    if (Display* display = xDisplay())
        listNamed(display, DefaultRootWindow(display), 2, out);
    return out.str();
}

void moveTo(const wxPoint& screen)
{
    Display* display = xDisplay();
    if (!display) {
        ADD_FAILURE() << "no X display for the pointer";
        return;
    }
    const int scale = toolkitScale();
    XTestFakeMotionEvent(display, -1, screen.x * scale, screen.y * scale, CurrentTime);
    // The toolkit holds a motion back while it is the last event it has (to merge it with the next one)
    // and lets it go at its next frame. An event after it lets it go at once: a change of a property of
    // one of the program's windows, which the X server reports after the motion.
    GList* tops = gtk_window_list_toplevels();
    for (GList* item = tops; item; item = item->next) {
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(item->data));
        if (!window || !gdk_window_is_visible(window) || !GDK_IS_X11_WINDOW(window))
            continue;
        static long stamp = 0;
        ++stamp;
        XChangeProperty(display, GDK_WINDOW_XID(window), XInternAtom(display, "VELLORO_TEST_AFTER_MOTION", False),
                        XA_INTEGER, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&stamp), 1);
        break;
    }
    g_list_free(tops);
    served();
}

void moveTo(wxWindow* window)
{
    drain();  // a window made or moved just now gets its place on the screen first
    const wxSize size = window->GetClientSize();
    moveTo(window, wxPoint(size.x / 2, size.y / 2));
}

void moveTo(wxWindow* window, const wxPoint& local)
{
    drain();
    moveTo(window->ClientToScreen(local));
}

void press(int button)
{
    spaceFromLastClick(button);
    sendButton(button, true);
}

void release(int button)
{
    sendButton(button, false);
    remember(button);
}

void clickAt(const wxPoint& screen, int button)
{
    moveTo(screen);
    press(button);
    release(button);
}

void click(wxWindow* window, int button)
{
    drain();
    const wxSize size = window->GetClientSize();
    click(window, wxPoint(size.x / 2, size.y / 2), button);
}

void click(wxWindow* window, const wxPoint& local, int button)
{
    // The pointer goes where the window is now; a press is sent only when the toolkit would deliver it
    // to that window (a click that lands on another window - a page that scrolled on meanwhile, a box
    // on top - would do what nobody asked for).
    // A window shown just now may not be on the screen yet (a window manager maps it once it has placed
    // it) or may still be moving: the pointer follows it until it is over it, for a bounded time.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        drain();
        const wxPoint target = window->ClientToScreen(local);
        moveTo(target);
        if (pointerIsOver(window)) {
            press(button);
            release(button);
            return;
        }
        if (Clock::now() >= deadline)
            break;
        BoundedLoop moved([&] { return pointerIsOver(window) || window->ClientToScreen(local) != target; }, 100);
        moved.run();
    }
    const wxPoint at = wxGetMousePosition();
    ADD_FAILURE() << "no click: the pointer at " << at.x << "," << at.y << " is not over the window to click (\""
                  << window->GetLabel().utf8_string() << "\", "
                  << wxString(window->GetClassInfo()->GetClassName()).utf8_string() << ")\n"
                  << describeScreen();
}

void doubleClick(wxWindow* window, const wxPoint& local)
{
    moveTo(window, local);
    spaceFromLastClick(1);
    sendButton(1, true);
    sendButton(1, false);
    sendButton(1, true);
    sendButton(1, false);
    remember(1);
}

void key(int keyCode, int modifiers)
{
    keyWith(symbolOf(keyCode), modifiers, std::to_string(keyCode).c_str());
}

void keyDown(int keyCode)
{
    Display* display = xDisplay();
    const KeyCode code = display ? XKeysymToKeycode(display, symbolOf(keyCode)) : 0;
    if (code == 0) {
        ADD_FAILURE() << "no key to hold for " << keyCode;
        return;
    }
    sendKey(display, code, true);
    served();
}

void keyUp(int keyCode)
{
    Display* display = xDisplay();
    const KeyCode code = display ? XKeysymToKeycode(display, symbolOf(keyCode)) : 0;
    if (code == 0) {
        ADD_FAILURE() << "no key to let go for " << keyCode;
        return;
    }
    sendKey(display, code, false);
    served();
}

void type(const wxString& text)
{
    for (wxUniChar c : text) {
        const int code = static_cast<int>(c.GetValue());
        // Capitals are the letter's key with Shift, as a typist types them.
        const KeySym symbol = (code >= 'A' && code <= 'Z') ? static_cast<KeySym>(code) : symbolOf(code);
        keyWith(symbol, 0, wxString(c).utf8_string().c_str());
    }
}

bool hasFocusIn(wxWindow* window)
{
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == window)
            return true;
    return false;
}

bool focus(wxWindow* window, int boundMs)
{
    if (!window)
        return false;
    // The window manager makes the window active (the X server's keyboard focus) some time after it is
    // asked; keys sent before that go elsewhere.
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    if (top && !top->IsActive())
        top->Raise();
    window->SetFocus();
    return waitUntil([window, top] { return (!top || top->IsActive()) && hasFocusIn(window); }, boundMs,
                     "the keyboard focus comes to \"" +
                                                                          window->GetLabel().utf8_string() + "\" (" +
                                                                          wxString(window->GetClassInfo()->GetClassName()).utf8_string() + ")");
}

bool holdsFor(const std::function<bool()>& condition, int ms, const std::string& message)
{
    const Clock::time_point start = Clock::now();
    BoundedLoop loop([&] { return !condition(); }, ms);
    if (!loop.run())
        return true;
    ADD_FAILURE() << message << " (it no longer held after "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() << " of "
                  << ms << " ms)\n" << describeScreen();
    return false;
}

bool selectsAll(wxTextCtrl* field)
{
    long from = 0, to = 0;
    field->GetSelection(&from, &to);
    return from == 0 && to == field->GetLastPosition();
}

bool isMapped(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    return widget && gtk_widget_get_mapped(widget);
}

OnWindowShown::OnWindowShown(std::function<bool(wxTopLevelWindow*)> match, std::function<void(wxTopLevelWindow*)> act)
    : match_(std::move(match)), act_(std::move(act)), timer_(std::make_unique<wxTimer>())
{
    timer_->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { check(); });
    timer_->Start(20);
}

OnWindowShown::~OnWindowShown()
{
    timer_->Stop();
}

void OnWindowShown::check()
{
    if (acting_ || done_)
        return;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        if (!top || top->IsBeingDeleted() || !isMapped(top) || !match_(top))
            continue;
        acting_ = true;
        timer_->Stop();
        title_ = top->GetTitle();
        ++sendOnly;
        act_(top);
        --sendOnly;
        acting_ = false;
        done_ = true;
        return;
    }
}

}  // namespace velloro::test
