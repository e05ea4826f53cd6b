#pragma once
// What a pedal event asks of the main window. Four playback actions are done directly (play while the
// pedal is held, rewind and forward repeated while it is held, stop); any other action is done by
// sending the key-down of that action's current hotkey through the program's key handling, so that a
// pedal can do whatever a hotkey does. No windows: the main window carries the answer out.
#include "core/Preferences.h"

#include <wx/event.h>

struct PedalAction {
    enum class Kind { None, Play, Rewind, Forward, Stop, Key };
    Kind kind = Kind::None;
    bool pause = false;   // all pedals were let go after the play pedal: pause first
    bool repeat = false;  // the controller's repeat flag from now on
    wxString hotkey;      // Kind::Key: the hotkey string whose key-down is sent
};

// The action of pedal code `code` (0: all released) after `previousCode`, from the pedal keys in prefs
// ("FS_FUNCTION01" ... hold an action key) and the hotkeys in hotkeys. An action without a usable
// hotkey does nothing.
PedalAction pedalAction(int code, int previousCode, const Preferences& prefs, const Preferences& hotkeys);

// The key-down event of a hotkey string (Ctrl, Shift, Alt and the key code), window id 0.
wxKeyEvent hotkeyKeyEvent(const wxString& hotkey);
