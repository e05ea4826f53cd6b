/*
 * Turns rich-text buffers into RTF text for the transcript writer. appendParagraphs writes each
 * paragraph as a group holding one group per text run, and each run carries the full codes from
 * appendStyleCodes rather than changes from the run before. Faces and colours are looked up in the
 * font and colour tables passed to the constructor, and entries missing from them are added while
 * writing. header writes those tables as they stand, so it must be built after the paragraphs and
 * the comment section, or indexes used in the body can be missing from the tables.
 */
#include "transcript/formats/RtfWriter.h"

#include "core/CommonUtil.h"

#include <cstdio>

namespace {

// A weight at or above semibold counts as bold; with no weight set the run is not bold.
bool isBold(const wxRichTextAttr& attr)
{
    return attr.HasFontWeight() && attr.GetFontWeight() >= wxFONTWEIGHT_SEMIBOLD;
}

// Slanted text is written as italic too, the same rule formatCodes uses.
bool isItalic(const wxRichTextAttr& attr)
{
    return attr.HasFontItalic() &&
           (attr.GetFontStyle() == wxFONTSTYLE_ITALIC || attr.GetFontStyle() == wxFONTSTYLE_SLANT);
}

bool isUnderlined(const wxRichTextAttr& attr)
{
    return attr.HasFontUnderlined() && attr.GetFontUnderlined();
}

// Both the flag marking the effect as set and the effect itself must carry the capitals bit.
bool hasCapitals(const wxRichTextAttr& attr)
{
    return attr.HasTextEffects() && (attr.GetTextEffectFlags() & wxTEXT_ATTR_EFFECT_CAPITALS) &&
           (attr.GetTextEffects() & wxTEXT_ATTR_EFFECT_CAPITALS);
}

// Everything of a run's attributes that reaches the file; two runs with equal looks are written with
// the same codes.
struct RunLook {
    bool hasFont = false;
    wxString face;
    int size = 0;
    bool underline = false;
    bool bold = false;
    bool italic = false;
    bool colourSet = false;
    // Zero when no colour is set, so two runs without a colour compare equal.
    wxUint32 rgba = 0;
    bool capitals = false;

    // size is 0 when the attributes carry no size, which keeps such runs apart from sized ones.
    explicit RunLook(const wxRichTextAttr& attr)
        : hasFont(attr.HasFont()),
          face(attr.GetFontFaceName()),
          size(attr.HasFontSize() ? attr.GetFontSize() : 0),
          underline(isUnderlined(attr)),
          bold(isBold(attr)),
          italic(isItalic(attr)),
          colourSet(attr.GetTextColour().IsOk()),
          rgba(colourSet ? attr.GetTextColour().GetRGBA() : 0),
          capitals(hasCapitals(attr))
    {
    }

    bool operator==(const RunLook& o) const
    {
        return hasFont == o.hasFont && face == o.face && size == o.size && underline == o.underline &&
               bold == o.bold && italic == o.italic && colourSet == o.colourSet && rgba == o.rgba &&
               capitals == o.capitals;
    }
};

void appendInt(std::string& out, long value)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%ld", value);
    out += buf;
}

// The colour table has no entry for "unset", so an unset colour is written as black.
wxColour writtenColour(const wxColour& colour)
{
    return colour.IsOk() ? colour : *wxBLACK;
}

}  // namespace

RtfWriter::RtfWriter(const RtfWriteSettings& settings, RtfFontTable& fonts, RtfColourTable& colours)
    : settings_(settings), fonts_(fonts), colours_(colours)
{
}

void RtfWriter::appendStyleCodes(std::string& out, const wxRichTextAttr& attr, int zoomDelta)
{
    if (attr.HasFont()) {
        out += "\\f";
        appendInt(out, RtfTables::faceIndex(fonts_, attr.GetFontFaceName()));
        out += " \\fs";
        // The zoom is removed from the size, e.g. 14 points on screen with zoom 2 gives "\fs24"; a
        // missing size counts as 12. The clamp keeps "\fs" at 2 or more.
        long points = (attr.HasFontSize() ? attr.GetFontSize() : 12) - zoomDelta;
        if (points < 1)
            points = 1;
        appendInt(out, 2 * points);
        out += isUnderlined(attr) ? " \\ul " : " \\ul0 ";
        out += isBold(attr) ? "\\b " : "\\b0 ";
        out += isItalic(attr) ? "\\i " : "\\i0 ";
    }
    out += "\\cf";
    // Written even when the attributes carry no font; an unset colour gets its own table entry,
    // which the header writes as black.
    appendInt(out, RtfTables::colourIndex(colours_, attr.GetTextColour()));
    out += ' ';
}

void RtfWriter::appendParagraphs(std::string& out, const wxRichTextParagraphLayoutBox& buffer, int zoomDelta,
                                 bool mergeRuns)
{
    long number = 0;
    const bool strip = !settings_.saveWithTimestamps;
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        // Children that are not paragraphs are skipped and produce no group.
        const wxRichTextParagraph* para = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        if (!para)
            continue;
        out += '{';
        // The paragraph's own codes are the defaults of its group; each run then repeats its full
        // codes.
        appendStyleCodes(out, para->GetCombinedAttributes(), zoomDelta);

        bool firstWritten = true;
        wxRichTextObjectList::compatibility_iterator child = para->GetChildren().GetFirst();
        while (child) {
            const wxRichTextPlainText* run = wxDynamicCast(child->GetData(), wxRichTextPlainText);
            if (!run) {
                child = child->GetNext();
                continue;
            }
            const wxRichTextAttr attr = para->GetCombinedAttributes(run->GetAttributes());
            wxString text = run->GetText();
            // Moved on before merging, so child points at the first run that may join this one.
            child = child->GetNext();
            if (mergeRuns) {
                const RunLook look(attr);
                while (child) {
                    const wxRichTextPlainText* next = wxDynamicCast(child->GetData(), wxRichTextPlainText);
                    // Merging stops at the first child that is not text or whose written codes
                    // would differ.
                    if (!next || !(RunLook(para->GetCombinedAttributes(next->GetAttributes())) == look))
                        break;
                    text += next->GetText();
                    child = child->GetNext();
                }
            }
            // Empty runs write no group; child was already moved on, so the loop goes on safely.
            if (text.empty())
                continue;
            if (strip) {
                text = CommonUtil::stripTimestamps(text, settings_.timestampTemplate, settings_.staticPageWidth);
                if (text.empty())
                    continue;
            }
            // No capitals code is written, so the effect is kept by writing the text in upper
            // case.
            if (hasCapitals(attr))
                text.MakeUpper();
            // The number goes before the first run actually written: a paragraph whose runs are
            // all empty or stripped gets no number and does not use one, e.g. paragraphs "A", "",
            // "B" are numbered 1 and 2.
            if (settings_.paragraphNumbering && firstWritten) {
                ++number;
                out += "{\\listtext ";
                appendInt(out, number);
                out += ".\\tab}\\ls1";
            }
            firstWritten = false;
            out += '{';
            appendStyleCodes(out, attr, zoomDelta);
            RtfEscape::append(out, text, RtfEscape::Mode::Body);
            out += '}';
        }
        // Written for every paragraph, even one with no runs, so empty paragraphs stay as line
        // ends.
        out += "\\par}\n";
    }
}

void RtfWriter::appendCommentSection(std::string& out, const wxRichTextParagraphLayoutBox& comment)
{
    out += "###comment_start###";
    // The comment is written without zoom and run by run.
    appendParagraphs(out, comment, 0, false);
    out += "###comment_end###";
    out += "{\\sa430\\par  {\\*\\ignpara}}";
}

std::string RtfWriter::templatePart() const
{
    std::string part;
    if (settings_.saveWithTimestamps) {
        part += "TS:";
        RtfEscape::append(part, settings_.timestampTemplate, RtfEscape::Mode::Info);
        part += ' ';
    }
    return part;
}

std::string RtfWriter::pageString(bool staticPageWidth, const wxString& pageFormat)
{
    // Sizes are in twips: A4 is 11906 by 16838, US Letter 12240 by 15840.
    if (pageFormat == "A4")
        return staticPageWidth ? "\\paperw11906\\paperh16838\\margl1417\\margr1445\n"
                               : "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1134\n";
    if (pageFormat == "USLetter")
        return staticPageWidth ? "\\paperw12240\\paperh15840\\margl1417\\margr1842"
                               : "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n";
    return std::string();
}

std::string RtfWriter::header(const std::string& speakerBlock) const
{
    std::string out = "{\\rtf1\\ansi{\\fonttbl";
    // Indexes run from 0 to size - 1; faceIndex fills the table without gaps, and an index missing
    // from the map gets an empty face.
    for (int i = 0; i < static_cast<int>(fonts_.size()); ++i) {
        out += "{\\f";
        appendInt(out, i);
        out += "\\fnil ";
        const auto it = fonts_.find(i);
        if (it != fonts_.end())
            RtfEscape::append(out, it->second, RtfEscape::Mode::FaceName);
        out += ";}";
    }
    out += "}\n{\\colortbl";
    for (const wxColour& c : colours_) {
        // Alpha is not written, so colours differing only in alpha get separate entries but look
        // the same in the file.
        const wxColour colour = writtenColour(c);
        out += "\\red";
        appendInt(out, colour.Red());
        out += "\\green";
        appendInt(out, colour.Green());
        out += "\\blue";
        appendInt(out, colour.Blue());
        out += ';';
    }
    out += "}\n";
    if (settings_.paragraphNumbering) {
        out += "{\\*\\listtable{\\list\\listtemplateid1\n";
        // The list definition that the "\ls1" after each paragraph number refers to.
        out += "{\\listlevel\\levelnfcn0\\leveljcn0\\levelstartat1\\levelfollow1\\levelspace0\\levelindent0"
               "{\\leveltext \\'01\\'00;}{\\levelnumbers\\'01;}\\fi-360\\li720}}\\listid1}\n";
        out += "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n";
    }
    out += "{\\*\\generator Velloro 7.0}";
    // The template part comes first in the document comment, so "TS:" starts it when stamps are
    // saved; the speaker block follows it.
    out += "{\\info{\\doccomm ";
    out += templatePart();
    out += speakerBlock;
    out += "}{\\comment Velloro}{\\vern7}}";
    out += pageString(settings_.staticPageWidth, settings_.pageFormat);
    out += "\\jexpand\n";
    return out;
}

wxString RtfWriter::formatCodes(const wxRichTextAttr& newAttr, const wxRichTextAttr& oldAttr, RtfFontTable& fonts,
                                RtfColourTable& colours)
{
    wxString codes;
    // Unlike appendStyleCodes, the getters are compared without checking whether a value is set,
    // and new faces and colours go into the tables passed in, not the writer's.
    if (newAttr.GetFontFaceName() != oldAttr.GetFontFaceName())
        codes << "\\f" << RtfTables::faceIndex(fonts, newAttr.GetFontFaceName());
    const wxColour& nc = newAttr.GetTextColour();
    const wxColour& oc = oldAttr.GetTextColour();
    // Two colours match when both are unset or both are set with the same RGBA.
    const bool sameColour = nc.IsOk() == oc.IsOk() && (!nc.IsOk() || nc.GetRGBA() == oc.GetRGBA());
    if (!sameColour)
        codes << "\\cf" << RtfTables::colourIndex(colours, nc);
    if (newAttr.GetFontUnderlined() != oldAttr.GetFontUnderlined())
        codes << (newAttr.GetFontUnderlined() ? "\\ul" : "\\ul0");
    if (newAttr.GetFontWeight() != oldAttr.GetFontWeight())
        codes << (newAttr.GetFontWeight() >= wxFONTWEIGHT_SEMIBOLD ? "\\b" : "\\b0");
    if (newAttr.GetFontStyle() != oldAttr.GetFontStyle())
        codes << (newAttr.GetFontStyle() == wxFONTSTYLE_ITALIC || newAttr.GetFontStyle() == wxFONTSTYLE_SLANT
                      ? "\\i"
                      : "\\i0");
    if (newAttr.GetFontSize() != oldAttr.GetFontSize())
        codes << "\\fs" << 2 * newAttr.GetFontSize();
    return codes;
}
