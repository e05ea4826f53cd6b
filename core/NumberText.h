#pragma once
// Small number helpers shared by the settings, the typed fields, the readers and the players.
#include <climits>
#include <cstdint>

#include <wx/string.h>

// The value limited to the range of int.
inline int clampToInt(int64_t v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

// Value of one hexadecimal digit (either case); -1 for any other character.
inline int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decimal number as settings and number fields read it (the atoi rule): leading blanks, optional sign,
// digits up to the first non-digit; no digits give 0. Values beyond lo..hi are clamped to lo or hi
// instead of overflowing (lo <= 0 <= hi).
long long readDecimalClamped(const wxString& text, long long lo, long long hi);
