#pragma once
// The text side of hotkey strings, which needs no key events: the names of keys and the parts of a
// stored hotkey string (see input/Hotkeys.h for the strings themselves and the matching of keys).
// CommonUtil::hotkeyToText is built on these.
#include <wx/string.h>

// Display name of a key code ("F9", "NUM 5", "ENTER", "A"); empty when the key has no name.
wxString keyName(int code);
// The key code of a hotkey string: the number after the last "+" (0 when there is none).
int hotkeyKeyCode(const wxString& text);
// The text before the last "+" of a hotkey string; empty without "+" or when "+" is its first character.
wxString hotkeyModifierPrefix(const wxString& text);
