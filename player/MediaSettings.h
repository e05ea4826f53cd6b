#pragma once
// The three playback settings of the media settings panel (volume, rate, rewind on resume) and the six
// hotkeys that step them: plain tables and texts, free of windows.
#include <array>
#include <vector>

#include <wx/string.h>

namespace MediaSettings {

enum Index { VOLUME, RATE, REWIND, COUNT };

struct Setting {
    wxString key;       // preference key
    int windowId;       // of its slider
    int minimum;
    int maximum;
    std::vector<int> snapPoints;
    bool snapping;      // the value always lands on a snap point
    wxString titleKey;  // translation key of its title
    wxString format;    // of its value label, applied to value / divisor
    int divisor;
};

// In the order volume, rate, rewind.
const std::array<Setting, COUNT>& settings();

struct Hotkey {
    wxString hotkeyKey;  // key of the hotkey store
    Index setting;
    int step;
};

// Matched in this order; the first match wins.
const std::array<Hotkey, 6>& hotkeys();

// The value label: "105%", "150%", "3s" (whole seconds, rounded down).
wxString valueText(const Setting& setting, long value);

}  // namespace MediaSettings
