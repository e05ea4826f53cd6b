/*
 * Sets up a fresh installation's preferences: each default is registered with a flag that says
 * whether the settings reset restores it. After that, the shipped presets are copied once into the
 * user's presets folder. The copy is recorded through PRESETS_COPIED, so later starts skip it, and
 * a failed copy is not recorded.
 */
#include "core/DefaultPreferences.h"

#include "core/CommonUtil.h"
#include "core/SafeFile.h"
#include "core/SharedConstants.h"

#include <wx/log.h>

void registerDefaultPreferences(Preferences& p, const wxString& basicFontText, const wxString& documentsDir)
{
    // The third argument is the resettable flag. Window geometry, paths, proxy, language and
    // offset are registered with false, while editor and player behaviour are registered with
    // true.
    p.setDefault(PROXY, wxString(), false);
    p.setDefaultLong(WINDOW_WIDTH, 1000, false);
    p.setDefaultLong(WINDOW_HEIGHT, 500, false);
    p.setDefaultBool(WINDOW_MAXIMIZED, false, false);
    p.setDefaultBool(SHOW_BAR_LEFT, false, false);
    p.setDefaultLong(PLAYER_SEEK, 2000, true);
    p.setDefaultLong(PLAYER_VOL, 100, true);
    p.setDefaultLong(PLAYER_RATE, 100, true);
    p.setDefault(TIMESTAMP_FORMAT, "#HH:MM:SS-m#", false);
    p.setDefault(TIMESTAMP_FONT, "!" + basicFontText, false);
    p.setDefault(TIMESTAMP_COLOUR, "128,128,128", false);
    p.setDefaultBool(TIMESTAMP_ON_PARASTART, false, true);
    p.setDefaultBool(TIMESTAMP_ON_PARAEND, true, true);
    p.setDefaultBool(NEWLINE_ON_PARAEND, true, true);
    p.setDefaultBool(STATIC_PAGE_WIDTH, false, false);
    p.setDefaultBool(SPEAKERCHANGE, true, true);
    p.setDefaultBool(SPEAKERMARK, true, true);
    p.setDefaultBool(APPLY_FONT_TO_PARA, false, true);
    p.setDefault(TEXTPANEL_BASIC_FONT, basicFontText, true);
    p.setDefault(TEXTPANEL_BASIC_COLOUR, "0,0,0", true);
    p.setDefault(LAST_PATH, documentsDir, false);
    // Registers four slots, LAST_TRANSCRIPT_1..4 and LAST_MEDIA_1..4, all empty.
    for (int i = 1; i <= 4; ++i) {
        p.setDefault(Preferences::numberedKey(LAST_TRANSCRIPT_, i), wxString(), false);
        p.setDefault(Preferences::numberedKey(LAST_MEDIA_, i), wxString(), false);
    }
    p.setDefaultLong(TEXTZOOMLEVEL, 0, true);
    p.setDefault(LANGUAGE, "NONE", false);
    // These three are the offset values that CommonUtil::applyTimeOffset(int) reads; disabled with
    // zero time, the offset leaves media times unchanged.
    p.setDefaultBool(OFFSET, false, false);
    p.setDefaultLong(OFFSET_TIME, 0, false);
    p.setDefaultBool(OFFSET_NEG, false, false);
    p.setDefaultBool(AUTOSAVE, true, true);
    p.setDefaultBool(VIDEO_ON_TOP, true, true);
    p.setDefaultLong(AUTOSAVE_TIME, 5, true);
    p.setDefaultBool(USE_WMP, false, true);
    p.setDefault(FS_FUNCTION01, REWIND_HOTKEY, true);
    p.setDefault(FS_FUNCTION02, PLAY_HOTKEY, true);
    p.setDefault(FS_FUNCTION03, FORWARD_HOTKEY, true);
    p.setDefault(FS_FUNCTION04, TIMESTAMP_HOTKEY, true);
    p.setDefaultBool(SAVE_WITH_PARAGRAPH_NUMBERING, false, true);
    p.setDefaultBool(SAVE_WITH_TIMESTAMPS, true, true);
    p.setDefault(PAGE_FORMAT, "A4", true);
}

bool copyPresetsOnce(Preferences& prefs, const wxFileName& userDir, const wxFileName& shippedPresets)
{
    wxFileName presets = userDir;
    presets.AppendDir("presets");
    const wxString presetsPath = presets.GetPath();
    bool ok = true;
    // A failure here is logged and makes the result false, but the copy below is still attempted.
    if (!SafeFile::makeOwnerOnlyDir(presetsPath)) {
        wxLogError("Couldn't create presets folder in user directory: %s", presets.GetFullPath());
        ok = false;
    }
    // Values loaded from the saved preference file count too, so an earlier successful copy is
    // never repeated.
    if (!prefs.has(PRESETS_COPIED)) {
        const wxString shipped = shippedPresets.GetPath();
        // A missing shipped folder is not counted as an error, but PRESETS_COPIED stays absent, so
        // the check runs again at every start.
        if (!wxFileName::DirExists(shipped)) {
            wxLogMessage("No shipped presets at %s; nothing to copy.", shipped);
        } else if (CommonUtil::copyDirectory(shipped.utf8_string(), presetsPath.utf8_string())) {
            // Registered only after a successful copy. copyDirectory skips entries already
            // present, so a retry after a partial copy adds only what is missing.
            prefs.setDefault(PRESETS_COPIED, "1", false);
        } else {
            wxLogError("Copying the shipped presets from %s failed; it is tried again at the next start.", shipped);
            ok = false;
        }
    }
    // Set only when absent, so a folder already stored in the loaded preferences is kept.
    if (!prefs.has(LAST_PATH_AUTOTEXT))
        prefs.setDefault(LAST_PATH_AUTOTEXT, presetsPath, false);
    return ok;
}
