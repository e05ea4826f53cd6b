#pragma once
// The three process-wide stores. The application creates them during start-up and deletes them at
// exit (tests create their own); none until then.
//   prefsStore:       "prefs.pref" in the user folder, defaults registered before the file is loaded.
//   hotkeyStore:      "hotkeys.pref" in the folder stored under PREFERENCE_PATH; values are hotkey
//                     strings, labels the actions' translated names.
//   translationStore: no file; translation key to the text of the chosen language over English.
#include "core/Preferences.h"

extern Preferences* prefsStore;
extern Preferences* hotkeyStore;
extern Preferences* translationStore;
