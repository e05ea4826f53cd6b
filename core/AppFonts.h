#pragma once
// The program's shared fonts. They are invalid until init() runs (the ProcessObjects of core/Stores.h
// calls it at start-up); custom controls take controlFont (9-point Swiss) unless told otherwise. The
// names only read them. GUI thread only.
#include <wx/font.h>

namespace AppFonts {

extern const wxFont& controlFont;      // 9 pt Swiss: buttons, labels, fields, lists, menus, message boxes
extern const wxFont& controlBoldFont;  // 9 pt Swiss bold: main window, option pages
extern const wxFont& fixedFont;        // 12 pt fixed pitch: editor, text panel, RTF reader
extern const wxFont& largeFont;        // 12 pt Swiss: default time-stamp and text fonts, jump dialog
extern const wxFont& largeBoldFont;    // 12 pt Swiss bold: waveform panel
extern const wxFont& titleFont;        // 14 pt Swiss: media slider panel
extern const wxFont& hintFont;         // 9 pt Swiss: news hint
extern const wxFont& speakerFont;      // copy of largeFont: default font of new speakers

// Starts the set-up of the system's fonts (reading its font configuration and font lists), which the
// font library does on a thread of its own: called at the program's start, before the toolkit opens the
// display, it runs while the display opens instead of when the first font is made. GUI thread only.
void prepareInBackground();
// Fills the fonts; at start-up after the shared images and before the preferences.
void init();
// Empties them again (application exit), so that no font outlives the toolkit.
void release();

}  // namespace AppFonts
