#pragma once
// The process-wide objects: the three stores, the shared images and the shared fonts (AppFonts). One
// ProcessObjects owns them: the application makes it at start-up and destroys it at shutdown; a test
// makes its own (testsupport's ScopedStores). The names below only read them: they are null (the fonts
// invalid) while no ProcessObjects has made them, and only a ProcessObjects sets them.
//   prefsStore:       "prefs.pref" in the user folder, defaults registered before the file is loaded.
//   hotkeyStore:      "hotkeys.pref" in the folder stored under PREFERENCE_PATH; values are hotkey
//                     strings, labels the actions' translated names.
//   translationStore: no file; translation key to the text of the chosen language over English.
#include <functional>
#include <memory>
#include <vector>

#include <wx/filename.h>

#include "core/Preferences.h"

class Images;

extern Preferences* const& prefsStore;
extern Preferences* const& hotkeyStore;
extern Preferences* const& translationStore;

// Makes the process-wide objects one by one, each becoming the process-wide one at once, and destroys
// them in the reverse order, each name then showing again what it showed before (so that a test's
// objects may stand in for others' for a while). GUI thread.
class ProcessObjects {
public:
    ProcessObjects() = default;
    ~ProcessObjects();
    ProcessObjects(const ProcessObjects&) = delete;
    ProcessObjects& operator=(const ProcessObjects&) = delete;

    // The shared images (which registers the toolkit's image handlers). Needs the window toolkit.
    Images& makeImages();
    // The shared fonts (AppFonts::init); when they are there already they are kept and left there.
    void makeFonts();
    // Empty stores; a store with a file reads nothing until load() is called.
    Preferences& makePrefs(const wxFileName& file = wxFileName());
    Preferences& makeTranslations();
    Preferences& makeHotkeys(const wxFileName& file = wxFileName());

private:
    Preferences& install(Preferences*& slot, const wxFileName& file);
    std::vector<std::function<void()>> undo_;  // run last to first
};
