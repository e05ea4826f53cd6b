/*
 * Turns each dropped path into its own queued command event on the target, and always accepts the
 * drop.
 */
#include "widgets/FileDropPanel.h"

#include <wx/window.h>

bool FileDropPanel::OnDropFiles(wxCoord /*x*/, wxCoord /*y*/, const wxArrayString& fileNames)
{
    for (const wxString& path : fileNames) {
        wxCommandEvent event(wxEVT_COMMAND_ENTER, eventId_);
        event.SetString(path);
        targetWindow_->GetEventHandler()->AddPendingEvent(event);
    }
    return true;
}
