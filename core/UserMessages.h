#pragma once
// Message boxes for code that lives below the dialogs library (stores, file formats, helpers).
// The dialogs library installs the real message box at start-up; without one (tests, early start-up)
// a message goes to the log and a question takes its default answer. GUI thread only.
#include <functional>
#include <wx/string.h>

class wxWindow;

namespace UserMessages {

struct Handlers {
    // Shows the text with an OK button. suppressKey: preference key of a "never show again" box, or empty.
    std::function<void(wxWindow* parent, const wxString& text, const wxString& suppressKey)> show;
    // Asks a question with Yes and No; true for Yes.
    std::function<bool(wxWindow* parent, const wxString& text, bool defaultYes)> askYesNo;
};

// Replaces the handlers; an empty member falls back to the log.
void install(const Handlers& handlers);
// Removes the installed handlers (back to the log).
void reset();

void showMessage(wxWindow* parent, const wxString& text, const wxString& suppressKey = wxString());
bool askYesNo(wxWindow* parent, const wxString& text, bool defaultYes);

}  // namespace UserMessages
