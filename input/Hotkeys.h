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
#include <vector>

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
// A hotkey string read into its parts. A string without a key (empty, "CTRL+", code 0 or below) is no
// combination at all: it equals nothing, itself included.
struct HotkeyCombo {
    int code = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool valid() const { return code > 0; }
};
HotkeyCombo parseHotkey(const wxString& text);
// True when both strings name the same key combination, whatever the order of their modifier words.
bool sameHotkey(const wxString& a, const wxString& b);
// Every action of the store that holds the combination of text (in any word order), in key order.
std::vector<wxString> hotkeyOwners(const Preferences& store, const wxString& text);
// The first of them in key order; empty when none.
wxString hotkeyOwner(const Preferences& store, const wxString& text);
// Name of the action that already holds this combination: its label, or the action key itself when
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

// True when the key event may be taken as a hotkey at all: any key with the Windows key; with Ctrl
// alone every key but the editing keys (Backspace, A, C, Q, V, X, Y, Z, Delete, the arrows); any other
// combination with Ctrl or Alt; with Shift alone or no modifier only F1 to F12.
bool isHotkeyCandidate(int code, bool ctrl, bool shift, bool alt, bool meta);
bool isHotkeyCandidate(const wxKeyEvent& event);

// The key code under which a key event is matched and captured. Keys of a non-Latin layout (Cyrillic,
// Persian, Tibetan ...) reach us with the toolkit's key code 0: their hardware key is read in the
// first layout group that has a Latin meaning for it, so that "CTRL+83" works with a Russian layout.
// 0 when the key has no such meaning (or without a display).
int hotkeyEventCode(const wxKeyEvent& event);

// True when the key event is the combination the hotkey string describes: Ctrl, Alt and Shift must
// agree exactly with the string's words, and the key code must be the string's code or, for a key with
// a keypad twin (digits, * + , - / and Enter), the twin's code unless the exact combination pressed is
// itself bound to an action in hotkeyStore. An empty string and key code 0 match nothing. While Alt
// alone is held, keypad digits match nothing: they type a character by its number (Alt+numpad).
bool hotkeyMatches(const wxString& text, const wxKeyEvent& event);
// True for the keys that type a character by its number: a keypad digit while Alt is held without Ctrl.
// No hotkey may take them.
bool typesAltCode(int code, bool ctrl, bool alt);
