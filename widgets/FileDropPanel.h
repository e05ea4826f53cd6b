#pragma once
// Drop target for files from the file manager: one drop of several files becomes one queued
// wxEVT_COMMAND_ENTER per file (the given id, the full path as string) on the target window.
#include <wx/dnd.h>

class FileDropPanel : public wxFileDropTarget {
public:
    FileDropPanel(wxWindow* targetWindow, int id) : eventId_(id), targetWindow_(targetWindow) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& fileNames) override;

private:
    int eventId_;
    wxWindow* targetWindow_;
};
