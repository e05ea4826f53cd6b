#pragma once
// Texts of the autotext page: the translation of a key, or, for the few messages that the translation
// tables do not carry yet, an English text.
#include <wx/string.h>

wxString autotextText(const char* key);
