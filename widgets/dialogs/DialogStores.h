#pragma once
// The process-wide stores as the dialogs use them: translated texts and preferences.
#include <wx/string.h>

namespace DialogStores {

// The translated text of a key; empty for an unknown key or while no translation store exists.
wxString tr(const wxString& key);
// The preference's current text; empty when the key has none or no preference store exists.
wxString pref(const wxString& key);
void setPref(const wxString& key, const wxString& value);
// Removes the key's value (and notifies its observers) only when the store holds one.
void removePref(const wxString& key);

}  // namespace DialogStores
