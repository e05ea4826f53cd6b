#pragma once
// Stands in for LvApp::FilterEvent on a window test's own application object while it lives: input is
// confined to the top modal window and the program's buttons act through the global event catchers.
#include "widgets/dialogs/ModalEventFilter.h"

#include <wx/eventfilter.h>
#include <wx/window.h>

class CatcherFilter : public wxEventFilter {
public:
    CatcherFilter() { wxEvtHandler::AddFilter(this); }
    ~CatcherFilter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        bool hotkeys = false;
        return modal.filter(event, wxWindow::FindWindowById(99), hotkeys);
    }
    ModalEventFilter modal;
};
