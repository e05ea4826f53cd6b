#pragma once
// The update check of a running program: started in the background once the main window is shown;
// a newer version is announced in a message box with a link to the program's own download page.
// Nothing is downloaded and nothing is started.
#include "app/UpdateCheck.h"

#include <wx/string.h>

class Preferences;
class wxWindow;

// The download page for the language code (German for "de", English otherwise); always https.
wxString updateDownloadLink(const wxString& languageCode);

// The request of this run: the live or the test endpoint with the program version, the proxy of the
// preferences (host and port), and the session's proxy user name and password when they belong to
// that proxy.
UpdateRequest updateRequestFromSettings(const Preferences& prefs, bool testEndpoint);

// Starts the check (GUI thread, after the main window is shown). The answer is logged; a newer version
// is announced over the main window, once no modal window is open. A running check is replaced.
void startUpdateCheck(wxWindow* mainWindow, const UpdateRequest& request);
void startUpdateCheck(wxWindow* mainWindow, bool testEndpoint);
// Stops the check and drops its answer; returns at once, also while the server hangs (at quit).
void stopUpdateCheck();

// The announcement: NEW_VERSION_AVAILABLE with the version, and the link. Shown modally, destroyed.
void showUpdateNotice(wxWindow* parent, const wxString& version, const wxString& languageCode);
