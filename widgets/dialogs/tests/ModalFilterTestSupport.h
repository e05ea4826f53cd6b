#pragma once
// Stands in for the application's event filter on a window test's own application object while it
// lives: input is confined to the top modal window and the program's buttons and pop-ups act through
// the global event catchers. The main window, when the test has one, is found by its id.
#include "widgets/dialogs/ModalEventFilter.h"

#include <wx/eventfilter.h>
#include <wx/window.h>

class CatcherFilter : public wxEventFilter {
public:
    explicit CatcherFilter(int mainFrameId = wxID_NONE) : mainFrameId_(mainFrameId) { wxEvtHandler::AddFilter(this); }
    ~CatcherFilter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        bool hotkeys = false;
        wxWindow* mainFrame = mainFrameId_ == wxID_NONE ? nullptr : wxWindow::FindWindowById(mainFrameId_);
        return modal.filter(event, mainFrame, hotkeys);
    }
    ModalEventFilter modal;

private:
    int mainFrameId_;
};
