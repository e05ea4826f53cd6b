#pragma once
// Event types of the program's own controls (all wxCommandEvent).
#include <wx/event.h>

// Slider: the user changed the value; extra long value = new value.
wxDECLARE_EVENT(EVT_SLIDER_CHANGED, wxCommandEvent);
// Focus group: the focus entered the group, moved inside it, or left it; id = the group's id.
wxDECLARE_EVENT(EVT_FOCUS_GROUP_ENTER, wxCommandEvent);
wxDECLARE_EVENT(EVT_FOCUS_GROUP_MOVE, wxCommandEvent);
wxDECLARE_EVENT(EVT_FOCUS_GROUP_LEAVE, wxCommandEvent);
