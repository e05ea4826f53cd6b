/*
 * Sets pressedInside on a left press inside the panel and clears it when the pointer leaves, so a
 * subclass can check the flag when the button comes up.
 */
#include "widgets/MouseSavePanel.h"

wxBEGIN_EVENT_TABLE(MouseSavePanel, wxPanel)
    EVT_LEFT_DOWN(MouseSavePanel::onMouseDown)
    EVT_LEAVE_WINDOW(MouseSavePanel::onMouseLeave)
wxEND_EVENT_TABLE()

MouseSavePanel::MouseSavePanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxBORDER_NONE, "panel")
{
}

void MouseSavePanel::onMouseDown(wxMouseEvent& /*event*/)
{
    pressedInside = true;
}

void MouseSavePanel::onMouseLeave(wxMouseEvent& /*event*/)
{
    pressedInside = false;
}
