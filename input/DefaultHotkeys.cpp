/*
 * Builds the default hotkey bindings and the translation key that labels each one, and registers
 * both into a hotkey store. defaultHotkeys and hotkeyLabelKeys are keyed by the same constants, so
 * registerHotkeyDefaults can set each default and then its label. The ten autotext keys come from
 * Preferences::numberedKey, both in the defaults and in the label loop. Their labels all come from
 * the one AUTOTEXT_LABEL text through autotextHotkeyLabel. Labels are read from the translations
 * store once, at registration.
 */
#include "input/Hotkeys.h"

#include "core/SharedConstants.h"

namespace {
// Fills the first "%d" of a translated text with the number, without printf-style formatting
// (a translation is text, not a format to trust).
wxString fillNumber(const wxString& text, int n)
{
    // Works on a copy and replaces only the first %d. With n=3, "Key %d of %d" becomes "Key 3 of
    // %d", and a text without %d comes back unchanged.
    wxString out = text;
    const size_t pos = out.find("%d");
    if (pos != wxString::npos)
        out.replace(pos, 2, wxString::Format("%d", n));
    return out;
}
}  // namespace

std::map<wxString, wxString> defaultHotkeys()
{
    // Each value is a number, optionally preceded by modifier names joined with +. These are
    // defaults only, passed on through setDefault.
    std::map<wxString, wxString> m = {
        {COPY_TIME_KEY, "CTRL+347"},
        {KEY_FOCUS_EDITOR, "CTRL+69"},
        {KEY_FOCUS_COMMENT, "CTRL+77"},
        {PLAY_HOTKEY, "348"},
        {PLAYPAUSE_HOTKEY, "343"},
        {REWIND_HOTKEY, "342"},
        {FORWARD_HOTKEY, "344"},
        {HELP_KEY, "340"},
        {MEDIA_MENU_KEY, "ALT+77"},
        {PLAY_ON_POS_HOTKEY, "345"},
        {TIMESTAMP_HOTKEY, "347"},
        {TIMESTAMP_AREA_HOTKEY, "346"},
        {TIMESTAMP_DURATION_HOTKEY, "SHIFT+346"},
        {SAVE_MENU_KEY, "ALT+83"},
        {TRANSCRIPT_MENU_KEY, "ALT+84"},
        {STATIC_PAGE_WITH_KEY, "351"},
        {STOP_HOTKEY, "341"},
        {SAVE_KEY, "CTRL+83"},
        {SAVEAS_KEY, "CTRL+SHIFT+83"},
        {KEY_SEEK_PLUS, "ALT+344"},
        {KEY_SEEK_MINUS, "ALT+342"},
        {LOAD_KEY, "CTRL+79"},
        {NEW_KEY, "CTRL+78"},
        {PREFERENCES_KEY, "ALT+80"},
        {TEXTZOOM_PLUS_KEY, "CTRL+43"},
        {TEXTZOOM_MINUS_KEY, "CTRL+45"},
        {TEXTZOOM_DEFAULT_KEY, "CTRL+48"},
        {BOLD_KEY, "CTRL+66"},
        {ITALIC_KEY, "CTRL+73"},
        {JUMP_KEY, "CTRL+74"},
        {UNDERLINE_KEY, "CTRL+85"},
        {VOLUME_PLUS_KEY, "ALT+315"},
        {VOLUME_MINUS_KEY, "ALT+317"},
        {RATE_PLUS_KEY, "ALT+316"},
        {RATE_MINUS_KEY, "ALT+314"},
        {FULLSCREEN_KEY, "350"},
        {SEARCH_KEY, "CTRL+70"},
        {SEARCH_NEXT_KEY, "13"},
        {SEARCH_PREV_KEY, "SHIFT+13"},
        {WAVE_MINUS_KEY, "ALT+45"},
        {WAVE_PLUS_KEY, "ALT+43"},
        {KEY_UNDO2, "ALT+8"},
        {KEY_REDO2, "ALT+SHIFT+8"},
        {KEY_COPY2, "CTRL+322"},
        {KEY_PASTE2, "SHIFT+322"},
        {KEY_CUT2, "SHIFT+127"},
        {KEY_NO_BREAK_SPACE, "CTRL+SHIFT+32"},
    };
    // Autotext key n: Alt with the digit (n + 1) modulo 10.
    for (int n = 0; n < 10; ++n)
        m[Preferences::numberedKey(AUTOTEXTKEY_, n)] = wxString::Format("ALT+%d", '0' + (n + 1) % 10);
    // The autotext loop formats the character code of the digit, not the digit itself. n=0 gives
    // '0'+1 = 49, so "ALT+49"; n=9 wraps through (9+1)%10 = 0 to "ALT+48".
    return m;
}

// Maps each hotkey to the translation key of its label. Hotkeys with a default but no row here,
// such as HELP_KEY, the menu keys, PREFERENCES_KEY and the second undo, redo, copy, paste and cut
// keys, get no label from registerHotkeyDefaults. The autotext keys are labelled in a separate
// loop.
std::map<wxString, wxString> hotkeyLabelKeys()
{
    return {
        {COPY_TIME_KEY, COPY_TIME_LABEL},
        {KEY_FOCUS_EDITOR, EDITOR},
        {KEY_FOCUS_COMMENT, COMMENT_KEY_LABEL},
        {PLAY_HOTKEY, PLAY_LABEL},
        {PLAYPAUSE_HOTKEY, PLAYPAUSE_LABEL},
        {REWIND_HOTKEY, REWIND_LABEL},
        {FORWARD_HOTKEY, FORWARD_LABEL},
        {PLAY_ON_POS_HOTKEY, PLAY_ON_POS},
        {TIMESTAMP_HOTKEY, TIMESTAMP_INSERT_LABEL},
        {TIMESTAMP_AREA_HOTKEY, TIMESTAMP_AREA_KEYLABEL},
        {TIMESTAMP_DURATION_HOTKEY, DURATION_LABEL},
        {STATIC_PAGE_WITH_KEY, LABEL_STATIC_PAGE_WIDTH},
        {STOP_HOTKEY, STOP_LABEL},
        {SAVE_KEY, SAVE_LABEL},
        {SAVEAS_KEY, SAVEAS_LABEL},
        {KEY_SEEK_PLUS, SEEK_PLUS},
        {KEY_SEEK_MINUS, SEEK_MINUS},
        {LOAD_KEY, LOAD_LABEL},
        {NEW_KEY, NEW_LABEL},
        {TEXTZOOM_PLUS_KEY, TOOLTIP_TEXTZOOM_PLUS},
        {TEXTZOOM_MINUS_KEY, TOOLTIP_TEXTZOOM_MINUS},
        {TEXTZOOM_DEFAULT_KEY, TOOLTIP_TEXTZOOM_DEFAULT},
        {BOLD_KEY, BOLD_LABEL},
        {ITALIC_KEY, ITALIC_LABEL},
        {JUMP_KEY, JUMP},
        {UNDERLINE_KEY, UNDERLINE_LABEL},
        {VOLUME_PLUS_KEY, VOLUME_INCREASE},
        {VOLUME_MINUS_KEY, VOLUME_DECREASE},
        {RATE_PLUS_KEY, RATE_INCREASE},
        {RATE_MINUS_KEY, RATE_DECREASE},
        {FULLSCREEN_KEY, VIEWMODE_KEYLABEL},
        {SEARCH_KEY, TOOLTIP_SEARCH},
        {SEARCH_NEXT_KEY, SEARCH_NEXT},
        {SEARCH_PREV_KEY, SEARCH_PREV},
        {WAVE_MINUS_KEY, TOOLTIP_WAVE_MINUS},
        {WAVE_PLUS_KEY, TOOLTIP_WAVE_PLUS},
        {KEY_NO_BREAK_SPACE, NO_BREAK_SPACE},
    };
}

// Defaults go in first and labels second, over the same keys. Each label is the translated text
// looked up under its label key at this moment.
void registerHotkeyDefaults(Preferences& hotkeys, const Preferences& translations)
{
    for (const auto& entry : defaultHotkeys())
        hotkeys.setDefault(entry.first, entry.second, false);
    for (const auto& entry : hotkeyLabelKeys())
        hotkeys.setLabel(entry.first, translations.getString(entry.second));
    // Uses the same numbered keys as defaultHotkeys, so each autotext default gets its matching
    // label.
    for (int n = 0; n < 10; ++n)
        hotkeys.setLabel(Preferences::numberedKey(AUTOTEXTKEY_, n), autotextHotkeyLabel(translations, n));
}

wxString autotextHotkeyLabel(const Preferences& translations, int n)
{
    // Fills the first %d of AUTOTEXT_LABEL with n + 1, so index 0 shows as 1. This matches the
    // digit bound in defaultHotkeys for every index except 9, which shows 10 while its digit is 0.
    return fillNumber(translations.getString("AUTOTEXT_LABEL"), n + 1);
}
