#include "transcript/formats/SrtHandler.h"

#include "core/CommonUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/formats/HandlerSupport.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxRichTextSRTHandler, wxRichTextFileHandler);

namespace {

const char* const kTimeTemplate = "HH:MM:SS,mmm";

bool isLineEnd(wxUniChar c)
{
    return c == '\n' || c == '\r' || c == wxUniChar(29);
}

// The cue text: every run of line ends (paragraph ends, line breaks) becomes one blank, so that the words
// on either side stay apart, then blanks are trimmed at both ends.
wxString cueText(const wxString& segment)
{
    wxString out;
    out.reserve(segment.length());
    bool inBreak = false;
    for (wxUniChar c : segment) {
        if (isLineEnd(c)) {
            if (!inBreak)
                out += ' ';
            inBreak = true;
        } else {
            out += c;
            inBreak = false;
        }
    }
    out.Trim(true).Trim(false);
    return out;
}

}  // namespace

wxRichTextSRTHandler::wxRichTextSRTHandler(const wxString& name, const wxString& ext, int type)
    : wxRichTextFileHandler(name, ext, type)
{
}

bool wxRichTextSRTHandler::CanHandle(const wxString& filename) const
{
    return wxFileName(filename).GetExt().Lower() == "srt";
}

wxString wxRichTextSRTHandler::cues(const wxString& text, const wxString& tmpl)
{
    wxString out;
    int number = 1;
    int previous = 0;
    int segmentStart = 0;
    wxString stamp;
    int time = 0;
    int pos = CommonUtil::findTimestamp(text, 0, tmpl, stamp, time);
    while (pos >= 0) {
        const wxString segment = cueText(text.Mid(segmentStart, pos - segmentStart));
        if (!segment.empty()) {
            out << number << "\r\n"
                << CommonUtil::formatTime(previous, kTimeTemplate) << " --> " << CommonUtil::formatTime(time, kTimeTemplate)
                << "\r\n"
                << segment << "\r\n\r\n";
            ++number;
        }
        previous = time;
        segmentStart = pos + std::max<int>(1, static_cast<int>(stamp.length()));
        pos = CommonUtil::findTimestamp(text, segmentStart, tmpl, stamp, time);
    }
    return out;
}

std::string wxRichTextSRTHandler::documentBytes(wxRichTextBuffer* buffer) const
{
    if (!buffer)
        return std::string();
    const wxString tmpl = prefsStore ? prefsStore->getString(TIMESTAMP_FORMAT) : wxString(CommonUtil::defaultTemplate());
    const wxString text = cues(buffer->GetText(), tmpl);
    if (!GetEncoding().empty()) {
        wxCSConv conv(GetEncoding());
        if (conv.IsOk()) {
            const wxCharBuffer bytes = text.mb_str(conv);
            if (bytes.data())
                return std::string(bytes.data(), bytes.length());
        }
    }
    return text.utf8_string();
}

bool wxRichTextSRTHandler::DoSaveFile(wxRichTextBuffer* buffer, wxOutputStream& stream)
{
    return stream.IsOk() && HandlerSupport::writeBytes(stream, documentBytes(buffer));
}

bool wxRichTextSRTHandler::SaveFile(wxRichTextBuffer* buffer, const wxString& filename)
{
    return HandlerSupport::saveBytes(filename, documentBytes(buffer), "SRT");
}

bool wxRichTextSRTHandler::DoLoadFile(wxRichTextBuffer*, wxInputStream&)
{
    return false;
}
