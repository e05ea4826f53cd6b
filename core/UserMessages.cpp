/*
 * Passes each message or question to the installed handler, or logs it when none is installed.
 */
#include "core/UserMessages.h"

#include "core/InstalledHandlers.h"

#include <wx/log.h>

namespace UserMessages {
namespace {
using Installed = InstalledHandlers<Handlers>;
}  // namespace

void install(const Handlers& handlers)
{
    Installed::install(handlers);
}

void reset()
{
    Installed::reset();
}

void showMessage(wxWindow* parent, const wxString& text, const wxString& suppressKey)
{
    if (Installed::current().show) {
        Installed::current().show(parent, text, suppressKey);
        return;
    }
    wxLogMessage("%s", text);
}

bool askYesNo(wxWindow* parent, const wxString& text, bool defaultYes)
{
    if (Installed::current().askYesNo)
        return Installed::current().askYesNo(parent, text, defaultYes);
    // With no handler nothing is asked: the text is logged and defaultYes is returned. For
    // example, false logs "(answered no)" and returns false.
    wxLogMessage("%s (answered %s)", text, defaultYes ? "yes" : "no");
    return defaultYes;
}

}  // namespace UserMessages
