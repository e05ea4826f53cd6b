/*
 * Reads and writes transcripts as plain text. Saving builds the whole file in memory with
 * documentBytes: an optional comment block taken from the comment field, then the buffer's text,
 * optionally stripped of timestamps, all as UTF-8 with CR LF line ends. That result goes either to
 * a stream or to the atomic file write. Loading reads the whole stream under the size limit,
 * removes NUL and CR bytes, and cuts the comment block out into the comment field. It then appends
 * one paragraph per remaining line, decoding each line on its own as UTF-8 with Windows-1252 for
 * invalid bytes. Differences from the file are logged and told to the user after the load.
 */
#include "transcript/formats/PlainTextHandler.h"

#include "core/CommonUtil.h"
#include "core/OutsideText.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/formats/HandlerSupport.h"
#include "transcript/formats/TextDecoding.h"

#include <wx/log.h>
#include <wx/richtext/richtextstyles.h>

#include <algorithm>
#include <array>

wxIMPLEMENT_CLASS(LvRichTextPlainTextHandler, wxRichTextFileHandler);

namespace {

// takeApart searches for exactly these strings once the CRs are gone, so the LFs in them are part
// of the match.
const char* const kStartLine = "###comment_start###\n";
const char* const kEndLines = "\n###comment_end###\n\n";

}  // namespace

LvRichTextPlainTextHandler::LvRichTextPlainTextHandler(const wxString& name, const wxString& ext, int type)
    : wxRichTextFileHandler(name, ext, type)
{
}

LvRichTextPlainTextHandler::~LvRichTextPlainTextHandler() = default;

std::string LvRichTextPlainTextHandler::documentBytes(wxRichTextBuffer* buffer) const
{
    // Without a preference store, the default template is used and the static page width counts as
    // off.
    const wxString tmpl = prefsStore ? prefsStore->getString(TIMESTAMP_FORMAT) : wxString(CommonUtil::defaultTemplate());
    const bool blank = prefsStore && prefsStore->getBool(STATIC_PAGE_WIDTH);
    auto prepared = [&](wxString text) {
        if (!saveWithTimestamps)
            text = CommonUtil::stripTimestamps(text, tmpl, blank);
        return OutsideText::toUtf8(text);
    };

    std::string out;
    const wxRichTextBuffer* comment = HandlerSupport::commentBuffer();
    // When the buffer being saved is itself the comment buffer, it is not written a second time as
    // a comment block.
    if (comment && comment != buffer) {
        const wxString text = comment->GetText();
        if (!text.empty()) {
            out += kStartLine;
            out += prepared(text);
            out += kEndLines;
        }
    }
    if (buffer)
        out += prepared(buffer->GetText());
    // CR LF is applied last, over the markers as well as the text.
    return HandlerSupport::withCrLf(out);
}

bool LvRichTextPlainTextHandler::DoSaveFile(wxRichTextBuffer* buffer, wxOutputStream& stream)
{
    return stream.IsOk() && HandlerSupport::writeBytes(stream, documentBytes(buffer));
}

bool LvRichTextPlainTextHandler::SaveFile(wxRichTextBuffer* buffer, const wxString& filename)
{
    return HandlerSupport::saveBytes(filename, documentBytes(buffer), "TXT");
}

wxString LvRichTextPlainTextHandler::decode(const std::string& bytes, bool* wasUtf8)
{
    return TextDecoding::fromUtf8OrWindows1252(bytes, wasUtf8);
}

// Both removals happen in one pass, so the comment markers are matched on LF-only text. The block
// runs from the first start marker to the last end marker, and the size check rejects an end
// marker that lies before the start marker's end. For example,
// "###comment_start###\nhi\n###comment_end###\n\nbody" gives first 0 and last 22, so the comment
// is substr(20, 2) = "hi" and the 42 bytes up to "body" are erased. Text placed before the start
// marker stays in the body.
LvRichTextPlainTextHandler::Parts LvRichTextPlainTextHandler::takeApart(std::string& bytes)
{
    Parts parts;
    // NUL is no character of a text: left out, and the user is told. Lines end at LF.
    const auto kept = std::remove_if(bytes.begin(), bytes.end(), [&parts](char c) {
        if (c == '\0')
            parts.droppedNul = true;
        return c == '\0' || c == '\r';
    });
    bytes.erase(kept, bytes.end());

    const std::string startLine(kStartLine);
    const std::string endLines(kEndLines);
    const size_t last = bytes.rfind(endLines);
    const size_t first = bytes.find(startLine);
    if (first != std::string::npos && last != std::string::npos && first + startLine.size() <= last) {
        parts.hasComment = true;
        parts.comment = bytes.substr(first + startLine.size(), last - first - startLine.size());
        bytes.erase(first, last + endLines.size() - first);
    }
    return parts;
}

// Each paragraph is given the same paragraph and character styles, taken from the buffer's default
// style.
void LvRichTextPlainTextHandler::addLines(wxRichTextBuffer& buffer, const std::string& bytes, bool& allUtf8)
{
    // The styles the toolkit gives paragraphs added from text: the default style, split into the
    // paragraph's and the text's part (a named paragraph style: the paragraph takes it whole).
    wxRichTextAttr paraStyle;
    wxRichTextAttr charStyle;
    const wxRichTextAttr& defaults = buffer.GetDefaultStyle();
    if (defaults.HasParagraphStyleName() && buffer.GetStyleSheet()) {
        if (wxRichTextParagraphStyleDefinition* def =
                buffer.GetStyleSheet()->FindParagraphStyle(defaults.GetParagraphStyleName()))
            paraStyle = def->GetStyleMergedWithBase(buffer.GetStyleSheet());
    } else {
        wxRichTextSplitParaCharStyles(defaults, paraStyle, charStyle);
    }
    // The fallback table is built once per call and shared by every line.
    std::array<wxChar, 256> fallback;
    TextDecoding::windows1252Table(fallback);
    // A paragraph a line, each line decoded on its own (no byte sequence of UTF-8 spans a line end):
    // the text is never held whole in wide characters beside its paragraphs.
    size_t start = 0;
    for (;;) {
        size_t end = bytes.find('\n', start);
        const bool lastLine = end == std::string::npos;
        if (lastLine)
            end = bytes.size();
        bool valid = true;
        const wxString line = OutsideText::fromUtf8WithFallback(bytes.substr(start, end - start), fallback, &valid);
        allUtf8 = allUtf8 && valid;
        auto* paragraph = new wxRichTextParagraph(line, &buffer, &paraStyle, &charStyle);
        paragraph->GetAttributes().GetTextBoxAttr().Reset();
        buffer.AppendChild(paragraph);
        // The text's last line end starts no paragraph of its own.
        if (lastLine || end + 1 == bytes.size())
            break;
        start = end + 1;
    }
    buffer.UpdateRanges();
}

// On a failed or refused read the buffer is left untouched. The comment is replaced before the
// main buffer, and allUtf8 starts from the comment's validity and is then narrowed by every line.
bool LvRichTextPlainTextHandler::DoLoadFile(wxRichTextBuffer* buffer, wxInputStream& stream)
{
    if (!buffer || !stream.IsOk())
        return false;
    std::string raw;
    const HandlerSupport::ReadStatus status = HandlerSupport::readAll(stream, raw, HandlerSupport::maxFileBytes);
    if (status != HandlerSupport::ReadStatus::Ok) {
        wxLogMessage(status == HandlerSupport::ReadStatus::TooLarge ? "TXT LOAD REFUSED: the file is too large"
                                                                    : "TXT LOAD FAILED: the file could not be read");
        return false;
    }
    const Parts parts = takeApart(raw);
    bool allUtf8 = true;
    if (parts.hasComment) {
        bool valid = true;
        HandlerSupport::replaceCommentText(decode(parts.comment, &valid));
        allUtf8 = valid;
    }
    // Raises the load number, so a deferred question from an earlier load finds itself outdated.
    HandlerSupport::beginLoad();
    buffer->ResetAndClearCommands();
    buffer->Clear();
    addLines(*buffer, raw, allUtf8);
    buffer->Invalidate(wxRICHTEXT_ALL);

    // The next save writes what was read: the user is told what differs from the file.
    std::vector<wxString> told;
    if (parts.droppedNul) {
        wxLogMessage("TXT LOAD: the file holds NUL bytes; they were left out");
        told.push_back("TXT_NUL_BYTES");
    }
    if (!allUtf8) {
        wxLogMessage("TXT LOAD: the file is not valid UTF-8; its invalid bytes are read as Windows-1252");
        told.push_back("TXT_NOT_UTF8");
    }
    // Both notices, when present, reach the user in one message.
    HandlerSupport::tellAfterLoad(told);
    return true;
}
