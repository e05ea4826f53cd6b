#include "transcript/formats/SrtHandler.h"

#include "core/CommonUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/formats/HandlerSupport.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cstdint>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(wxRichTextSRTHandler, wxRichTextFileHandler);

namespace {

// A cue that no later stamp ends lasts this long.
constexpr int64_t kLoneCueMs = 1000;

bool isLineEnd(wxUniChar c)
{
    return c == '\n' || c == '\r' || c == wxUniChar(29);
}

bool isParagraphEnd(wchar_t c)
{
    return c == L'\n' || c == L'\r';
}

bool isBlank(wxUniChar c)
{
    return c == ' ' || c == '\t';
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

// "HH:MM:SS,mmm"; the hours are not wrapped, so the times of a file only go forward as the cues do.
wxString srtTime(int64_t ms)
{
    if (ms < 0)
        ms = 0;
    return wxString::Format("%02lld:%02lld:%02lld,%03lld", static_cast<long long>(ms / 3600000),
                            static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                            static_cast<long long>(ms % 1000));
}

struct Stamp {
    size_t pos = 0;
    size_t end = 0;  // one past the stamp's text
    int time = 0;
    bool inBracket = false;
};

// Every stamp of the text in order, each marked when it lies inside square brackets.
std::vector<Stamp> findStamps(const wxString& text, const wxString& tmpl)
{
    std::vector<Stamp> stamps;
    wxString found;
    int time = 0;
    int pos = CommonUtil::findTimestamp(text, 0, tmpl, found, time);
    while (pos >= 0) {
        Stamp s;
        s.pos = static_cast<size_t>(pos);
        s.end = s.pos + std::max<size_t>(1, found.length());
        s.time = time;
        stamps.push_back(s);
        pos = CommonUtil::findTimestamp(text, static_cast<int>(s.end), tmpl, found, time);
    }
    if (stamps.empty())
        return stamps;

    // The brackets are looked for in the text with the stamps blanked, so that a template holding
    // brackets brings none. One pass: `open` says whether the last bracket before the stamp on its
    // paragraph is a '['; `stop` is the first ']' or paragraph end after it.
    std::wstring plain = text.ToStdWstring();
    for (const Stamp& s : stamps)
        std::fill_n(plain.begin() + static_cast<std::ptrdiff_t>(s.pos), s.end - s.pos, L' ');
    const size_t n = plain.size();
    bool open = false;
    size_t cursor = 0;
    size_t stop = 0;
    for (Stamp& s : stamps) {
        for (; cursor < s.pos; ++cursor) {
            const wchar_t c = plain[cursor];
            if (c == L'[')
                open = true;
            else if (c == L']' || isParagraphEnd(c))
                open = false;
        }
        if (stop < s.end) {
            stop = s.end;
            while (stop < n && plain[stop] != L']' && !isParagraphEnd(plain[stop]))
                ++stop;
        }
        s.inBracket = open && stop < n && plain[stop] == L']';
    }
    return stamps;
}

// The text from `from` to `to` without the bracketed stamps in it (`next` is the first stamp to look at
// and is moved past those used). A stamp goes with the blanks around it; one blank stays between two
// words, none next to the bracket.
wxString withoutBracketedStamps(const wxString& text, size_t from, size_t to, const std::vector<Stamp>& stamps,
                                size_t& next)
{
    wxString out;
    size_t at = from;
    for (; next < stamps.size() && stamps[next].pos < to; ++next) {
        const Stamp& s = stamps[next];
        if (!s.inBracket)
            continue;
        out += text.substr(at, s.pos - at);
        while (!out.empty() && isBlank(out.Last()))
            out.RemoveLast();
        at = s.end;
        while (at < to && isBlank(text[at]))
            ++at;
        const bool bracketBefore = out.empty() || out.Last() == '[';
        const bool bracketAfter = at >= to || text[at] == ']';
        if (!bracketBefore && !bracketAfter)
            out += ' ';
    }
    out += text.substr(at, to - at);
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
    const std::vector<Stamp> stamps = findStamps(text, tmpl);
    wxString out;
    int number = 1;
    const auto write = [&](int64_t start, int64_t end, const wxString& cue) {
        out << number << "\r\n" << srtTime(start) << " --> " << srtTime(end) << "\r\n" << cue << "\r\n\r\n";
        ++number;
    };
    int64_t start = 0;  // of the cue being built
    wxString waiting;   // its text so far
    size_t from = 0;
    size_t next = 0;
    for (const Stamp& s : stamps) {
        if (s.inBracket)
            continue;
        const wxString piece = cueText(withoutBracketedStamps(text, from, s.pos, stamps, next));
        if (!piece.empty()) {
            if (!waiting.empty())
                waiting += ' ';
            waiting += piece;
        }
        // A stamp at or before the start (playback went back, or the stamp repeats) ends nothing.
        if (s.time > start) {
            if (!waiting.empty())
                write(start, s.time, waiting);
            waiting.clear();
            start = s.time;
        }
        from = s.end;
    }
    if (!waiting.empty())
        write(start, start + kLoneCueMs, waiting);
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
