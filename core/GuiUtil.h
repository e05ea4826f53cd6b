#pragma once
// Small helpers every window leans on: layout, window-tree tests, event wiring, text fitting and
// drawing, colour shading, Alt+numpad character entry, synthetic typing, display centring and a
// file check with a user message. GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;
class wxMemoryDC;
class wxWindow;

namespace GuiUtil {

// Lays out up to `levels` ancestors of the window (never the window itself, never a top-level
// window) and refreshes the last ancestor reached. levels <= 0 only refreshes the parent.
void relayoutParents(wxWindow* window, int levels);

// True when both are given and the window is the container or lies inside it.
bool isAncestorOf(const wxWindow* container, const wxWindow* window);

// Connects the handler for the type and id on the window and on all its descendants, depth first,
// with `sink` as the object the handler runs on.
void connectRecursive(wxEvtHandler* sink, wxWindow* window, int id, wxEventType type,
                      wxObjectEventFunction handler);

// Shortens the text with "..." so that it fits maxWidth in the dc's font: at the end, or at the start
// when atStart. The result is never wider than maxWidth unless even "..." alone does not fit.
// outSize (may be null) receives the width of the result and the dc's character height.
wxString ellipsizeText(wxDC& dc, const wxString& text, int maxWidth, wxSize* outSize, bool atStart);

// Draws the text word-wrapped to maxWidth from (x, y); returns the width and height used.
wxSize drawWrappedText(wxDC& dc, int x, int y, int maxWidth, const wxString& text);

// Each channel made darker or lighter by amount, clamped to 0..255; alpha 255.
wxColour darker(const wxColour& colour, int amount);
wxColour lighter(const wxColour& colour, int amount);

// Code point spelled by the numeric-keypad digit keys (WXK_NUMPAD0..9) in the list, other keys
// ignored. 0 when there are no digits or the number is not a valid code point (above U+10FFFF, or
// too long to read), so that nothing is typed.
int altNumpadCodePoint(const std::vector<int>& keys);
// The one-character text of that code point ("" when it is 0); empties the list in every case.
wxString altNumpadText(std::vector<int>& keys);

// Moves the focus from the entry that holds it to the next (forward) or previous one, cyclically;
// when no entry holds it, the first (forward) or last (backward) window gets it.
void cycleFocus(const std::vector<wxWindow*>& windows, bool forward);

// Types one character into the focused window: inserted at the caret of a text field or editor,
// otherwise sent to the focused window as a character event. Invalid code points type nothing.
void sendUnicodeChar(int codePoint);

// Centre of the primary display (primary true) or of the display under the mouse pointer.
wxPoint displayCentre(bool primary);
// Top-left corner that centres a window of that size on that display.
wxPoint centreOnDisplay(int width, int height, bool primary);

// True when the window and every window up its parent chain are shown.
bool isShownOnScreen(const wxWindow* window);

// True when the path names a readable regular file of at most maxBytes (0: any size); otherwise
// tells the user why, in one message naming the file (not there, not readable, a folder, pipe or
// device, too large), and returns false. Every path that opens a user's file passes here first.
bool checkFileReadable(wxWindow* parent, const wxString& path, std::uint64_t maxBytes = 0);

// Process-wide memory dc for measuring texts without a window; the caller sets its font.
wxMemoryDC& measureDC();

// A time box of the media controls (the time slider's hover box, the waveform's labels): fills the
// rectangle with the colour (pen and brush) and draws the text in white in the shared 9-point control
// font, centred in it (integer halving, so a text wider than the box starts left of it). Leaves the
// dc's font and text colour set.
void drawTimeBox(wxDC& dc, const wxString& text, int x, int y, int width, int height, const wxColour& colour);
// The same with the text's extent in that font already known (a label that shows the same time paint
// after paint need not measure it again: a measure lays the text out anew).
void drawTimeBox(wxDC& dc, const wxString& text, const wxSize& extent, int x, int y, int width, int height,
                 const wxColour& colour);

}  // namespace GuiUtil
