/*
 * Turns a pedal code change into what the main window should do. A release can only pause. A
 * pressed pedal reads its action from the pedal keys and either picks a playback kind or resolves
 * that action's hotkey, for which hotkeyKeyEvent then builds the key-down.
 */
#include "input/FootSwitchActions.h"

#include "core/HotkeyKeys.h"
#include "input/FootSwitch.h"
#include "input/Hotkeys.h"

PedalAction pedalAction(int code, int previousCode, const Preferences& prefs, const Preferences& hotkeys)
{
    PedalAction result;
    if (code == PEDAL_NONE) {
        const wxString previousKey = functionKeyForPedal(previousCode);
        // On release only pause is set, and only when the pedal just let go was bound to play;
        // kind stays None.
        result.pause = !previousKey.empty() && prefs.getString(previousKey) == PLAY_HOTKEY;
        return result;
    }
    const wxString key = functionKeyForPedal(code);
    if (key.empty())
        return result;
    const wxString action = prefs.getString(key);
    if (action == PLAY_HOTKEY) {
        result.kind = PedalAction::Kind::Play;
    }
    else if (action == REWIND_HOTKEY || action == FORWARD_HOTKEY) {
        result.kind = action == REWIND_HOTKEY ? PedalAction::Kind::Rewind : PedalAction::Kind::Forward;
        // Every other kind leaves repeat false, which clears the controller's flag.
        result.repeat = true;
    }
    else if (action == STOP_HOTKEY) {
        result.kind = PedalAction::Kind::Stop;
    }
    else if (!action.empty()) {
        const wxString hotkey = hotkeys.getString(action);
        if (parseHotkey(hotkey).valid()) {
            result.kind = PedalAction::Kind::Key;
            result.hotkey = hotkey;
        }
    }
    return result;
}

wxKeyEvent hotkeyKeyEvent(const wxString& hotkey)
{
    const HotkeyCombo combo = parseHotkey(hotkey);
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.SetId(0);
    event.m_keyCode = combo.valid() ? combo.code : 0;
    event.SetControlDown(combo.ctrl);
    event.SetShiftDown(combo.shift);
    event.SetAltDown(combo.alt);
    return event;
}
