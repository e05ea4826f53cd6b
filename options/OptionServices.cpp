/*
 * Keeps the installed handlers in one function-local static and sends each service to its handler
 * when one is set, or to the wxWidgets fallback otherwise. The web and folder services check their
 * argument before either path, so a handler never receives an address or folder that the checks
 * reject.
 */
#include "options/OptionServices.h"

#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/uri.h>
#include <wx/utils.h>

#include "core/Preferences.h"
#include "input/Hotkeys.h"

namespace OptionServices {
namespace {

Handlers& handlers()
{
    static Handlers h;
    return h;
}

}  // namespace

void install(const Handlers& h)
{
    handlers() = h;
}

const Handlers& installed()
{
    return handlers();
}

void reset()
{
    handlers() = Handlers();
}

bool moveLockFolder(const wxString& folder, wxString& error)
{
    if (!handlers().moveLockFolder)
        return true;
    return handlers().moveLockFolder(folder, error);
}

bool isSafeWebAddress(const wxString& url)
{
    if (!url.Lower().StartsWith("https://"))
        return false;
    // No blanks or control characters, and a host after the scheme.
    for (wxUniChar c : url) {
        // Refuses the space, every code below it, and DEL.
        if (c < 0x21 || c == 0x7f)
            return false;
    }
    wxURI uri(url);
    return !uri.GetServer().empty();
}

bool openWebAddress(const wxString& url)
{
    if (!isSafeWebAddress(url))
        return false;
    if (handlers().launchBrowser)
        return handlers().launchBrowser(url);
    return wxLaunchDefaultBrowser(url);
}

bool openFolder(const wxString& folder)
{
    if (folder.empty() || !wxDirExists(folder))
        return false;
    if (handlers().launchFolder)
        return handlers().launchFolder(folder);
    return wxLaunchDefaultApplication(folder);
}

wxString chooseFolder(const wxString& message, const wxString& start)
{
    if (handlers().chooseFolder)
        return handlers().chooseFolder(message, start);
    return wxDirSelector(message, start, wxDD_DEFAULT_STYLE, wxDefaultPosition, nullptr);
}

void resetHotkeysToDefaults(Preferences& hotkeys)
{
    Preferences::Batch batch(hotkeys);
    for (const auto& entry : defaultHotkeys())
        hotkeys.resetToDefault(entry.first);
}

}  // namespace OptionServices
