#pragma once
// Reading a decimal integer the way settings and typed fields hold it: leading blanks, one optional
// sign, digits up to the first other character, 0 without digits. Saturates at +-2^40 instead of
// overflowing, far beyond any value the program stores.
#include <cstdint>
#include <wx/string.h>

std::int64_t readDecimalInteger(const wxString& text);
