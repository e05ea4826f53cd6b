/*
 * Turns key codes and stored hotkey strings into display text. A table built once names the
 * special keys, and any other code from 32 to 127 shows as its own character. A hotkey string is
 * split at its last "+" into the modifier text before it, kept as written, and the decimal key
 * code after it. hotkeyToText joins the two.
 */
#include "core/HotkeyText.h"

#include "core/CommonUtil.h"

#include <wx/defs.h>

#include <unordered_map>

namespace {
// Built on the first call and kept for the process. The F1 to F24 loop relies on the wx
// function-key codes being consecutive.
const std::unordered_map<int, wxString>& keyNames()
{
    static const std::unordered_map<int, wxString> names = [] {
        std::unordered_map<int, wxString> m;
        for (int i = 0; i < 24; ++i)
            m[WXK_F1 + i] = wxString::Format("F%d", i + 1);
        m[WXK_MULTIPLY] = "*";
        m[WXK_ADD] = "+";
        m[WXK_SUBTRACT] = "-";
        m[WXK_DIVIDE] = "/";
        m[WXK_LEFT] = wxString(wchar_t(0x2190));
        m[WXK_UP] = wxString(wchar_t(0x2191));
        m[WXK_RIGHT] = wxString(wchar_t(0x2192));
        m[WXK_DOWN] = wxString(wchar_t(0x2193));
        m[WXK_NUMPAD_MULTIPLY] = "NUM *";
        m[WXK_NUMPAD_ADD] = "NUM +";
        m[WXK_NUMPAD_SUBTRACT] = "NUM -";
        m[WXK_NUMPAD_DIVIDE] = "NUM /";
        m[WXK_NUMPAD_LEFT] = wxString("NUM ") + wxString(wchar_t(0x2190));
        m[WXK_NUMPAD_UP] = wxString("NUM ") + wxString(wchar_t(0x2191));
        m[WXK_NUMPAD_RIGHT] = wxString("NUM ") + wxString(wchar_t(0x2192));
        m[WXK_NUMPAD_DOWN] = wxString("NUM ") + wxString(wchar_t(0x2193));
        for (int i = 0; i < 10; ++i)
            m[WXK_NUMPAD0 + i] = wxString::Format("NUM %d", i);
        m[WXK_RETURN] = "ENTER";
        m[WXK_NUMPAD_ENTER] = "NUM ENTER";
        m[WXK_BACK] = "BACKSPACE";
        m[WXK_DELETE] = "DEL";
        m[WXK_TAB] = "TAB";
        m[WXK_NUMPAD_TAB] = "NUM TAB";
        m[WXK_SPACE] = "SPACE";
        return m;
    }();
    return names;
}
}  // namespace

wxString keyName(int code)
{
    const auto& names = keyNames();
    const auto it = names.find(code);
    if (it != names.end())
        return it->second;
    // Reached only when the table has no entry, so codes in this range that the table names, such
    // as WXK_SPACE, keep their table name; 65 gives "A".
    if (code >= 32 && code <= 127)
        return wxString(wxUniChar(static_cast<unsigned>(code)));
    return wxString();
}

int hotkeyKeyCode(const wxString& text)
{
    // Read in place (matching calls this for every hotkey on every key press).
    const size_t plus = text.rfind('+');
    // Reading starts just after the last "+", so only a "-" sign can appear there. "Ctrl+-5" reads
    // as -5, "Ctrl+Alt+65" starts at the "6" and gives 65, and text with no digits there gives 0.
    size_t i = plus == wxString::npos ? 0 : plus + 1;
    const size_t end = text.length();
    const wxStringCharType* chars = text.wx_str();
    // Decimal as the C library reads it: leading blanks, optional sign, digits; overflow is clamped.
    while (i < end && (chars[i] == ' ' || chars[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < end && (chars[i] == '+' || chars[i] == '-'))
        negative = chars[i++] == '-';
    long value = 0;
    for (; i < end && chars[i] >= '0' && chars[i] <= '9'; ++i) {
        value = value * 10 + static_cast<long>(chars[i] - '0');
        if (value > 1000000000L)
            break;
    }
    return static_cast<int>(negative ? -value : value);
}

wxString hotkeyModifierPrefix(const wxString& text)
{
    const size_t plus = text.rfind('+');
    // "+65" therefore has no modifiers, while "Ctrl+65" gives "Ctrl".
    if (plus == wxString::npos || plus == 0)
        return wxString();
    return text.Left(plus);
}

wxString CommonUtil::hotkeyToText(const wxString& hotkey)
{
    // "Ctrl+Shift+65" becomes "Ctrl+Shift+A". A code with no name leaves the text ending in "+",
    // or empty when there are no modifiers either.
    wxString out;
    const wxString modifiers = hotkeyModifierPrefix(hotkey);
    if (!modifiers.empty())
        out << modifiers << "+";
    out << keyName(hotkeyKeyCode(hotkey));
    return out;
}
