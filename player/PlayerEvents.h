#pragma once
// The program events that carry the media window's reports to the main window. All are plain
// wxCommandEvents with the window id MEDIA_EVENT_ID (202): a time or length in ms in the extra long
// value, a state (lv::player::Player::STATE_...) in the int value, a media path in the string.
// EVT_PLAYER_TIME with the ids 122 (waveform) and 197 (time slider) also travels the other way, as a
// seek request to the main window.
#include <wx/event.h>

// Sender id of every event the media window posts.
constexpr int MEDIA_EVENT_ID = 202;

wxDECLARE_EVENT(EVT_PLAYER_FILE, wxCommandEvent);    // string: path of the media, after every load attempt
wxDECLARE_EVENT(EVT_PLAYER_END, wxCommandEvent);     // no payload: the end of the recording
wxDECLARE_EVENT(EVT_PLAYER_TIME, wxCommandEvent);    // extra long: the position in ms
wxDECLARE_EVENT(EVT_PLAYER_TICK, wxCommandEvent);    // extra long: the position in ms, every 100 ms while VLC plays
wxDECLARE_EVENT(EVT_PLAYER_LENGTH, wxCommandEvent);  // extra long: the length in ms
wxDECLARE_EVENT(EVT_PLAYER_STATE, wxCommandEvent);   // int: the player state
// Raised by the waveform panel (id 122) on itself when its sample source has finished; the media
// window and the time slider follow it.
wxDECLARE_EVENT(EVT_WAVEFORM_READY, wxCommandEvent);
