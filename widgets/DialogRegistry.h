#pragma once
// The process-wide list of the program's shown dialogs and pop-ups. The dialog base adds a dialog
// when it is shown and removes it when it is hidden or destroyed; controls below the dialogs library
// (the splitter) ask it whether a dialog lies under a screen point. GUI thread only.
#include <wx/gdicmn.h>

class wxWindow;

namespace DialogRegistry {

// Appends the dialog (once) to the list of shown dialogs.
void add(wxWindow* dialog);
// Removes it; absent: nothing.
void remove(wxWindow* dialog);
// The first shown dialog, in list order, whose screen rectangle contains the point; null if none.
wxWindow* findAt(const wxPoint& screenPoint);

}  // namespace DialogRegistry
