#pragma once
// The transcript panel's rules that need no window: paragraph numbering, soft-tab widths, the page
// fit of the static page width, and the recognition of a time-stamp template from the stamps in a text.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

namespace PanelLogic {

// The non-empty paragraphs of a text split at every CR and every LF (a CR LF pair leaves an empty
// piece between them): (first index, index past the end) of each, numbered 1, 2, ... by their order.
std::vector<std::pair<size_t, size_t>> numberedParagraphs(const wxString& text);

// Spaces that a Tab writes on a static-page line of the given length (w characters a line): 4 on a full
// line; 4 - length mod 4 while there is room; else what is left of the line; 0 for a longer line.
int softTabWidth(long lineLength, int w);
// Spaces that replace a tab at a text index when the static page width is switched on.
int tabReplacementWidth(long index, int w);

// The zoom delta at which n characters fill the available width: textWidth(d) is the width of n
// characters at 12 + d points. Grows while the width fits and still grows (a measurement that stops
// growing ends the search); shrinks down to minDelta when it does not fit.
int fitDelta(int available, int minDelta, const std::function<int(int delta)>& textWidth);

// What recognition found in a text: the most frequent stamp shape named as a template, its count,
// and whether it is accepted as a template. An empty template when the text has no candidate.
struct RecognizedTemplate {
    std::string tmpl;
    int count = 0;
    bool accepted = false;
};
RecognizedTemplate recognizeTemplate(const std::string& utf8Text);

// A template read from a file may be adopted: a usable template (CommonUtil::isValidTemplate) made of
// printable characters without a "%", which the writer would read as a placeholder.
bool isAdoptableTemplate(const wxString& tmpl);

}  // namespace PanelLogic
