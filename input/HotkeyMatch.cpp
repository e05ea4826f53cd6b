#include "input/Hotkeys.h"

#include "core/Stores.h"

#include <wx/event.h>

namespace {
// A keypad key and the main-keyboard key that types the same character (read both ways).
int keypadTwin(int code)
{
    static const int pairs[][2] = {
        {WXK_NUMPAD0, '0'}, {WXK_NUMPAD1, '1'}, {WXK_NUMPAD2, '2'}, {WXK_NUMPAD3, '3'},
        {WXK_NUMPAD4, '4'}, {WXK_NUMPAD5, '5'}, {WXK_NUMPAD6, '6'}, {WXK_NUMPAD7, '7'},
        {WXK_NUMPAD8, '8'}, {WXK_NUMPAD9, '9'}, {WXK_NUMPAD_MULTIPLY, '*'}, {WXK_NUMPAD_ADD, '+'},
        {WXK_NUMPAD_DECIMAL, ','}, {WXK_NUMPAD_SUBTRACT, '-'}, {WXK_NUMPAD_DIVIDE, '/'},
        {WXK_NUMPAD_ENTER, WXK_RETURN},
    };
    for (const auto& p : pairs) {
        if (p[0] == code)
            return p[1];
        if (p[1] == code)
            return p[0];
    }
    return -1;
}
}  // namespace

bool hotkeyMatches(const wxString& text, const wxKeyEvent& event)
{
    if (text.empty())
        return false;
    if (text.Contains("CTRL") != event.ControlDown() || text.Contains("ALT") != event.AltDown() ||
        text.Contains("SHIFT") != event.ShiftDown())
        return false;
    const int code = event.GetKeyCode();
    int alternative = code;
    const int twin = keypadTwin(code);
    if (twin >= 0) {
        const wxString pressed = hotkeyText(code, event.ControlDown(), event.ShiftDown(), event.AltDown());
        if (!hotkeyStore || hotkeyStore->findKeyByValue(pressed).empty())
            alternative = twin;
    }
    const int wanted = hotkeyKeyCode(text);
    return wanted == code || wanted == alternative;
}
