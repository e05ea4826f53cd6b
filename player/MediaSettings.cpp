/*
 * Holds the fixed tables for the three media sliders and their six hotkeys, and formats a slider
 * value for display.
 */
#include "player/MediaSettings.h"

#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"

namespace MediaSettings {

const std::array<Setting, COUNT>& settings()
{
    // The seek slider keeps milliseconds and shows seconds through its divisor of 1000. Volume and
    // rate use divisor 1 and show percent.
    static const std::array<Setting, COUNT> table = {{
        {PLAYER_VOL, 109, 0, 200, {0, 100, 200}, false, "SLIDER_VOLUME_TITLE", "%ld%%", 1},
        {PLAYER_RATE, 110, 30, 200, {100, 200}, false, "SLIDER_RATE_TITLE", "%ld%%", 1},
        {PLAYER_SEEK, 108, 0, 10000, {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000}, true,
         "SLIDER_SEEK_TITLE", "%lds", 1000},
    }};
    return table;
}

const std::array<Hotkey, 6>& hotkeys()
{
    static const std::array<Hotkey, 6> table = {{
        {VOLUME_PLUS_KEY, VOLUME, 5},
        {VOLUME_MINUS_KEY, VOLUME, -5},
        {RATE_PLUS_KEY, RATE, 5},
        {RATE_MINUS_KEY, RATE, -5},
        {KEY_SEEK_PLUS, REWIND, 1000},
        {KEY_SEEK_MINUS, REWIND, -1000},
    }};
    return table;
}

wxString valueText(const Setting& setting, long value)
{
    // Integer division: seek 2500 with "%lds" and divisor 1000 shows "2s"; volume 150 with "%ld%%"
    // and divisor 1 shows "150%".
    return wxString::Format(setting.format, value / setting.divisor);
}

}  // namespace MediaSettings
