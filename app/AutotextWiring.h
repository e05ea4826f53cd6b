#pragma once
// Where the autotext and the typing statistics meet the editors and the media window. The main window
// calls these while it builds itself; the libraries below it cannot see each other.
#include <wx/event.h>

class MediaDlg;

// Installs the editors' mnemonic expansion (through the autotext registry).
void installAutotextHooks();

// The ten autotext hotkeys: when the key event matches AUTOTEXTKEY_n (n = 0..9, lowest first) while an
// editor has the focus, writes AUTOTEXT_n at its caret in one undo step ("Add autotext") and returns
// true. The main window's hotkey handling asks this for every key.
bool writeAutotextForHotkey(const wxKeyEvent& event);

// Feeds the statistics computer: typed keys of both editors, and the media window's position, length
// and warm-up flag. The main window still forwards the player's states (playing: onPlaybackStarted;
// paused or stopped: onPlaybackStopped; media loaded: reset) and adds the computer's 20 s task.
void installStatisticsHooks(MediaDlg* media);
