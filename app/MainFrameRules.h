#pragma once
#include "input/Hotkeys.h"
// The main window's rules that need no window: what a path opens as, the save-as extension rule, the
// file-dialog filters, the window title, the minimum sizes and view modes, the position steps, the
// paragraph of the caret for play-from-caret, and the table from hotkey name to action.
// Reads the stores (hotkeyStore, prefsStore, translationStore) where noted; GUI thread.
#include <wx/string.h>

#include <utility>
#include <vector>

class wxKeyEvent;

namespace MainFrameRules {

// ---- files ----

// A transcript is any path whose extension (any case) a rich-text file handler claims; every other
// path, one without an extension included, goes to the media window.
bool isTranscriptPath(const wxString& path);

// The path a save-as writes to: the chosen path with "." and the filter's extension appended when its
// own extension differs (exactly, case counts). notes -> notes.rtf, notes.txt -> notes.txt.rtf,
// Report.rtf stays. Empty when nothing usable was chosen (an empty path or a bare folder).
wxString saveAsPath(const wxString& chosen, const wxString& filterExtension);
// True when the extension belongs to a format that is written but never read back (SRT): such a save
// is an export and does not become the document's file.
bool isExportPath(const wxString& path);
// The name the save dialog proposes: the recording's file name cut before its last "."; empty when
// there is no "." or no name.
wxString proposedSaveName(const wxString& mediaFileName);

// The media patterns of the open dialogs (audio, video, dictation), "*.mp3;..." form.
const wxString& mediaPatterns();
// The four open-dialog filters, labels translated when built.
struct OpenFilters {
    wxString transcripts;
    wxString media;
    wxString transcriptsAndMedia;
    wxString allFiles;
};
OpenFilters buildOpenFilters();
// The filter text of the open dialog for the choice of kinds.
wxString openFilterText(const OpenFilters& filters, bool transcripts, bool media);

// ---- title, positions ----

// "HH:MM:SS-m / HH:MM:SS-m - name Velloro v7.0.10"; the times as given (offset already applied).
wxString titleText(int positionMs, int lengthMs, const wxString& mediaName);
// A position cut down to its whole 100 ms step (toward zero).
int positionStep(long ms);

// ---- autosave ----

// The autosave interval in ms for the stored number of minutes: a decimal number, a fraction allowed
// ("0.5" is 30 s); at least 1 s, at most what an int holds. 0 (no periodic autosave) for a value that
// is not positive or not a number.
int autosaveIntervalMs(const wxString& minutes);

// ---- layout ----

constexpr int kMinWindowWidth = 1024;
constexpr int kMinWindowHeight = 720;
struct MinimumSizes {
    int windowWidth;
    int windowHeight;
    int editorSide;  // minimum of the editor side of the main splitter
};
// The window's and the editor side's minimum for the static-page-width setting and the editor's
// minimum width.
MinimumSizes minimumSizes(bool staticPageWidth, int editorMinWidth);
// The size the window takes for a stored size: at least the minimum.
std::pair<int, int> startSize(int storedWidth, int storedHeight);
// The window's place in the work area (the screen less the desktop's panels): no larger than the
// area, and moved into it as far as needed; a window that fits keeps its place. An empty area (not
// known) changes nothing.
struct Rect {
    int x, y, width, height;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};
Rect fitToWorkArea(const Rect& window, const Rect& area);
// The window's place at start (no place is stored): centred in the work area, and fitted into it as
// fitToWorkArea does. An empty area changes nothing.
Rect centreInWorkArea(const Rect& window, const Rect& area);
// View modes: 0 normal, 1 full screen with the page view, 2 full screen.
int nextViewMode(int mode);

// ---- play from the caret ----

// Which paragraph (counted without the empty ones) and which offset in it a caret position falls
// on. ranges: each paragraph's (start, end) in buffer order; caret: the control's caret position
// (one less than the insertion point).
struct CaretPlace {
    int paragraph;
    long offset;
};
CaretPlace caretPlace(const std::vector<std::pair<long, long>>& ranges, long caret);

// ---- hotkeys ----

// What a key can do at the main window.
enum class Action {
    None,
    Jump,
    Play,
    PlayPause,
    Rewind,
    Forward,
    PlayOnPosition,
    Stop,
    CopyTime,
    Timestamp,
    TimeArea,
    Duration,
    Save,
    SaveAs,
    Load,
    New,
    WaveZoomOut,
    WaveZoomIn,
    ViewMode,
    FocusComment,
    FocusEditor,
};

struct Binding {
    const wxString* key;  // hotkey store key
    Action action;
};
// The main window's hotkeys: hotkey store key to action, each action once, in the order a key bound
// twice is decided.
const std::vector<Binding>& actionTable();
// The system-wide hotkeys: registration id, hotkey key, label key, action.
struct GlobalHotkey {
    int id;
    const wxString* key;
    const wxString* label;
    Action action;
};
const std::vector<GlobalHotkey>& globalHotkeys();
Action globalHotkeyAction(int id);

// Whether a key can be a hotkey at all: the one rule of the hotkey library.
using ::isHotkeyCandidate;
// The first action of the table whose current hotkey (hotkeyStore) the key matches; None when the key
// is none of the main window's hotkeys.
Action matchAction(const wxKeyEvent& event);
// True when the key matches the rewind or the forward hotkey (their release ends the acceleration).
bool isSkipKey(const wxKeyEvent& event);

}  // namespace MainFrameRules
