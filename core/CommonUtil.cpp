/*
 * Holds the time-stamp template language plus small text, font, colour and file helpers. A
 * template is text in which the letters H, M, S and m stand for hours, minutes, seconds and
 * fractions. formatTime() fills them in; findTimestamp() and stripTimestamps() search with a
 * pattern that turns each field letter into one digit; Timestamp::parse() reads a value back with
 * four patterns, one per field. Both kinds of pattern are compiled once and kept per thread until
 * a different template arrives.
 */
#include "core/CommonUtil.h"

#include "core/NumberText.h"
#include "core/OutsideText.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>

#include <boost/regex.hpp>
#include <wx/filename.h>
#include <wx/richtext/richtextbuffer.h>

namespace {

// ---- small helpers ------------------------------------------------------------------------------

template <typename Ch>
bool isFieldLetter(Ch c)
{
    // Only these four letters are fields; every other template character is matched literally.
    return c == 'H' || c == 'M' || c == 'S' || c == 'm';
}

template <typename Ch>
bool isRegexSpecial(Ch c)
{
    // The characters with a meaning in a Perl-style pattern; each gets a backslash before it.
    switch (c) {
    case '.': case '^': case '$': case '|': case '(': case ')': case '[': case ']':
    case '{': case '}': case '*': case '+': case '?': case '\\':
        return true;
    default:
        return false;
    }
}

template <typename Str>
Str escapeGeneric(const Str& in)
{
    Str out;
    // At worst every character is escaped, which doubles the length.
    out.reserve(in.size() * 2);
    for (auto c : in) {
        if (isRegexSpecial(c))
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to)
{
    // An empty search text would match at every position, so the string is left as it is.
    if (from.empty())
        return;
    std::string out;
    out.reserve(s.size() + 16);
    size_t pos = 0;
    for (;;) {
        // Scanning resumes after each replacement, so text inserted from "to" is never searched
        // again.
        size_t hit = s.find(from, pos);
        if (hit == std::string::npos)
            break;
        out.append(s, pos, hit - pos);
        out.append(to);
        pos = hit + from.size();
    }
    out.append(s, pos, std::string::npos);
    s.swap(out);
}

// Reads a decimal integer the way strtol does (leading blanks, optional sign, stops at the first other
// character, nothing read gives 0), saturating instead of overflowing.
int64_t readDecimal(const char*& p)
{
    // The same blanks that isspace accepts in the C locale.
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') {
        neg = *p == '-';
        ++p;
    }
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        // Once the value nears the top of the range, further digits are read but no longer added,
        // so a long run of digits cannot overflow.
        if (v < (INT64_MAX / 10) - 10)
            v = v * 10 + (*p - '0');
        ++p;
    }
    return neg ? -v : v;
}

// Characters above 127 become "_", so that reading numbers never meets a multi-byte sequence.
std::string toAsciiLossy(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        unsigned long v = c.GetValue();
        // For example, "é" in a face's size part becomes "_" and simply ends the number there.
        out.push_back(v > 127 ? '_' : static_cast<char>(v));
    }
    return out;
}

// ---- the finder's pattern, compiled once per template and thread ----------------------------------

struct FinderPattern {
    std::wstring tmpl;
    bool valid = false;
    boost::wregex re;
};

const FinderPattern& finderPattern(const wxString& tmpl)
{
    // One entry per thread: a different template replaces it, and a repeat of the same template
    // returns the compiled pattern without work.
    thread_local FinderPattern cached;
    thread_local bool initialised = false;
    std::wstring key = tmpl.ToStdWstring();
    if (initialised && cached.tmpl == key)
        return cached;
    initialised = true;
    cached.tmpl = key;
    // Reset before the check, so an invalid template is cached as invalid too and its callers
    // return at once.
    cached.valid = false;
    if (!CommonUtil::isValidTemplate(tmpl))
        return cached;
    std::wstring pattern;
    for (wchar_t c : key) {
        if (isFieldLetter(c)) {
            // One digit per field letter, so "HH:MM" becomes "[0-9][0-9]:[0-9][0-9]" and every
            // match is exactly as long as the template.
            pattern += L"[0-9]";
        } else {
            if (isRegexSpecial(c))
                pattern.push_back(L'\\');
            pattern.push_back(c);
        }
    }
    try {
        // If the pattern fails to compile, valid stays false and every search reports no stamp.
        cached.re.assign(pattern, boost::regex_constants::perl);
        cached.valid = true;
    } catch (const std::exception&) {
        cached.valid = false;
    }
    return cached;
}

// ---- the parser's four field patterns, compiled once per template and thread ----------------------

struct ParsePatterns {
    std::string tmpl;
    bool ok = false;
    boost::regex field[4];  // hours, minutes, seconds, fraction
};

// Builds the pattern for one field: that field's letters become a capturing group, and every other
// field letter becomes one uncaptured digit. Longer runs are replaced first so that "HH" is not
// taken as two "H", and the inserted text holds no field letters, so later replacements never
// touch it.
std::string fieldPattern(const std::string& escaped, int which)
{
    std::string p = escaped;
    switch (which) {
    case 0:
        // For "HH:MM" this gives "([0-9]{2,}):[0-9][0-9]", so the hours group may grow past two
        // digits.
        replaceAll(p, "HH", "([0-9]{2,})");
        replaceAll(p, "H", "([0-9]+)");
        replaceAll(p, "M", "[0-9]");
        replaceAll(p, "S", "[0-9]");
        replaceAll(p, "m", "[0-9]");
        break;
    case 1:
        replaceAll(p, "MM", "([0-5][0-9])");
        replaceAll(p, "M", "([0-5]?[0-9])");
        replaceAll(p, "H", "[0-9]");
        replaceAll(p, "S", "[0-9]");
        replaceAll(p, "m", "[0-9]");
        break;
    case 2:
        replaceAll(p, "SS", "([0-5][0-9])");
        replaceAll(p, "S", "([0-5]?[0-9])");
        replaceAll(p, "H", "[0-9]");
        replaceAll(p, "M", "[0-9]");
        replaceAll(p, "m", "[0-9]");
        break;
    default:
        // "mmm", "mm" and "m" each capture their own count of digits, and parse() scales by that
        // count.
        replaceAll(p, "mmm", "([0-9]{3})");
        replaceAll(p, "mm", "([0-9]{2})");
        replaceAll(p, "m", "([0-9])");
        replaceAll(p, "H", "[0-9]");
        replaceAll(p, "M", "[0-9]");
        replaceAll(p, "S", "[0-9]");
        break;
    }
    return p;
}

const ParsePatterns& parsePatterns(const std::string& tmpl)
{
    thread_local ParsePatterns cached;
    thread_local bool initialised = false;
    if (initialised && cached.tmpl == tmpl)
        return cached;
    initialised = true;
    cached.tmpl = tmpl;
    cached.ok = false;
    // The limit is counted in characters, while tmpl here is UTF-8, which takes up to four bytes
    // per character.
    if (tmpl.empty() || tmpl.size() > CommonUtil::maxTemplateLength * 4)
        return cached;
    std::string escaped = CommonUtil::escapeRegex(tmpl);
    try {
        for (int i = 0; i < 4; ++i)
            cached.field[i].assign(fieldPattern(escaped, i), boost::regex_constants::perl);
        cached.ok = true;
    } catch (const std::exception&) {
        cached.ok = false;
    }
    return cached;
}

// Value of a run of digits, saturating far above anything a stamp can mean.
int64_t digitsValue(const std::string& digits)
{
    // Non-digits are skipped. The cap of 10^12 keeps the later multiplication by 3600000 at
    // 3.6e18, inside int64_t.
    int64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            continue;
        v = v * 10 + (c - '0');
        if (v > 1000000000000LL)
            return 1000000000000LL;
    }
    return v;
}

// Lead byte to sequence length; 0 for a byte that starts no sequence.
inline int sequenceLength(unsigned char b)
{
    // The lead byte's top bits give the length: 0xxxxxxx, 110xxxxx, 1110xxxx or 11110xxx.
    // Continuation bytes and other values give 0.
    if (b < 0x80)
        return 1;
    if ((b & 0xE0) == 0xC0)
        return 2;
    if ((b & 0xF0) == 0xE0)
        return 3;
    if ((b & 0xF8) == 0xF0)
        return 4;
    return 0;
}

}  // namespace

// ==== time-stamp template language ==================================================================

wxString CommonUtil::formatTime(int ms, const wxString& tmpl)
{
    // Negative times print as 0. With 3723456 ms and "H:MM:SS.mmm", the fields are 1, 2, 3 and
    // 456, giving "1:02:03.456". Replacements insert only digits, so a later letter never matches
    // inside them.
    const int64_t t = ms < 0 ? 0 : ms;
    const int hours = static_cast<int>((t / 3600000) % 60);
    const int minutes = static_cast<int>((t / 60000) % 60);
    const int seconds = static_cast<int>((t / 1000) % 60);
    const int f = static_cast<int>(t % 1000);
    wxString s = tmpl;
    s.Replace("HH", wxString::Format("%02d", hours));
    s.Replace("H", wxString::Format("%d", hours));
    s.Replace("MM", wxString::Format("%02d", minutes));
    s.Replace("M", wxString::Format("%d", minutes));
    s.Replace("SS", wxString::Format("%02d", seconds));
    s.Replace("S", wxString::Format("%d", seconds));
    s.Replace("mmm", wxString::Format("%03d", f));
    // "mm" shows hundredths (456 gives 45) and "m" tenths (4).
    s.Replace("mm", wxString::Format("%02d", f / 10));
    s.Replace("m", wxString::Format("%d", f / 100));
    return s;
}

int CommonUtil::applyTimeOffset(int ms)
{
    // Without the preference store, or with the offset switched off, the time passes unchanged.
    if (!prefsStore || prefsStore->getInt(OFFSET) != 1)
        return ms;
    return applyTimeOffset(ms, true, prefsStore->getInt(OFFSET_TIME), prefsStore->getInt(OFFSET_NEG) == 1);
}

int CommonUtil::applyTimeOffset(int ms, bool on, int offsetMs, bool subtract)
{
    if (!on)
        return ms;
    // Computed in 64 bits so that adding or subtracting two ints cannot overflow before the result
    // is brought back to int.
    const int64_t r = subtract ? int64_t(ms) - offsetMs : int64_t(ms) + offsetMs;
    return clampToInt(r);
}

int CommonUtil::findTimestamp(const wxString& text, int start, const wxString& tmpl, wxString& stampText,
                              int& stampTime)
{
    const FinderPattern& fp = finderPattern(tmpl);
    if (!fp.valid)
        return -1;
    const size_t n = text.length();
    // A negative start searches from the beginning; a start past the end finds nothing.
    const size_t from = start <= 0 ? 0 : static_cast<size_t>(start);
    if (from > n)
        return -1;
    const wchar_t* base = text.wc_str();
    try {
        boost::wcmatch m;
        if (!boost::regex_search(base + from, base + n, m, fp.re))
            return -1;
        // An empty match is treated as no stamp.
        if (m.length(0) == 0)
            return -1;
        // The match position is turned from a pointer into an index of the whole text, so it is
        // comparable with start.
        const size_t pos = from + static_cast<size_t>(m[0].first - (base + from));
        wxString found(m[0].first, static_cast<size_t>(m[0].second - m[0].first));
        // The found text is read back through the same template to give its time in milliseconds.
        stampTime = Timestamp::parse(OutsideText::toUtf8(found), OutsideText::toUtf8(tmpl));
        stampText = found;
        return static_cast<int>(std::min<size_t>(pos, INT_MAX));
    } catch (const std::exception&) {
        return -1;
    }
}

bool CommonUtil::containsTimestamp(const wxString& text, int start, const wxString& tmpl)
{
    wxString s;
    int t = 0;
    return findTimestamp(text, start, tmpl, s, t) >= 0;
}

wxString CommonUtil::stripTimestamps(wxString text, const wxString& tmpl, bool blank)
{
    const FinderPattern& fp = finderPattern(tmpl);
    if (!fp.valid || text.empty())
        return text;
    const wchar_t* base = text.wc_str();
    const wchar_t* end = base + text.length();
    // Each field letter matches one digit: every stamp has as many characters as the template.
    const size_t width = fp.tmpl.size();
    std::wstring out;
    try {
        // Taking a stamp out can join the text around it into a new stamp ("##00:00:01-0#00:00:01-0#"
        // holds another once the inner one is gone). After each stamp the last characters kept and the
        // next ones are searched again, so the result is that of taking out the leftmost stamp until none
        // is left: it holds no stamp, and stripping it again changes nothing.
        const wchar_t* from = base;
        bool changed = false;
        boost::wcmatch m;
        while (from < end && boost::regex_search(from, end, m, fp.re)) {
            if (m.length(0) == 0)
                break;
            if (!changed)
                out.reserve(text.length());
            changed = true;
            out.append(from, m[0].first);
            if (blank)
                out.append(static_cast<size_t>(m[0].second - m[0].first), L' ');
            from = m[0].second;
            // The characters just written over (blanks) or joined, and the width - 1 before them, are
            // where a new stamp can begin.
            size_t recent = blank ? static_cast<size_t>(m[0].second - m[0].first) : 0;
            for (;;) {
                // The window holds up to width - 1 + recent characters already written and width -
                // 1 still to read. That is enough for any stamp that crosses the join, because a
                // stamp is exactly width characters long.
                const size_t kept = std::min(out.size(), width - 1 + recent);
                const size_t ahead = std::min(static_cast<size_t>(end - from), width - 1);
                std::wstring window(out, out.size() - kept);
                window.append(from, ahead);
                boost::wcmatch joined;
                const wchar_t* const w = window.c_str();
                if (!boost::regex_search(w, w + window.size(), joined, fp.re) ||
                    static_cast<size_t>(joined[0].first - w) >= kept)
                    break;  // none begins in the kept text; one that begins later is found above
                const size_t at = static_cast<size_t>(joined[0].first - w);
                const size_t length = static_cast<size_t>(joined[0].second - joined[0].first);
                const size_t start = out.size() - kept + at;
                // A joined stamp may run from out into the unread text: inOut characters are
                // already written, and inRest are skipped by advancing from.
                const size_t inOut = std::min(length, kept - at);
                const size_t inRest = length - inOut;
                if (blank) {
                    std::fill(out.begin() + static_cast<std::ptrdiff_t>(start),
                              out.begin() + static_cast<std::ptrdiff_t>(start + inOut), L' ');
                    out.append(inRest, L' ');
                    // recent then spans from the new stamp's start to the end of out, so the next
                    // window reaches width - 1 characters before it.
                    recent = out.size() - start;
                } else {
                    // Without blanking, the part of the stamp already in out is cut off, and the
                    // loop checks the new join again.
                    out.resize(start);
                    recent = 0;
                }
                from += inRest;
            }
        }
        // With no stamp found, the text is returned as it came.
        if (!changed)
            return text;
        out.append(from, end);
    } catch (const std::exception&) {
        return text;
    }
    return wxString(out);
}

bool CommonUtil::hasTimeField(const wxString& tmpl)
{
    for (wxUniChar c : tmpl)
        if (isFieldLetter(c.GetValue()))
            return true;
    return false;
}

bool CommonUtil::isValidTemplate(const wxString& tmpl)
{
    return !tmpl.empty() && tmpl.length() <= maxTemplateLength && hasTimeField(tmpl);
}

std::string CommonUtil::templateToRegex(const wxString& tmpl)
{
    if (!isValidTemplate(tmpl))
        return std::string();
    // The template is escaped first, then field runs become digit ranges. Unlike the finder's
    // pattern, a single letter matches one or more digits, and "MM" and "SS" accept only 00 to 59.
    // "HH:MM" gives "[0-9]{2}:[0-5][0-9]".
    std::string p = escapeRegex(OutsideText::toUtf8(tmpl));
    replaceAll(p, "HH", "[0-9]{2}");
    replaceAll(p, "H", "[0-9]+");
    replaceAll(p, "MM", "[0-5][0-9]");
    replaceAll(p, "M", "[0-9]+");
    replaceAll(p, "SS", "[0-5][0-9]");
    replaceAll(p, "S", "[0-9]+");
    replaceAll(p, "mmm", "[0-9]{3}");
    replaceAll(p, "mm", "[0-9]{2}");
    replaceAll(p, "m", "[0-9]+");
    return p;
}

std::string CommonUtil::escapeRegex(const std::string& utf8)
{
    return escapeGeneric(utf8);
}

Timestamp::Timestamp(int ms_) : ms(ms_), text(CommonUtil::formatTime(ms_, CommonUtil::defaultTemplate()))
{
}

int Timestamp::parse(const std::string& stampText, const std::string& tmpl)
{
    // Only a template that may be used for searching is used for reading: a longer one makes patterns
    // whose matching takes time without bound.
    wxString wide;
    if (!OutsideText::fromUtf8(tmpl, wide) || !CommonUtil::isValidTemplate(wide))
        return 0;
    const ParsePatterns& pp = parsePatterns(tmpl);
    if (!pp.ok)
        return 0;
    // Milliseconds per hour, minute and second; the fraction is handled separately below.
    static const int64_t unit[3] = {3600000, 60000, 1000};
    int64_t sum = 0;
    try {
        for (int i = 0; i < 4; ++i) {
            boost::smatch m;
            // Each field pattern must match the whole stamp; a field that fails, or is missing
            // from the template, adds nothing.
            if (!boost::regex_match(stampText, m, pp.field[i]))
                continue;
            if (m.size() < 2 || !m[1].matched)
                continue;
            const std::string digits = m[1].str();
            const int64_t v = digitsValue(digits);
            if (i < 3) {
                sum += v * unit[i];
            } else {
                const size_t n = digits.size();
                // The fraction is scaled by its digit count: "4" gives 400, "45" gives 450 and
                // "456" gives 456. So "1:02:03.456" read through "H:MM:SS.mmm" gives 3600000 +
                // 120000 + 3000 + 456 = 3723456.
                sum += n >= 3 ? v : (n == 2 ? v * 10 : v * 100);
            }
            // Returns early once the sum passes INT_MAX, so later fields cannot push it further.
            if (sum > INT_MAX)
                return INT_MAX;
        }
    } catch (const std::exception&) {
        return 0;
    }
    return clampToInt(sum);
}

// ==== UTF-8 =========================================================================================

int CommonUtil::utf8Length(const std::string& utf8)
{
    return utf8Distance(utf8, 0, utf8.size());
}

int CommonUtil::utf8Distance(const std::string& utf8, size_t start, size_t end)
{
    end = std::min(end, utf8.size());
    int count = 0;
    size_t i = start;
    while (i < end) {
        const int len = sequenceLength(static_cast<unsigned char>(utf8[i]));
        // A lead byte that starts no sequence makes the whole count 0, not a partial count.
        if (len == 0)
            return 0;
        i += static_cast<size_t>(len);
        ++count;
    }
    return count;
}

std::string CommonUtil::utf8FromCodepoint(int cp)
{
    std::string out;
    // Values outside 0 to 0x10FFFF give an empty string.
    if (cp < 0 || cp > 0x10FFFF)
        return out;
    const unsigned v = static_cast<unsigned>(cp);
    if (v < 0x80) {
        out.push_back(static_cast<char>(v));
    } else if (v < 0x800) {
        // For example, 0xE9 (233) gives 0xC3 then 0xA9, from 233 >> 6 = 3 and 233 & 0x3F = 0x29.
        out.push_back(static_cast<char>(0xC0 | (v >> 6)));
        out.push_back(static_cast<char>(0x80 | (v & 0x3F)));
    } else if (v < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (v >> 12)));
        out.push_back(static_cast<char>(0x80 | ((v >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (v & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (v >> 18)));
        out.push_back(static_cast<char>(0x80 | ((v >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((v >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (v & 0x3F)));
    }
    return out;
}

bool CommonUtil::isValidUtf8(const std::string& bytes)
{
    return OutsideText::isUtf8(bytes);
}

// ==== font and colour text forms ======================================================================

wxString CommonUtil::fontToString(const wxFont& font)
{
    // The form is "face:size:bold:underline:italic", with each flag 1 or 0, such as
    // "Sans:12:1:0:0".
    return wxString::Format("%s:%d:%d:%d:%d", font.GetFaceName(), font.GetPointSize(),
                            font.GetWeight() == wxFONTWEIGHT_BOLD ? 1 : 0, font.GetUnderlined() ? 1 : 0,
                            font.GetStyle() == wxFONTSTYLE_ITALIC ? 1 : 0);
}

wxFont CommonUtil::fontFromString(const wxString& text)
{
    // A leading "!" marks a font that is not to be used: the default stamp font is "!" followed by the
    // basic font, so that stamps take the font around them until the user picks one.
    if (text.StartsWith("!"))
        return wxNullFont;
    const int colon = text.Find(':');
    const wxString face = colon == wxNOT_FOUND ? text : text.Left(static_cast<size_t>(colon));
    // Without a colon the whole text is the face name and every number stays 0.
    const std::string rest = colon == wxNOT_FOUND ? std::string() : toAsciiLossy(text.Mid(colon + 1));

    int64_t values[4] = {0, 0, 0, 0};
    const char* p = rest.c_str();
    for (int i = 0; i < 4; ++i) {
        const char* before = p;
        values[i] = readDecimal(p);
        // A number that is missing or not followed by a colon ends the reading; the values not
        // reached stay 0.
        if (p == before)
            break;  // no number here: this and the rest stay 0
        if (i < 3) {
            if (*p != ':')
                break;
            ++p;
        }
    }
    // A size below 1, or a missing one, gives 9 points; larger sizes are capped at 1638.
    int size = values[0] < 1 ? 9 : static_cast<int>(std::min<int64_t>(values[0], 1638));
    wxFontInfo info(size);
    info.Family(wxFONTFAMILY_DEFAULT)
        .Style(values[3] == 1 ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL)
        .Weight(values[1] == 1 ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_LIGHT)
        .Underlined(values[2] == 1)
        .Encoding(wxFONTENCODING_DEFAULT);
    if (!face.empty())
        info.FaceName(face);
    return wxFont(info);
}

wxString CommonUtil::colourToString(const wxColour& colour)
{
    return wxString::Format("%d,%d,%d", colour.Red(), colour.Green(), colour.Blue());
}

wxColour CommonUtil::colourFromString(const wxString& text)
{
    const std::string s = toAsciiLossy(text);
    const char* p = s.c_str();
    int64_t values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const char* before = p;
        values[i] = readDecimal(p);
        if (p == before)
            break;
        if (i < 2) {
            if (*p != ',')
                break;
            ++p;
        }
    }
    // Each channel keeps its lowest 8 bits: "300,-1,0" gives 44, 255 and 0.
    auto low8 = [](int64_t v) { return static_cast<unsigned char>(static_cast<uint64_t>(v) & 0xFF); };
    return wxColour(low8(values[0]), low8(values[1]), low8(values[2]), wxALPHA_OPAQUE);
}

// ==== files and paths ===============================================================================

bool CommonUtil::hasFileHandler(const wxString& fileName)
{
    if (fileName.empty())
        return false;
    // Compared case-insensitively with the extension of each registered rich-text handler; a name
    // without an extension has no handler.
    const wxString ext = wxFileName(fileName).GetExt().Lower();
    if (ext.empty())
        return false;
    for (wxList::compatibility_iterator node = wxRichTextBuffer::GetHandlers().GetFirst(); node;
         node = node->GetNext()) {
        auto* handler = static_cast<wxRichTextFileHandler*>(node->GetData());
        if (handler && handler->GetExtension().Lower() == ext)
            return true;
    }
    return false;
}

wxString CommonUtil::directoryOf(const wxString& path)
{
    if (path.empty())
        return wxString();
    wxFileName fn(path);
    // A relative path is made absolute against the working directory, with "~" and dots resolved.
    if (!fn.IsAbsolute())
        fn.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    wxString dir, name, ext;
    wxFileName::SplitPath(fn.GetFullPath(), &dir, &name, &ext);
    return dir;
}

wxString CommonUtil::shortenPath(const wxString& path)
{
    // Paths up to 60 characters pass unchanged. Otherwise the folder and the "/name" tail share
    // the room around "…": a tail under 20 keeps all of itself, a folder under 40 keeps all of
    // itself, and otherwise each is cut to 40 and 20.
    if (path.length() <= 60)
        return path;
    const wxString ellipsis(wxUniChar(0x2026));
    wxFileName fn(path);
    const wxString tail = wxFileName::GetPathSeparator() + fn.GetFullName();
    const wxString head = fn.GetPath(wxPATH_GET_VOLUME);
    if (tail.length() < 20)
        return head.Left(60 - tail.length()) + ellipsis + tail;
    if (head.length() < 40)
        return head + tail.Left(60 - head.length()) + ellipsis;
    return head.Left(40) + ellipsis + tail.Left(20) + ellipsis;
}

bool CommonUtil::copyDirectory(const std::string& source, const std::string& destination)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path src(source), dst(destination);
    if (!fs::exists(src, ec)) {
        std::cerr << "Source doesn't exist: " << source << std::endl;
        return false;
    }
    if (!fs::is_directory(src, ec)) {
        std::cerr << "Source is no directory: " << source << std::endl;
        return false;
    }
    if (!fs::exists(dst, ec)) {
        std::cerr << "Destination doesn't exist: " << destination << std::endl;
        return false;
    }
    if (!fs::is_directory(dst, ec)) {
        std::cerr << "Destination is no directory: " << destination << std::endl;
        return false;
    }
    // Seeds the random names of the temporary copies.
    std::mt19937 names{std::random_device{}()};
    try {
        for (fs::directory_iterator it(src), end; it != end; ++it) {
            const fs::path target = dst / it->path().filename();
            // An existing target, even a dangling link, is never replaced.
            if (fs::exists(fs::symlink_status(target)))
                continue;
            if (fs::is_directory(it->status())) {
                // Only the top level is walked, so a sub-folder is created empty, with owner-only
                // rights.
                fs::create_directory(target);
                fs::permissions(target, fs::perms::owner_all);
                continue;
            }
            // Copy beside the target first, so that a failed copy never leaves a half-written file that
            // a later start would take for a complete one.
            char name[32];
            std::snprintf(name, sizeof name, ".copy-%08x.tmp", static_cast<unsigned>(names()));
            const fs::path temp = dst / name;
            try {
                fs::copy_file(it->path(), temp);  // refuses to overwrite
                fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write);
                // Checked again after the copy, because the target may have appeared in the
                // meantime; the copy is then discarded.
                if (fs::exists(fs::symlink_status(target))) {
                    fs::remove(temp);
                    continue;
                }
                fs::rename(temp, target);
            } catch (...) {
                std::error_code ignored;
                fs::remove(temp, ignored);
                // The temporary file is removed, then the error goes to the outer handler, which
                // returns false; files already copied stay in place.
                throw;
            }
        }
    } catch (const fs::filesystem_error& e) {
        std::cerr << e.what() << std::endl;
        return false;
    }
    return true;
}
