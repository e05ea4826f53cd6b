#pragma once
// Reads RTF into a rich-text buffer: paragraphs of text runs with face, size, colour, bold, italic and
// underline, plus the program's side information (the time-stamp template, the document comment for
// the speaker list, the comment section). Not a general RTF reader: other formatting is dropped.
//
// The input is untrusted. The reader works on the bytes in memory in one pass without recursion:
// group nesting is bounded (deeper groups are counted, not stacked), numbers saturate, font sizes are
// clamped, and only one comment section level exists (markers inside a comment are text).
#include "transcript/formats/RtfTables.h"

#include <wx/font.h>
#include <wx/richtext/richtextbuffer.h>

#include <functional>
#include <memory>
#include <string>

struct RtfReadSettings {
    // Fixed page width: every "f" and "fs" word gives the static-page face and size.
    bool staticPageWidth = false;
    wxString staticFace;
    int staticPoints = 12;
    // The basic font outside fixed page width, and the font that "\plain" restores.
    wxFont basicFont;
    // Added to every point size read (the editor's zoom).
    int zoomDelta = 0;
    // Installed fixed-pitch faces, for the check whether the document is a fixed-width page.
    std::function<bool(const wxString& face)> isFixedWidthFace;
};

struct RtfReadResult {
    enum class FixedWidth { NoFontTable, Fixed, NotFixed };

    wxString loadedTemplate;       // after "TS:" in the document comment; empty when there was none
    int smallestHalfPoints = -1;   // smallest "fs" value met (values below 2 count as 24); -1 for none
    FixedWidth fixedWidth = FixedWidth::NoFontTable;
    bool hasInfo = false;          // the first information group, raw, for the speaker list
    std::string infoText;          // as UTF-8
    RtfFontTable infoFonts;        // the tables as they stood when the information group was read
    RtfColourTable infoColours;
    std::unique_ptr<wxRichTextBuffer> comment;  // the comment section, when the file has one
    bool truncated = false;        // the file ends inside a group: it was cut short, the rest is missing
};

class RtfReader {
public:
    explicit RtfReader(const RtfReadSettings& settings);

    // Empties the buffer (with its command history) and fills it from the bytes.
    void read(const std::string& bytes, wxRichTextBuffer& buffer, RtfReadResult& result);

    // Largest number of nested groups that keep their own style; deeper groups share the innermost.
    static constexpr int maxDepth = 200;
    // Largest "fs" value honoured (half-points).
    static constexpr int maxHalfPoints = 3276;

    // Applies one character-formatting control word (without its backslash) to the attributes:
    // "cf", "fs", "f" with numbers, "b", "b0", "i", "i0", "ul", "ul0", "ulnone". False for any other word.
    static bool applyControlWord(wxRichTextAttr& attr, const wxString& word, const RtfFontTable& fonts,
                                 const RtfColourTable& colours, const RtfReadSettings& settings);

    // The template text of a document comment written "TS:" + escaped template + blank, unescaped.
    static wxString templateFromInfo(const std::string& infoText);

private:
    RtfReadSettings settings_;
};
