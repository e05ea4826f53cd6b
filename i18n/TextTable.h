#pragma once
// A translation table written as a constant array of (key, UTF-8 text) pairs, turned into a StringMap.
#include "core/StringMap.h"

#include <cstddef>

struct TextEntry {
    const char* key;
    const char* text;  // UTF-8, used exactly as it stands
};

template <std::size_t N>
StringMap textTable(const TextEntry (&entries)[N])
{
    StringMap table(N + N / 4);
    for (const TextEntry& e : entries)
        table[wxString::FromAscii(e.key)] = wxString::FromUTF8(e.text);
    return table;
}
