#pragma once
// The font and colour tables of an RTF transcript, and the escaping of text into RTF.
#include <wx/colour.h>
#include <wx/string.h>

#include <map>
#include <string>
#include <vector>

// Font index to face name, as in the "\fonttbl" group.
using RtfFontTable = std::map<int, wxString>;
// Colours in table order; the index is the position, as in the "\colortbl" group.
using RtfColourTable = std::vector<wxColour>;

namespace RtfTables {

// Index of the face in the table; a face not yet there is added under the next index.
int faceIndex(RtfFontTable& table, const wxString& face);
// Index of the colour (red, green, blue, alpha and whether it is set); appended when absent.
int colourIndex(RtfColourTable& table, const wxColour& colour);

}  // namespace RtfTables

namespace RtfEscape {

enum class Mode {
    Body,      // transcript and comment text: tab as "\tab ", the buffer's line break as "\line "
    FaceName,  // a face in the font table: ";" escaped, since it ends the entry
    Info,      // the template in the document comment: blanks escaped, since a blank ends it
};

// Appends the text as RTF: "\", "{" and "}" escaped, 160-255 as "\'hh", everything else beyond ASCII as
// "\uN\'3f" (characters beyond the basic plane as their two UTF-16 halves), control characters dropped.
// The result is pure ASCII. In Body mode the first "#" of a literal comment marker is escaped, so that
// user text can never be taken for the comment section when the file is read back.
void append(std::string& out, const wxString& text, Mode mode);

}  // namespace RtfEscape
