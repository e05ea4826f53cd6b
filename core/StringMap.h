#pragma once
// The program's string-to-string hash map: translation tables and the maps inside Preferences.
#include <wx/hashmap.h>
#include <wx/string.h>

WX_DECLARE_STRING_HASH_MAP(wxString, StringMap);
