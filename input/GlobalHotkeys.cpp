/*
 * Grabs key combinations on the X root window and turns their presses into queued events for a wx
 * receiver. One map records each grab by id; the root-window filter scans it on every key event.
 * Two ids with the same combination share one X grab, made for the first and released after the
 * last. Grabbing installs a private X error handler between two syncs, so a refusal is seen at
 * once and the granted variants are undone.
 */
#include "input/GlobalHotkeys.h"

#include "core/HotkeyKeys.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "input/XKeys.h"

#include <wx/log.h>
#include <wx/weakref.h>

#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/keysym.h>

#include <map>

wxDEFINE_EVENT(EVT_GLOBAL_HOTKEY, wxCommandEvent);

namespace {

struct Grab {
    unsigned keycode = 0;
    unsigned modifiers = 0;
    wxWeakRef<wxEvtHandler> receiver;
};

// The grabs of this process by id; GUI thread only.
std::map<int, Grab>& grabs()
{
    static std::map<int, Grab>* map = new std::map<int, Grab>;  // lives until the process ends
    return *map;
}

bool filterInstalled = false;

Display* x11Display()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return nullptr;
    return GDK_DISPLAY_XDISPLAY(display);
}

// The modifier bit that Num Lock sets on this display (usually Mod2).
unsigned numLockMask(Display* dpy)
{
    unsigned mask = 0;
    const KeyCode numLock = XKeysymToKeycode(dpy, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(dpy);
    if (!map)
        return Mod2Mask;
    // Scans all eight modifier rows for the Num Lock keycode; when the key is absent (keycode 0),
    // unmapped, or the map cannot be read, Mod2Mask is assumed.
    for (int m = 0; m < 8 && numLock != 0; ++m)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (map->modifiermap[m * map->max_keypermod + k] == numLock)
                mask = 1u << m;
    XFreeModifiermap(map);
    return mask ? mask : Mod2Mask;
}

std::vector<unsigned> lockVariants(Display* dpy)
{
    const unsigned num = numLockMask(dpy);
    // X matches a grab's modifier state exactly, so each combination is grabbed once per lock
    // state: none, Caps Lock, Num Lock and both.
    return {0u, static_cast<unsigned>(LockMask), num, LockMask | num};
}

// The X error handler while grabbing: remembers a refused grab, hands every other error on.
XErrorHandler previousHandler = nullptr;
int grabError = 0;

int onGrabError(Display* dpy, XErrorEvent* error)
{
    // Only grab refusals are recorded and swallowed; the last refusal's error code stays until the
    // caller checks it.
    if (error->request_code == X_GrabKey) {
        grabError = error->error_code;
        return 0;
    }
    return previousHandler ? previousHandler(dpy, error) : 0;
}

GdkFilterReturn filterRootEvent(GdkXEvent* native, GdkEvent*, gpointer)
{
    const XEvent* event = static_cast<const XEvent*>(native);
    if (event->type != KeyPress && event->type != KeyRelease)
        return GDK_FILTER_CONTINUE;
    // Lock bits are masked off, matching the four lock variants grabbed. Press and release of a
    // grabbed combination are both removed from the toolkit's processing, but only the press is
    // posted; once the receiver is destroyed its weak reference is empty and the press is
    // swallowed.
    const unsigned relevant = ControlMask | ShiftMask | Mod1Mask;
    const unsigned modifiers = event->xkey.state & relevant;
    for (auto& entry : grabs()) {
        const Grab& grab = entry.second;
        if (grab.keycode != event->xkey.keycode || grab.modifiers != modifiers)
            continue;
        if (event->type == KeyPress && grab.receiver)
            wxQueueEvent(grab.receiver.get(), new wxCommandEvent(EVT_GLOBAL_HOTKEY, entry.first));
        return GDK_FILTER_REMOVE;
    }
    return GDK_FILTER_CONTINUE;
}

void installFilter()
{
    if (filterInstalled)
        return;
    if (GdkWindow* root = gdk_get_default_root_window()) {
        gdk_window_add_filter(root, filterRootEvent, nullptr);
        filterInstalled = true;
    }
}

bool usedByOther(int id, const Grab& grab)
{
    for (const auto& entry : grabs())
        if (entry.first != id && entry.second.keycode == grab.keycode && entry.second.modifiers == grab.modifiers)
            return true;
    return false;
}

void ungrab(Display* dpy, unsigned keycode, unsigned modifiers)
{
    const Window root = DefaultRootWindow(dpy);
    for (unsigned lock : lockVariants(dpy))
        XUngrabKey(dpy, static_cast<int>(keycode), modifiers | lock, root);
    XFlush(dpy);
}

}  // namespace

const std::vector<int>& globalHotkeyIds()
{
    static const std::vector<int> ids = {GLOBAL_HOTKEY_PLAY, GLOBAL_HOTKEY_PLAYPAUSE, GLOBAL_HOTKEY_REWIND,
                                         GLOBAL_HOTKEY_FORWARD, GLOBAL_HOTKEY_COPY_TIME};
    return ids;
}

wxString globalHotkeyKey(int id)
{
    switch (id) {
    case GLOBAL_HOTKEY_COPY_TIME: return COPY_TIME_KEY;
    case GLOBAL_HOTKEY_PLAYPAUSE: return PLAYPAUSE_HOTKEY;
    case GLOBAL_HOTKEY_REWIND: return REWIND_HOTKEY;
    case GLOBAL_HOTKEY_FORWARD: return FORWARD_HOTKEY;
    case GLOBAL_HOTKEY_PLAY: return PLAY_HOTKEY;
    default: return wxString();
    }
}

int globalHotkeyId(const wxString& actionKey)
{
    for (int id : globalHotkeyIds())
        if (globalHotkeyKey(id) == actionKey)
            return id;
    return -1;
}

void unregisterGlobalHotkey(int id)
{
    auto it = grabs().find(id);
    if (it == grabs().end())
        return;
    // Copied before erase invalidates the iterator; the map entry goes even without a display,
    // while the X grab stays if another id holds the combination.
    const Grab grab = it->second;
    grabs().erase(it);
    Display* dpy = x11Display();
    if (dpy && !usedByOther(id, grab))
        ungrab(dpy, grab.keycode, grab.modifiers);
}

void unregisterGlobalHotkeys()
{
    while (!grabs().empty())
        unregisterGlobalHotkey(grabs().begin()->first);
}

bool grabGlobalHotkey(int id, const wxString& text, wxEvtHandler* receiver)
{
    // The old grab goes first, so a failed new grab leaves the id with nothing registered.
    unregisterGlobalHotkey(id);
    const HotkeyCombo combo = parseHotkey(text);
    // An empty string counts as success without recording a grab; any other text without a key
    // fails.
    if (!combo.valid())
        return text.empty();
    Display* dpy = x11Display();
    if (!dpy)
        return false;
    const unsigned long keysym = keysymForKeyCode(combo.code);
    // Wx key code to keysym to this keyboard's keycode; 0 at either step means the display has no
    // such key.
    const KeyCode keycode = keysym ? XKeysymToKeycode(dpy, keysym) : 0;
    if (keycode == 0)
        return false;
    Grab grab;
    grab.keycode = keycode;
    grab.modifiers = (combo.ctrl ? ControlMask : 0u) | (combo.shift ? ShiftMask : 0u) | (combo.alt ? Mod1Mask : 0u);
    grab.receiver = receiver;
    // When another id already holds this combination, its X grab is reused and nothing is sent to
    // the server.
    if (!usedByOther(id, grab)) {
        const Window root = DefaultRootWindow(dpy);
        XSync(dpy, False);  // errors of earlier requests go to the toolkit's handler, not ours
        grabError = 0;
        previousHandler = XSetErrorHandler(onGrabError);
        for (unsigned lock : lockVariants(dpy))
            XGrabKey(dpy, keycode, grab.modifiers | lock, root, False, GrabModeAsync, GrabModeAsync);
        // The second sync waits until the server has answered all four grabs, so every refusal
        // reaches onGrabError before the old handler is put back.
        XSync(dpy, False);
        XSetErrorHandler(previousHandler);
        previousHandler = nullptr;
        if (grabError != 0) {
            // The variants that were granted are released again: no half registration.
            ungrab(dpy, keycode, grab.modifiers);
            return false;
        }
    }
    installFilter();
    grabs()[id] = grab;
    return true;
}

bool registerGlobalHotkey(wxEvtHandler* receiver, int id)
{
    const wxString key = globalHotkeyKey(id);
    // With no hotkey store or an id outside the five, the text is empty and grabGlobalHotkey
    // reports success.
    const wxString text = (hotkeyStore && !key.empty()) ? hotkeyStore->getString(key) : wxString();
    return grabGlobalHotkey(id, text, receiver);
}

std::vector<int> registerGlobalHotkeys(wxEvtHandler* receiver)
{
    std::vector<int> failed;
    for (int id : globalHotkeyIds())
        if (!registerGlobalHotkey(receiver, id))
            failed.push_back(id);
    return failed;
}

wxString globalHotkeyFailureMessage(const std::vector<int>& failedIds)
{
    // A stored text that is no hotkey at all comes from a damaged file, not from another program.
    wxString reserved;
    wxString damaged;
    for (int id : failedIds) {
        const wxString key = globalHotkeyKey(id);
        const wxString stored = hotkeyStore && !key.empty() ? hotkeyStore->getString(key) : wxString();
        const HotkeyCombo combo = parseHotkey(stored);
        // A valid code without a keysym counts as damaged; a keysym this keyboard lacks, or a grab
        // held by another program, lands under reserved.
        const bool noKey = !stored.empty() && (!combo.valid() || keysymForKeyCode(combo.code) == 0);
        (noKey ? damaged : reserved) += hotkeyLabel(key) + "\n";
    }
    auto text = [](const char* messageKey) {
        return translationStore ? translationStore->getString(messageKey) : wxString();
    };
    wxString message;
    if (!damaged.empty())
        message = text("ERROR_HOTKEYS_DAMAGED") + damaged;
    // Each label line already ends with a newline, so the extra one leaves a blank line between
    // the two groups; without a translation store the headings are empty.
    if (!reserved.empty())
        message += (message.empty() ? wxString() : wxString("\n")) + text("ERROR_GLOBAL_HOTKEY_REGISTERED") + reserved;
    return message;
}
