// Keys pressed through the X server's test extension, as a keyboard sends them: the server delivers them
// to the focused window, and the toolkit reads them from its own connection like any other key.
#include "transcript/bench/RealKeys.h"

#include <gdk/gdkx.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <wx/defs.h>

namespace benchsupport {

bool sendRealKey(int key)
{
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay))
        return false;
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    // Printable ASCII characters are their own key symbols.
    const KeySym symbol = key == WXK_RETURN ? XK_Return : static_cast<KeySym>(key);
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    return true;
}

}  // namespace benchsupport
