/*
 * Named key texts for the preference store, one inline object per key shared by every translation
 * unit. Each value is spelled exactly like its identifier, so the text written to and read from
 * the file changes if a value is edited, and entries saved under the old text would then no longer
 * be found.
 */
#pragma once
// Keys of the preference store ("prefs.pref"). Each constant holds the text of its own name; a key
// ending in "_" is a prefix completed with a decimal number (Preferences::numberedKey).
#include <wx/string.h>

// All keys are plain ASCII without "=", CR or LF, so save() never leaves them out, and for ASCII
// the UTF-16 order it sorts by is plain character order.
inline const wxString APPLY_FONT_TO_PARA = wxS("APPLY_FONT_TO_PARA");
inline const wxString AUTOSAVE = wxS("AUTOSAVE");
inline const wxString AUTOSAVE_DIR = wxS("AUTOSAVE_DIR");
inline const wxString AUTOSAVE_TIME = wxS("AUTOSAVE_TIME");
// Completed with Preferences::numberedKey, which appends the number with "%d": AUTOTEXT_ with 3
// gives "AUTOTEXT_3", and with -1 gives "AUTOTEXT_-1".
inline const wxString AUTOTEXT_ = wxS("AUTOTEXT_");
inline const wxString AUTOTEXT_MNEMONIC_ = wxS("AUTOTEXT_MNEMONIC_");
// FS_FUNCTION0 does not end in "_", yet the four keys below it spell FS_FUNCTION0 followed by 1 to
// 4, the same texts numberedKey(FS_FUNCTION0, n) builds for n from 1 to 4.
inline const wxString FS_FUNCTION0 = wxS("FS_FUNCTION0");
inline const wxString FS_FUNCTION01 = wxS("FS_FUNCTION01");
inline const wxString FS_FUNCTION02 = wxS("FS_FUNCTION02");
inline const wxString FS_FUNCTION03 = wxS("FS_FUNCTION03");
inline const wxString FS_FUNCTION04 = wxS("FS_FUNCTION04");
inline const wxString LANGUAGE = wxS("LANGUAGE");
inline const wxString LAST_AUTOTEXT_ = wxS("LAST_AUTOTEXT_");
inline const wxString LAST_PATH = wxS("LAST_PATH");
inline const wxString LAST_PATH_AUTOTEXT = wxS("LAST_PATH_AUTOTEXT");
inline const wxString LAST_MEDIA_ = wxS("LAST_MEDIA_");
inline const wxString LAST_TRANSCRIPT_ = wxS("LAST_TRANSCRIPT_");
inline const wxString LAST_VERSION = wxS("LAST_VERSION");
inline const wxString NEWLINE_ON_PARAEND = wxS("NEWLINE_ON_PARAEND");
inline const wxString NEWS_HINT_VERSION = wxS("NEWS_HINT_VERSION");
inline const wxString OFFSET = wxS("OFFSET");
inline const wxString OFFSET_NEG = wxS("OFFSET_NEG");
inline const wxString OFFSET_TIME = wxS("OFFSET_TIME");
inline const wxString PLAYER_RATE = wxS("PLAYER_RATE");
inline const wxString PLAYER_SEEK = wxS("PLAYER_SEEK");
inline const wxString PLAYER_VOL = wxS("PLAYER_VOL");
inline const wxString PROXY = wxS("PROXY");
inline const wxString SPEAKERMARK = wxS("SPEAKERMARK");
inline const wxString PRESETS_COPIED = wxS("PRESETS_COPIED");
inline const wxString USE_WMP = wxS("USE_WMP");
inline const wxString TEXTZOOMLEVEL = wxS("TEXTZOOMLEVEL");
inline const wxString TIMESTAMP_COLOUR = wxS("TIMESTAMP_COLOUR");
inline const wxString TIMESTAMP_FONT = wxS("TIMESTAMP_FONT");
inline const wxString SAVE_WITH_TIMESTAMPS = wxS("SAVE_WITH_TIMESTAMPS");
inline const wxString SAVE_WITH_PARAGRAPH_NUMBERING = wxS("SAVE_WITH_PARAGRAPH_NUMBERING");
inline const wxString SHOW_BAR_LEFT = wxS("SHOW_BAR_LEFT");
inline const wxString SPEAKERCHANGE = wxS("SPEAKERCHANGE");
inline const wxString STATIC_PAGE_WIDTH = wxS("STATIC_PAGE_WIDTH");
inline const wxString PAGE_FORMAT = wxS("PAGE_FORMAT");
inline const wxString TEXTPANEL_BASIC_FONT = wxS("TEXTPANEL_BASIC_FONT");
inline const wxString TEXTPANEL_BASIC_COLOUR = wxS("TEXTPANEL_BASIC_COLOUR");
inline const wxString TIMESTAMP_FORMAT = wxS("TIMESTAMP_FORMAT");
inline const wxString TIMESTAMP_ON_PARAEND = wxS("TIMESTAMP_ON_PARAEND");
inline const wxString TIMESTAMP_ON_PARASTART = wxS("TIMESTAMP_ON_PARASTART");
inline const wxString VIDEO_ON_TOP = wxS("VIDEO_ON_TOP");
inline const wxString WINDOW_MAXIMIZED = wxS("WINDOW_MAXIMIZED");
inline const wxString WINDOW_HEIGHT = wxS("WINDOW_HEIGHT");
inline const wxString WINDOW_WIDTH = wxS("WINDOW_WIDTH");
// Folder of "hotkeys.pref", registered at start-up (the user folder unless changed).
inline const wxString PREFERENCE_PATH = wxS("PREFERENCE_PATH");
