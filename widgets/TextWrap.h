#pragma once
// Text that fits the width it is given: word wrapping with a window's font, the width of the longest
// word (the narrowest a wrapped text can be), and the relayout of the windows around a control whose
// wrapped height changed. GUI thread only.
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

namespace TextWrap {

// The text broken into lines at spaces so that no line is wider than `width`; a word wider than
// that breaks at its soft hyphens (U+00AD, shown as "-" at the line's end) or keeps a line of its
// own. Existing line breaks are kept; soft hyphens elsewhere are left out.
wxString wrap(const wxWindow* window, const wxFont& font, const wxString& text, int width);
// The size of a text of one or more lines in the font: its widest line by the lines' heights.
wxSize textSize(const wxWindow* window, const wxFont& font, const wxString& text);
// The widest word of the text in the font (the widest piece between soft hyphens, with its hyphen).
int longestWord(const wxWindow* window, const wxFont& font, const wxString& text);
// The text as shown on one line: without its soft hyphens.
wxString withoutSoftHyphens(const wxString& text);
// Lays out again, once the current events are done, every window from the top-level window (or from
// the nearest hidden window: the windows above it give it no room) down to the window's parent, and
// the scrolling panel around it, so that a changed minimum takes effect. The controls of one top-level
// window that change in the same round share one relayout: each window around them is laid out once.
void relayoutAround(wxWindow* window);

}  // namespace TextWrap
