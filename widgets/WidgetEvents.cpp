/*
 * Defines the event types that the widgets' events header declares.
 */
#include "widgets/WidgetEvents.h"

wxDEFINE_EVENT(EVT_FOCUS_GROUP_ENTER, wxCommandEvent);
wxDEFINE_EVENT(EVT_FOCUS_GROUP_MOVE, wxCommandEvent);
wxDEFINE_EVENT(EVT_FOCUS_GROUP_LEAVE, wxCommandEvent);
wxDEFINE_EVENT(EVT_SLIDER_CHANGED, wxCommandEvent);
