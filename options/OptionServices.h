#pragma once
// What the option pages need from parts of the program that sit above them, installed by the
// application at start-up (like core/UserMessages.h). Without an installed handler each service has
// a safe fallback, noted at its declaration. GUI thread only.
#include <functional>

#include <wx/string.h>

class Preferences;

namespace OptionServices {

struct Handlers {
    // The crash guard takes the new autosave folder: it removes this process's lock file from the old
    // folder and writes the next one into the new folder. False, with a message for the user in
    // error, when that failed. Fallback: nothing to move, true.
    std::function<bool(const wxString& folder, wxString& error)> moveLockFolder;
    // Opens a web address in the browser; false when no browser could be started.
    // Fallback: wxLaunchDefaultBrowser.
    std::function<bool(const wxString& url)> launchBrowser;
    // Opens a folder with the desktop's handler for folders; false when that failed.
    // Fallback: wxLaunchDefaultApplication.
    std::function<bool(const wxString& folder)> launchFolder;
    // Asks the user for a folder, starting at start; empty when cancelled. Fallback: wxDirSelector.
    std::function<wxString(const wxString& message, const wxString& start)> chooseFolder;
};

// Replaces the handlers; an empty member falls back as described above. To add one handler, start
// from installed() so that the others stay.
void install(const Handlers& handlers);
const Handlers& installed();
void reset();

bool moveLockFolder(const wxString& folder, wxString& error);

// Opens the address only when it is an https address (the program's own links are); false otherwise
// or when the browser could not be started.
bool openWebAddress(const wxString& url);
bool isSafeWebAddress(const wxString& url);

// Opens the folder only when it exists; false otherwise or when the handler failed.
bool openFolder(const wxString& folder);

wxString chooseFolder(const wxString& message, const wxString& start);

// Gives every action of the hotkey store its default hotkey again, as one change (observers hear of
// each key once all are written).
void resetHotkeysToDefaults(Preferences& hotkeys);

}  // namespace OptionServices

// A page that can put every hotkey back to its default (the hotkey page). The information page calls
// it first when all settings are reset; without such a page the plain store reset above runs.
class HotkeyResetter {
public:
    virtual void resetHotkeysToDefaults() = 0;

protected:
    ~HotkeyResetter() = default;
};
