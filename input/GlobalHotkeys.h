#pragma once
// The five system-wide player hotkeys: they work while another program has the focus. Each is grabbed
// on the X root window (in the four Caps Lock / Num Lock variants, so that the lock keys do not matter);
// a press is posted to the receiver as EVT_GLOBAL_HOTKEY with the hotkey's id as the event id. A grab
// that another program already holds is refused by the X server: the registration fails and nothing
// of it stays grabbed. Without an X11 display every registration fails. GUI thread only.
#include <wx/event.h>
#include <wx/string.h>

#include <vector>

wxDECLARE_EVENT(EVT_GLOBAL_HOTKEY, wxCommandEvent);

// Ids of the system-wide hotkeys, and their order of registration at start-up.
constexpr int GLOBAL_HOTKEY_COPY_TIME = 163;
constexpr int GLOBAL_HOTKEY_PLAYPAUSE = 164;
constexpr int GLOBAL_HOTKEY_REWIND = 165;
constexpr int GLOBAL_HOTKEY_FORWARD = 166;
constexpr int GLOBAL_HOTKEY_PLAY = 189;
const std::vector<int>& globalHotkeyIds();
// The hotkey action key of an id; empty for any other id.
wxString globalHotkeyKey(int id);
// The id of a hotkey action key; -1 when it is not system-wide.
int globalHotkeyId(const wxString& actionKey);

// (Re)registers the id's hotkey as it stands now in hotkeyStore, posting to receiver. The old grab of
// the id is released first. An action without a hotkey grabs nothing and counts as registered.
bool registerGlobalHotkey(wxEvtHandler* receiver, int id);
// Releases the id's grab (harmless when there is none).
void unregisterGlobalHotkey(int id);
// Releases every grab (the main window does so when it closes).
void unregisterGlobalHotkeys();
// Registers all five in the start-up order and returns the ids that failed.
std::vector<int> registerGlobalHotkeys(wxEvtHandler* receiver);
// The message for the failed ids: the error text, then one line per action with its hotkey
// ("Play (F9)"). Hotkeys whose stored text is no hotkey at all (a damaged settings file) are listed
// under their own text, before those that other programs hold.
wxString globalHotkeyFailureMessage(const std::vector<int>& failedIds);

// The grab itself, by hotkey string (exposed for tests): false when the string names no key that this
// display has, when another program holds the combination, or without an X11 display.
bool grabGlobalHotkey(int id, const wxString& text, wxEvtHandler* receiver);
