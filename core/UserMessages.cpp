#include "core/UserMessages.h"

#include <wx/log.h>

namespace UserMessages {
namespace {
Handlers& current()
{
    static Handlers handlers;
    return handlers;
}
}  // namespace

void install(const Handlers& handlers)
{
    current() = handlers;
}

void reset()
{
    current() = Handlers();
}

void showMessage(wxWindow* parent, const wxString& text, const wxString& suppressKey)
{
    if (current().show) {
        current().show(parent, text, suppressKey);
        return;
    }
    wxLogMessage("%s", text);
}

bool askYesNo(wxWindow* parent, const wxString& text, bool defaultYes)
{
    if (current().askYesNo)
        return current().askYesNo(parent, text, defaultYes);
    wxLogMessage("%s (answered %s)", text, defaultYes ? "yes" : "no");
    return defaultYes;
}

}  // namespace UserMessages
