/*
 * Reads and writes transcripts as RTF. RtfWriter and RtfReader handle the format itself, and this
 * handler adds the comment section, the speaker-list block in the header, settings taken from the
 * preferences, and the static page width. Saving formats the body and the speaker list through the
 * handler's font and colour tables and builds the header last, then writes everything to a stream
 * or atomically to a file. Loading checks the size and the "{\rtf" start, reads the text into the
 * buffer, moves the comment into the comment field and restores the speaker list. If the file's
 * fixed-width state disagrees with the preference, the user is asked whether to convert, and that
 * question is dropped if a newer load starts first. zoomDelta and smallestHalfPoints are static,
 * so every handler instance shares them.
 */
#include "transcript/formats/RtfHandler.h"

#include "core/CommonUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "transcript/formats/HandlerSupport.h"
#include "transcript/formats/RtfWriter.h"
#include "transcript/SpeakerRegistry.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/weakref.h>
#include <wx/log.h>
#include <wx/window.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxRichTextRTFHandler, wxRichTextFileHandler);

int wxRichTextRTFHandler::zoomDelta = 0;
// -1 means no size has been taken from a file; smallestFontSize then reports 0.
int wxRichTextRTFHandler::smallestHalfPoints = -1;

namespace {

const int kMainFrameId = 99;

// An RTF file begins with "{\rtf" (a UTF-8 byte-order mark and blanks before it are let pass).
bool looksLikeRtf(const std::string& bytes)
{
    // compare on a string shorter than three bytes just reports a mismatch. For example,
    // "\xEF\xBB\xBF  {\rtf1" passes the check.
    size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    // When only blanks remain, the comparison fails, so an empty file is refused.
    return bytes.compare(i, 5, "{\\rtf") == 0;
}

bool prefBool(const wxString& key, bool fallback)
{
    // These fallbacks apply when there is no preference store, as in tools and tests.
    return prefsStore ? prefsStore->getBool(key) : fallback;
}

wxString prefString(const wxString& key, const wxString& fallback)
{
    return prefsStore ? prefsStore->getString(key) : fallback;
}

void setStaticFont(wxRichTextAttr& attr, const wxString& face, int points)
{
    attr.SetFontFaceName(face);
    attr.SetFontSize(points);
}

// Gives every paragraph and run of the box the static-page face and size.
void applyStaticFont(wxRichTextParagraphLayoutBox& box, const wxString& face, int points)
{
    // Only direct paragraph children and their runs are changed. Invalidate forces the whole box
    // to be laid out again.
    for (wxRichTextObjectList::compatibility_iterator node = box.GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        auto* para = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        if (!para)
            continue;
        setStaticFont(para->GetAttributes(), face, points);
        for (wxRichTextObjectList::compatibility_iterator child = para->GetChildren().GetFirst(); child;
             child = child->GetNext())
            setStaticFont(child->GetData()->GetAttributes(), face, points);
    }
    box.Invalidate(wxRICHTEXT_ALL);
}

}  // namespace

wxRichTextRTFHandler::wxRichTextRTFHandler(const wxString& name, const wxString& ext, int type)
    : wxRichTextFileHandler(name, ext, type)
{
    // Resets the shared value for every handler instance, not just this one.
    smallestHalfPoints = -1;
}

wxRichTextRTFHandler::~wxRichTextRTFHandler() = default;

bool wxRichTextRTFHandler::CanHandle(const wxString& filename) const
{
    // Decided by the extension alone, compared case-insensitively.
    return wxFileName(filename).GetExt().Lower() == "rtf";
}

int wxRichTextRTFHandler::smallestFontSize()
{
    // Half-points are halved by integer division, so 21 gives 10.
    return smallestHalfPoints < 0 ? 0 : smallestHalfPoints / 2;
}

wxString wxRichTextRTFHandler::formatCodes(const wxRichTextAttr& newAttr, const wxRichTextAttr& oldAttr,
                                           RtfFontTable& fonts, RtfColourTable& colours)
{
    return RtfWriter::formatCodes(newAttr, oldAttr, fonts, colours);
}

// Built from the preferences on every call, so each read sees the current settings. A font without
// a usable point size counts as 12 points, and a missing basic font becomes a 12-point sans-serif
// font.
RtfReadSettings wxRichTextRTFHandler::readSettings()
{
    RtfReadSettings s;
    s.staticPageWidth = prefBool(STATIC_PAGE_WIDTH, false);
    const wxFont staticFont = HandlerSupport::staticPageFont();
    s.staticFace = staticFont.GetFaceName();
    s.staticPoints = staticFont.GetPointSize() > 0 ? staticFont.GetPointSize() : 12;
    s.basicFont = CommonUtil::fontFromString(prefString(TEXTPANEL_BASIC_FONT, wxString()));
    if (!s.basicFont.IsOk())
        s.basicFont = wxFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS));
    s.zoomDelta = zoomDelta;
    s.isFixedWidthFace = &HandlerSupport::isFixedWidthFace;
    return s;
}

bool wxRichTextRTFHandler::applyControlWord(wxRichTextAttr& attr, const wxString& word, const RtfFontTable& fonts,
                                            const RtfColourTable& colours)
{
    return RtfReader::applyControlWord(attr, word, fonts, colours, readSettings());
}

std::string wxRichTextRTFHandler::documentBytes(wxRichTextBuffer* buffer)
{
    // Each document starts with empty tables, so entries from an earlier save do not carry over.
    fontTable_.clear();
    colourTable_.clear();

    RtfWriteSettings settings;
    settings.saveWithTimestamps = saveWithTimestamps;
    settings.timestampTemplate = prefString(TIMESTAMP_FORMAT, CommonUtil::defaultTemplate());
    settings.paragraphNumbering = prefsStore && prefsStore->getInt(SAVE_WITH_PARAGRAPH_NUMBERING) != 0;
    settings.staticPageWidth = prefBool(STATIC_PAGE_WIDTH, false);
    settings.pageFormat = prefString(PAGE_FORMAT, wxString());
    RtfWriter writer(settings, fontTable_, colourTable_);

    std::string body;
    // The reserve is a rough estimate of three bytes per character plus 1024; the string grows
    // beyond that if needed.
    body.reserve(buffer ? buffer->GetOwnRange().GetLength() * 3 + 1024 : 1024);
    const wxRichTextBuffer* comment = HandlerSupport::commentBuffer();
    if (comment && comment != buffer && !comment->GetText().empty())
        writer.appendCommentSection(body, *comment);
    if (buffer)
        writer.appendParagraphs(body, *buffer, zoomDelta, true);
    body += '\n';

    // The speaker styles are encoded with the same font and colour tables as the body, so the
    // header built afterwards covers both.
    const std::string block = SpeakerRegistry::instance().speakerListBlock(
        [this](const wxRichTextAttr& style, const wxRichTextAttr& base) {
            return std::string(formatCodes(style, base, fontTable_, colourTable_).ToAscii());
        },
        !quiet_);
    // The order is header, body, then the closing brace, and the whole document is converted to CR
    // LF.
    std::string doc = writer.header(block);
    doc += body;
    doc += '}';
    return HandlerSupport::withCrLf(doc);
}

bool wxRichTextRTFHandler::DoSaveFile(wxRichTextBuffer* buffer, wxOutputStream& stream)
{
    return stream.IsOk() && HandlerSupport::writeBytes(stream, documentBytes(buffer));
}

bool wxRichTextRTFHandler::SaveFile(wxRichTextBuffer* buffer, const wxString& filename)
{
    return HandlerSupport::saveBytes(filename, documentBytes(buffer), "RTF");
}

bool wxRichTextRTFHandler::DoLoadFile(wxRichTextBuffer* buffer, wxInputStream& stream)
{
    if (!buffer || !stream.IsOk())
        return false;
    std::string bytes;
    const HandlerSupport::ReadStatus status = HandlerSupport::readAll(stream, bytes, HandlerSupport::maxFileBytes);
    if (status != HandlerSupport::ReadStatus::Ok) {
        wxLogMessage(status == HandlerSupport::ReadStatus::TooLarge ? "RTF LOAD REFUSED: the file is too large"
                                                                    : "RTF LOAD FAILED: the file could not be read");
        return false;
    }

    if (!looksLikeRtf(bytes)) {
        // Any other file (a renamed archive, a document of another kind) would load as garbage. The
        // caller tells the user, once, that the file could not be read.
        wxLogMessage("RTF LOAD REFUSED: the file does not begin with {\\rtf");
        return false;
    }
    // The mark is removed only after looksLikeRtf has accepted it.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);  // a byte-order mark is no text of the document

    RtfReadResult result;
    RtfReader reader(readSettings());
    reader.read(bytes, *buffer, result);
    fontTable_.clear();
    colourTable_.clear();
    loadedTemplate_ = result.loadedTemplate;
    // Replaces the shared value with what this file reports.
    smallestHalfPoints = result.smallestHalfPoints;

    if (result.comment)
        HandlerSupport::replaceComment(*result.comment);
    if (result.hasInfo) {
        const RtfFontTable& fonts = result.infoFonts;
        const RtfColourTable& colours = result.infoColours;
        // Speaker styles are decoded with the info section's own font and colour tables, not with
        // those of the body.
        SpeakerRegistry::instance().readSpeakerListBlock(
            result.infoText, [&fonts, &colours](wxRichTextAttr& style, const std::string& word) {
                return applyControlWord(style, wxString::FromAscii(word.c_str()), fonts, colours);
            });
    }

    // The page-width question comes once the load is over: for an editor's buffer after the editor has
    // finished its own part of the load (an event later), otherwise at once. A later load cancels it.
    const int generation = HandlerSupport::beginLoad();
    const PageWidthQuestion question = pageWidthQuestion(result);
    if (question == PageWidthQuestion::None)
        return true;
    const bool hadComment = static_cast<bool>(result.comment);
    wxRichTextCtrl* editor = buffer->GetRichTextCtrl();
    // For an editor, a weak reference lets the deferred step do nothing when the control is gone,
    // and the load number check drops it when a newer load has begun. The comment buffer is looked
    // up again when the step runs.
    if (editor && wxTheApp && wxTheApp->IsGUI()) {
        wxWeakRef<wxRichTextCtrl> ref(editor);
        wxTheApp->CallAfter([ref, generation, question, hadComment] {
            if (!ref || generation != HandlerSupport::currentLoad())
                return;
            settlePageWidth(question, ref->GetBuffer(), hadComment ? HandlerSupport::commentBuffer() : nullptr);
            ref->LayoutContent();
            ref->Refresh();
        });
    } else {
        settlePageWidth(question, *buffer, hadComment ? HandlerSupport::commentBuffer() : nullptr);
    }
    return true;
}

// Static width on with a file that is not fixed asks to convert, and static width off with a fixed
// file asks to enable. Every other combination asks nothing.
wxRichTextRTFHandler::PageWidthQuestion wxRichTextRTFHandler::pageWidthQuestion(const RtfReadResult& result)
{
    const bool staticOn = prefBool(STATIC_PAGE_WIDTH, false);
    if (staticOn && result.fixedWidth == RtfReadResult::FixedWidth::NotFixed)
        return PageWidthQuestion::Convert;
    if (!staticOn && result.fixedWidth == RtfReadResult::FixedWidth::Fixed)
        return PageWidthQuestion::Enable;
    return PageWidthQuestion::None;
}

void wxRichTextRTFHandler::settlePageWidth(PageWidthQuestion question, wxRichTextBuffer& buffer,
                                           wxRichTextBuffer* comment)
{
    wxWindow* mainFrame = wxWindow::FindWindowById(kMainFrameId);
    bool convert = false;
    wxString setting;
    // For Convert, yes converts and keeps the setting, while no writes "0". For Enable, yes
    // converts and writes "1", while no changes nothing.
    if (question == PageWidthQuestion::Convert) {
        // Yes converts the text to the fixed page; No switches the fixed page width off instead.
        convert = UserMessages::askYesNo(mainFrame, HandlerSupport::translate("STATIC_PAGE_WIDTH_CONVERT_ON_OPEN"), true);
        if (!convert)
            setting = "0";
    } else if (question == PageWidthQuestion::Enable) {
        convert = UserMessages::askYesNo(mainFrame, HandlerSupport::translate("STATIC_PAGE_WIDTH_ENABLE_ON_OPEN"), true);
        if (convert)
            setting = "1";
    }
    if (convert) {
        const wxFont font = HandlerSupport::staticPageFont();
        const int points = font.GetPointSize() > 0 ? font.GetPointSize() : 12;
        // Only the main text gets zoomDelta. For example, 12 points with zoomDelta 2 give 14 for
        // the body, while the comment stays at 12.
        applyStaticFont(buffer, font.GetFaceName(), points + zoomDelta);
        wxRichTextAttr basic = buffer.GetBasicStyle();
        setStaticFont(basic, font.GetFaceName(), points + zoomDelta);
        buffer.SetBasicStyle(basic);
        if (comment && comment != &buffer) {
            applyStaticFont(*comment, font.GetFaceName(), points);
            HandlerSupport::commentReplaced();
        }
        // The value is updated only when one had been read; 12 points give 24 half-points.
        if (smallestHalfPoints != -1)
            smallestHalfPoints = 2 * points;
    }
    // The setting changes last, with the document in its final form, so that its observers (the
    // editors) see it.
    if (!setting.empty() && prefsStore)
        prefsStore->setString(STATIC_PAGE_WIDTH, setting);
}
