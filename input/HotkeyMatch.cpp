/*
 * Reads hotkey strings, compares them and finds which stored actions own a combination, then
 * decides whether a key event may become a hotkey and whether it matches a given string.
 * hotkeyMatches checks modifiers first, then the exact code, and only then the keypad twin, which
 * stands in only when the combination actually pressed is bound to no action.
 */
#include "input/Hotkeys.h"

#include "core/Stores.h"
#include "input/XKeys.h"

#include <wx/event.h>

#include <cwchar>

namespace {
// A keypad key and the main-keyboard key that types the same character (read both ways). The keypad
// separator (the comma key of some keypads) is a second twin of the comma, beside the decimal key.
const int kTwinPairs[][2] = {
    {WXK_NUMPAD0, '0'}, {WXK_NUMPAD1, '1'}, {WXK_NUMPAD2, '2'}, {WXK_NUMPAD3, '3'},
    {WXK_NUMPAD4, '4'}, {WXK_NUMPAD5, '5'}, {WXK_NUMPAD6, '6'}, {WXK_NUMPAD7, '7'},
    {WXK_NUMPAD8, '8'}, {WXK_NUMPAD9, '9'}, {WXK_NUMPAD_MULTIPLY, '*'}, {WXK_NUMPAD_ADD, '+'},
    {WXK_NUMPAD_DECIMAL, ','}, {WXK_NUMPAD_SEPARATOR, ','}, {WXK_NUMPAD_SUBTRACT, '-'},
    {WXK_NUMPAD_DIVIDE, '/'}, {WXK_NUMPAD_ENTER, WXK_RETURN},
};

bool areTwins(int a, int b)
{
    // Decimal and separator each pair with the comma but not with each other, so a comma hotkey
    // accepts either keypad key while neither stands in for the other.
    for (const auto& p : kTwinPairs)
        if ((p[0] == a && p[1] == b) || (p[1] == a && p[0] == b))
            return true;
    return false;
}

bool isKeypadDigit(int code)
{
    return code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9;
}
}  // namespace

HotkeyCombo parseHotkey(const wxString& text)
{
    HotkeyCombo combo;
    if (text.empty())
        return combo;
    combo.code = hotkeyKeyCode(text);
    // The words anywhere, in any order (searched in place: this runs for every hotkey on every key).
    const wxStringCharType* chars = text.wx_str();
    // Plain substring search: "SHIFT+CTRL+83" sets ctrl and shift just as "CTRL+SHIFT+83" does.
    combo.ctrl = std::wcsstr(chars, L"CTRL") != nullptr;
    combo.shift = std::wcsstr(chars, L"SHIFT") != nullptr;
    combo.alt = std::wcsstr(chars, L"ALT") != nullptr;
    return combo;
}

bool sameHotkey(const wxString& a, const wxString& b)
{
    const HotkeyCombo x = parseHotkey(a);
    const HotkeyCombo y = parseHotkey(b);
    // Invalid strings never compare equal, so two empty strings are not the same hotkey.
    return x.valid() && y.valid() && x.code == y.code && x.ctrl == y.ctrl && x.shift == y.shift && x.alt == y.alt;
}

std::vector<wxString> hotkeyOwners(const Preferences& store, const wxString& text)
{
    if (!parseHotkey(text).valid())
        return {};
    return store.findKeysWhere([&text](const wxString& value) { return sameHotkey(value, text); });
}

wxString hotkeyOwner(const Preferences& store, const wxString& text)
{
    const std::vector<wxString> owners = hotkeyOwners(store, text);
    return owners.empty() ? wxString() : owners.front();
}

bool isHotkeyCandidate(int code, bool ctrl, bool shift, bool alt, bool meta)
{
    if (meta)
        return true;
    // The editing keys are excluded only with Ctrl alone: Ctrl+C is refused, while Ctrl+Shift+C
    // passes the next test.
    if (ctrl && !shift && !alt) {
        static const int editingKeys[] = {WXK_BACK, 'A', 'C', 'Q', 'V', 'X', 'Y', 'Z', WXK_DELETE,
                                          WXK_LEFT, WXK_UP, WXK_RIGHT, WXK_DOWN};
        for (int k : editingKeys)
            if (code == k)
                return false;
    }
    if (ctrl || alt)
        return true;
    return code >= WXK_F1 && code <= WXK_F12;
}

bool isHotkeyCandidate(const wxKeyEvent& event)
{
    return isHotkeyCandidate(hotkeyEventCode(event), event.ControlDown(), event.ShiftDown(), event.AltDown(),
                             event.MetaDown());
}

bool typesAltCode(int code, bool ctrl, bool alt) { return alt && !ctrl && isKeypadDigit(code); }

int hotkeyEventCode(const wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code != 0)
        return code;
    return layoutKeyCode(event.GetRawKeyFlags());
}

bool hotkeyMatches(const wxString& text, const wxKeyEvent& event)
{
    const HotkeyCombo wanted = parseHotkey(text);
    if (!wanted.valid())
        return false;
    const bool ctrl = event.ControlDown(), shift = event.ShiftDown(), alt = event.AltDown();
    if (wanted.ctrl != ctrl || wanted.alt != alt || wanted.shift != shift)
        return false;
    const int code = hotkeyEventCode(event);
    if (code <= 0)
        return false;
    if (typesAltCode(code, ctrl, alt))
        return false;
    if (wanted.code == code)
        return true;
    // Example: bound "CTRL+49" and the event Ctrl plus keypad 1 are twins, so they match unless
    // hotkeyText of the keypad code with Ctrl is itself owned. Without a hotkey store every twin
    // matches.
    if (!areTwins(wanted.code, code))
        return false;
    // The twin stands in only while the combination actually pressed is not bound itself.
    return !hotkeyStore || hotkeyOwners(*hotkeyStore, hotkeyText(code, ctrl, shift, alt)).empty();
}
