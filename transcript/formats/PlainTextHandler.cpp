#include "transcript/formats/PlainTextHandler.h"

#include "core/CommonUtil.h"
#include "core/OutsideText.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/formats/HandlerSupport.h"
#include "transcript/formats/TextDecoding.h"

#include <wx/log.h>

wxIMPLEMENT_CLASS(LvRichTextPlainTextHandler, wxRichTextFileHandler);

namespace {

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
    const wxString tmpl = prefsStore ? prefsStore->getString(TIMESTAMP_FORMAT) : wxString(CommonUtil::defaultTemplate());
    const bool blank = prefsStore && prefsStore->getBool(STATIC_PAGE_WIDTH);
    auto prepared = [&](wxString text) {
        if (!saveWithTimestamps)
            text = CommonUtil::stripTimestamps(text, tmpl, blank);
        return OutsideText::toUtf8(text);
    };

    std::string out;
    const wxRichTextBuffer* comment = HandlerSupport::commentBuffer();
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

LvRichTextPlainTextHandler::Read LvRichTextPlainTextHandler::read(const std::string& raw)
{
    Read result;
    std::string bytes;
    bytes.reserve(raw.size());
    for (char c : raw) {
        if (c == '\0')
            result.droppedNul = true;  // no character of a text: left out, and the user is told
        else if (c != '\r')
            bytes += c;
    }

    // Bytes that are not valid UTF-8 (an older or foreign program's, or one stray byte in a UTF-8 file)
    // are read as Windows-1252, each on its own, so that no text is dropped and the valid UTF-8 around
    // them stays as it was.
    auto text = [&result](const std::string& part) {
        bool valid = true;
        const wxString decoded = decode(part, &valid);
        result.allUtf8 = result.allUtf8 && valid;
        return decoded;
    };

    const std::string startLine(kStartLine);
    const std::string endLines(kEndLines);
    const size_t last = bytes.rfind(endLines);
    const size_t first = bytes.find(startLine);
    if (first != std::string::npos && last != std::string::npos && first + startLine.size() <= last) {
        result.hasComment = true;
        result.comment = text(bytes.substr(first + startLine.size(), last - first - startLine.size()));
        result.transcript = text(bytes.substr(0, first) + bytes.substr(last + endLines.size()));
    } else {
        result.transcript = text(bytes);
    }
    return result;
}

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
    const Read result = read(raw);
    raw.clear();

    if (result.hasComment)
        HandlerSupport::replaceCommentText(result.comment);
    HandlerSupport::beginLoad();
    buffer->ResetAndClearCommands();
    buffer->Clear();
    buffer->AddParagraphs(result.transcript);
    if (buffer->GetChildCount() == 0)
        buffer->AddParagraph(wxEmptyString);
    buffer->UpdateRanges();
    buffer->Invalidate(wxRICHTEXT_ALL);

    // The next save writes what was read: the user is told what differs from the file.
    std::vector<wxString> told;
    if (result.droppedNul) {
        wxLogMessage("TXT LOAD: the file holds NUL bytes; they were left out");
        told.push_back("TXT_NUL_BYTES");
    }
    if (!result.allUtf8) {
        wxLogMessage("TXT LOAD: the file is not valid UTF-8; its invalid bytes are read as Windows-1252");
        told.push_back("TXT_NOT_UTF8");
    }
    HandlerSupport::tellAfterLoad(told);
    return true;
}
