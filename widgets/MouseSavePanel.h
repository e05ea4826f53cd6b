#pragma once
// A borderless panel that remembers whether the current left press began inside it (until the
// pointer leaves it): the base of controls that must tell a click that started on them from a release
// that merely happens over them.
#include <wx/panel.h>

class MouseSavePanel : public wxPanel {
public:
    MouseSavePanel(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

protected:
    void onMouseDown(wxMouseEvent& event);
    void onMouseLeave(wxMouseEvent& event);

    bool pressedInside = false;

private:
    wxDECLARE_EVENT_TABLE();
};
