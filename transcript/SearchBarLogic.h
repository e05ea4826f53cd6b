#pragma once
// Finding text in a copy of the transcript's plain text, without a window: case folding per code
// point (independent of the C library's locale), hits forward and backward from a position, and the
// list of hits that replacing all edits. Positions are indices into the plain text (buffer positions).
#include <vector>

#include <wx/string.h>

namespace textsearch {

// Lower-cases every code point by the Unicode tables; the length never changes, so positions stay valid.
wxString foldCase(const wxString& text);

// The first hit that begins at or after start (start below 0 counts as 0); -1 when there is none.
long findForward(const wxString& text, const wxString& needle, long start);
// The last hit that begins at or before start; a start of -1 searches from the end; -1 when none.
long findBackward(const wxString& text, const wxString& needle, long start);
// One search in a direction (-1 backward, 0 or +1 forward) that starts again from the other end of
// the text once when the first search finds nothing.
long findWrapping(const wxString& text, const wxString& needle, long start, int direction);

// Every hit from the start to the end, each character in at most one hit (the next search begins after
// the previous hit), in ascending order. An empty needle has no hits.
std::vector<long> allHits(const wxString& text, const wxString& needle);

// Where a position ends up after every hit of the given length was replaced by a text of another
// length: each hit that ends at or before it shifts it; a position inside a hit moves to the hit's start.
long shiftedPosition(long position, const std::vector<long>& hits, long hitLength, long replacementLength);

}  // namespace textsearch
