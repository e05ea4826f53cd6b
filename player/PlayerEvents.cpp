/*
 * Gives each player event type declared in PlayerEvents.h its one definition, so the media
 * window's posts and the main window's handlers share the same event types.
 */
#include "player/PlayerEvents.h"

// Made once at start-up, in this order.
wxDEFINE_EVENT(EVT_PLAYER_FILE, wxCommandEvent);
wxDEFINE_EVENT(EVT_PLAYER_END, wxCommandEvent);
wxDEFINE_EVENT(EVT_PLAYER_TIME, wxCommandEvent);
wxDEFINE_EVENT(EVT_PLAYER_TICK, wxCommandEvent);
wxDEFINE_EVENT(EVT_PLAYER_LENGTH, wxCommandEvent);
wxDEFINE_EVENT(EVT_PLAYER_STATE, wxCommandEvent);
wxDEFINE_EVENT(EVT_WAVEFORM_READY, wxCommandEvent);
