#pragma once
// The application-wide event filter: every event passes here before any window sees it. It confines
// input to the top modal window, hands events to the global catchers, and matches key events against
// the hotkey store: the help key, the main window's action keys, the autotext keys and the speakers'
// own keys. While anything modal runs no hotkey fires. GUI thread only.
#include "widgets/dialogs/ModalEventFilter.h"

// The toolkit's weak reference needs the complete window class.
#include <wx/window.h>

#include <wx/eventfilter.h>
#include <wx/weakref.h>

class MainFrame;
class wxKeyEvent;

class AppEventFilter : public wxEventFilter {
public:
    // The filter forgets the main window when the window is destroyed.
    void setMainWindow(MainFrame* frame);
    MainFrame* mainWindow() const;

    // Result in the toolkit's convention: -1 process normally, 1 handled.
    int FilterEvent(wxEvent& event) override;

private:
    int matchKey(wxKeyEvent& event, MainFrame& frame);

    ModalEventFilter modalFilter_;
    wxWeakRef<wxWindow> mainWindow_;
    MainFrame* frame_ = nullptr;
};
