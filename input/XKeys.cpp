/*
 * Translates between the toolkit's key codes and X key symbols, and finds the Latin key code that
 * a hardware key has in the current layout. keysymForKeyCode tries a table of special keys first.
 * It then tries the ranges of function keys, keypad digits and letters, and finally printable
 * ASCII. layoutKeyCode reads every meaning of one hardware key from GDK's key map for the default
 * display. chooseLayoutKeyCode then uses latinKeyCode to pick the Latin meaning of the lowest
 * group.
 */
#include "input/XKeys.h"

#include <wx/defs.h>

#include <X11/keysym.h>
#include <gdk/gdk.h>

namespace {
struct KeyPair {
    int code;
    unsigned long keysym;
};

// Every special key a system-wide hotkey may use, by key code.
const KeyPair kSpecialKeys[] = {
    {WXK_BACK, XK_BackSpace}, {WXK_TAB, XK_Tab}, {WXK_RETURN, XK_Return}, {WXK_ESCAPE, XK_Escape},
    {WXK_SPACE, XK_space}, {WXK_DELETE, XK_Delete}, {WXK_PAUSE, XK_Pause}, {WXK_END, XK_End},
    {WXK_HOME, XK_Home}, {WXK_LEFT, XK_Left}, {WXK_UP, XK_Up}, {WXK_RIGHT, XK_Right}, {WXK_DOWN, XK_Down},
    {WXK_PRINT, XK_Print}, {WXK_INSERT, XK_Insert}, {WXK_HELP, XK_Help}, {WXK_PAGEUP, XK_Page_Up},
    {WXK_PAGEDOWN, XK_Page_Down}, {WXK_MULTIPLY, XK_KP_Multiply}, {WXK_ADD, XK_KP_Add},
    {WXK_SUBTRACT, XK_KP_Subtract}, {WXK_DIVIDE, XK_KP_Divide}, {WXK_DECIMAL, XK_KP_Decimal},
    {WXK_NUMPAD_TAB, XK_KP_Tab}, {WXK_NUMPAD_ENTER, XK_KP_Enter}, {WXK_NUMPAD_HOME, XK_KP_Home},
    {WXK_NUMPAD_LEFT, XK_KP_Left}, {WXK_NUMPAD_UP, XK_KP_Up}, {WXK_NUMPAD_RIGHT, XK_KP_Right},
    {WXK_NUMPAD_DOWN, XK_KP_Down}, {WXK_NUMPAD_PAGEUP, XK_KP_Page_Up}, {WXK_NUMPAD_PAGEDOWN, XK_KP_Page_Down},
    {WXK_NUMPAD_END, XK_KP_End}, {WXK_NUMPAD_BEGIN, XK_KP_Begin}, {WXK_NUMPAD_INSERT, XK_KP_Insert},
    {WXK_NUMPAD_DELETE, XK_KP_Delete}, {WXK_NUMPAD_EQUAL, XK_KP_Equal}, {WXK_NUMPAD_MULTIPLY, XK_KP_Multiply},
    {WXK_NUMPAD_ADD, XK_KP_Add}, {WXK_NUMPAD_SEPARATOR, XK_KP_Separator}, {WXK_NUMPAD_SUBTRACT, XK_KP_Subtract},
    {WXK_NUMPAD_DECIMAL, XK_KP_Decimal}, {WXK_NUMPAD_DIVIDE, XK_KP_Divide},
};
}  // namespace

// The table is searched before the ranges, so WXK_SPACE and WXK_DELETE are settled there and never
// reach the printable range. The first matching pair wins, and WXK_MULTIPLY and
// WXK_NUMPAD_MULTIPLY both give XK_KP_Multiply.
unsigned long keysymForKeyCode(int code)
{
    for (const KeyPair& k : kSpecialKeys)
        if (k.code == code)
            return k.keysym;
    // Both numberings keep F1 to F24 in order, so the offset carries over: WXK_F5 is WXK_F1 + 4,
    // which gives XK_F1 + 4, that is XK_F5.
    if (code >= WXK_F1 && code <= WXK_F24)
        return XK_F1 + static_cast<unsigned long>(code - WXK_F1);
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9)
        return XK_KP_0 + static_cast<unsigned long>(code - WXK_NUMPAD0);
    // Letter codes are upper case, but the symbol of the unshifted key is lower case, so 'C' (67)
    // gives XK_a + 2, which is XK_c.
    if (code >= 'A' && code <= 'Z')
        return XK_a + static_cast<unsigned long>(code - 'A');
    // The printable characters of ASCII are their own key symbols; control characters are not keys.
    if (code > ' ' && code < 127)
        return static_cast<unsigned long>(code);
    return 0;
}

int latinKeyCode(unsigned long keysym)
{
    // Both cases of a letter land on the upper-case code. XK_a gives 'A' (65), and XK_A (65) falls
    // into the printable range below and also gives 65.
    if (keysym >= XK_a && keysym <= XK_z)
        return static_cast<int>(keysym - XK_a) + 'A';
    // Space is left out, as in keysymForKeyCode. Any symbol from 127 up, such as a Cyrillic
    // letter, gives 0.
    if (keysym > XK_space && keysym < 127)
        return static_cast<int>(keysym);
    return 0;
}

int chooseLayoutKeyCode(const std::vector<KeymapEntry>& entries)
{
    int bestGroup = -1;
    int best = 0;
    for (const KeymapEntry& e : entries) {
        // Only the unshifted meaning counts, so a Latin letter on a shifted level does not
        // qualify.
        if (e.level != 0)
            continue;
        const int code = latinKeyCode(e.keysym);
        // The strict < keeps the first entry met within a group. With {group 0, Cyrillic} and
        // {group 1, XK_s}, the first gives code 0 and is passed over, and the second gives 'S'.
        if (code != 0 && (bestGroup < 0 || e.group < bestGroup)) {
            bestGroup = e.group;
            best = code;
        }
    }
    return best;
}

// Gives 0 for hardware code 0, and whenever there is no display, no key map or no entries for the
// key.
int layoutKeyCode(unsigned hardwareCode)
{
    if (hardwareCode == 0)
        return 0;
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return 0;
    GdkKeymap* keymap = gdk_keymap_get_for_display(display);
    GdkKeymapKey* keys = nullptr;
    guint* keyvals = nullptr;
    gint count = 0;
    // On success the caller owns both arrays of count elements, so the entries are copied out
    // first and the arrays are freed before choosing.
    if (!keymap || !gdk_keymap_get_entries_for_keycode(keymap, hardwareCode, &keys, &keyvals, &count))
        return 0;
    std::vector<KeymapEntry> entries;
    for (gint i = 0; i < count; ++i)
        entries.push_back({keys[i].group, keys[i].level, keyvals[i]});
    g_free(keys);
    g_free(keyvals);
    return chooseLayoutKeyCode(entries);
}
