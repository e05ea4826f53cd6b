#pragma once
// Writes rich-text buffers as RTF transcripts: the header with its font and colour tables, the
// document comment and the page, and the paragraphs of the comment and the transcript.
#include "transcript/formats/RtfTables.h"

#include <wx/richtext/richtextbuffer.h>

#include <string>

struct RtfWriteSettings {
    bool saveWithTimestamps = true;  // keep the stamps in the text and "TS:" in the document comment
    wxString timestampTemplate;      // the template written after "TS:" and the stamps stripped
    bool paragraphNumbering = false;
    bool staticPageWidth = false;    // page margins; stripped stamps become blanks
    wxString pageFormat;             // "A4", "USLetter" or anything else (no page size)
};

class RtfWriter {
public:
    RtfWriter(const RtfWriteSettings& settings, RtfFontTable& fonts, RtfColourTable& colours);

    // Every paragraph of the buffer as "{", its style codes, its text runs and "\par}" with a line feed.
    // Point sizes are written less zoomDelta. With mergeRuns, neighbouring text runs that would be
    // written with the same codes become one group.
    void appendParagraphs(std::string& out, const wxRichTextParagraphLayoutBox& buffer, int zoomDelta,
                          bool mergeRuns);

    // "\f%d \fs%d \ul \b \i " (when the attributes carry a font) and "\cf%d ", each with one blank.
    void appendStyleCodes(std::string& out, const wxRichTextAttr& attr, int zoomDelta);

    // The comment section: the markers around the comment's paragraphs (written at their own sizes,
    // run by run) and the separator group after them.
    void appendCommentSection(std::string& out, const wxRichTextParagraphLayoutBox& comment);

    // Everything before the body: document start, font and colour tables as they stand now, list
    // tables, generator, information group with the template part and the speaker-list block, page
    // size and "\jexpand". Line ends are single line feeds.
    std::string header(const std::string& speakerBlock) const;

    // The template part of the document comment: "TS:", the escaped template and a blank, or nothing
    // when the stamps are not saved.
    std::string templatePart() const;

    // The page string for the settings, with its line end where it has one.
    static std::string pageString(bool staticPageWidth, const wxString& pageFormat);

    // Control words, without blanks, for the ways in which newAttr differs from oldAttr: face "\f%d",
    // colour "\cf%d", underline, weight, style, size "\fs%d" (twice the point size). Faces and colours
    // missing from the tables are added.
    static wxString formatCodes(const wxRichTextAttr& newAttr, const wxRichTextAttr& oldAttr,
                                RtfFontTable& fonts, RtfColourTable& colours);

private:
    RtfWriteSettings settings_;
    RtfFontTable& fonts_;
    RtfColourTable& colours_;
};
