#pragma once
// The working state of a fresh installation: the default of every preference and the one-time copy
// of the shipped presets into the user folder.
#include "core/Preferences.h"

#include <wx/filename.h>

// Registers the defaults in their fixed order (resettable where the settings reset restores them).
// basicFontText is the text form of the 12-point Swiss font; documentsDir the user's documents folder.
void registerDefaultPreferences(Preferences& prefs, const wxString& basicFontText, const wxString& documentsDir);

// Creates "presets" in the user folder and, while PRESETS_COPIED is absent, copies the shipped presets
// into it; PRESETS_COPIED is registered only once that copy succeeded, so a failed copy is tried again
// at the next start. Registers LAST_PATH_AUTOTEXT (the user presets folder) when absent. Runs after
// "prefs.pref" was loaded. Returns false when something failed (reported in the log).
bool copyPresetsOnce(Preferences& prefs, const wxFileName& userDir, const wxFileName& shippedPresets);
