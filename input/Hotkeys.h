#pragma once
// Hotkey strings (their text side is in core/HotkeyText.h), the default hotkeys and the matching of key events.
//
// A hotkey string is an optional prefix of the words "CTRL+", "SHIFT+" and "ALT+" (written in this
// order; readers accept any order) followed by the decimal key code ("CTRL+SHIFT+83" is Ctrl+Shift+S,
// "348" is F9). The empty string means no hotkey and matches no key.
#include "core/HotkeyText.h"
#include "core/Preferences.h"

#include <wx/string.h>

#include <map>

class wxKeyEvent;

// Builds the modifier prefix ("CTRL+SHIFT+") into prefix and returns the display text of the
// combination (the prefix followed by keyName(code)).
wxString hotkeyString(int code, bool ctrl, bool shift, bool alt, wxString& prefix);
// The stored form of a combination: the modifier prefix and the decimal key code ("CTRL+SHIFT+83").
wxString hotkeyText(int code, bool ctrl, bool shift, bool alt);

// Display text of the hotkey bound to an action in hotkeyStore ("CTRL+SHIFT+S").
wxString hotkeyDisplayText(const wxString& actionKey);
// text + " (" + hotkeyDisplayText(actionKey) + ")".
wxString appendHotkeyText(const wxString& text, const wxString& actionKey);
// The action's label in hotkeyStore with its hotkey appended.
wxString hotkeyLabel(const wxString& actionKey);
// Name of the action that holds exactly this hotkey string: its label, or the action key itself when
// it has no label; empty when no action holds it.
wxString hotkeyOwnerLabel(const wxString& text);

// Default hotkey of every action: 47 fixed actions and the ten autotext keys, ordered by key.
std::map<wxString, wxString> defaultHotkeys();
// Label key (translation key) of the 37 labelled actions, ordered by action key.
std::map<wxString, wxString> hotkeyLabelKeys();
// Registers every default hotkey (not resettable) in the store, then the translated labels of the
// labelled actions and of the ten autotext keys. Done before "hotkeys.pref" is loaded.
void registerHotkeyDefaults(Preferences& hotkeys, const Preferences& translations);
// Label of autotext hotkey n (0..9): AUTOTEXT_LABEL with n + 1, so that the first entry, typed with
// Alt+1, is "Text 1" wherever it is named (the hotkey store's labels, conflict messages, the hotkey page).
wxString autotextHotkeyLabel(const Preferences& translations, int n);

// True when the key event is the combination the hotkey string describes: Ctrl, Alt and Shift must
// agree exactly with the string's words, and the key code must be the string's code or, for a key with
// a keypad twin (digits, * + , - / and Enter), the twin's code unless the exact combination pressed is
// itself bound to an action in hotkeyStore. An empty string matches no key.
bool hotkeyMatches(const wxString& text, const wxKeyEvent& event);
