#include "transcript/formats/RtfTables.h"

#include <cstdio>
#include <cstring>

namespace RtfTables {

int faceIndex(RtfFontTable& table, const wxString& face)
{
    for (const auto& entry : table)
        if (entry.second == face)
            return entry.first;
    const int index = static_cast<int>(table.size());
    // The writer fills the table from 0 without gaps, so the size is the next free index.
    table[index] = face;
    return index;
}

namespace {
bool sameColour(const wxColour& a, const wxColour& b)
{
    if (a.IsOk() != b.IsOk())
        return false;
    if (!a.IsOk())
        return true;
    return a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue() && a.Alpha() == b.Alpha();
}
}  // namespace

int colourIndex(RtfColourTable& table, const wxColour& colour)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (sameColour(table[i], colour))
            return static_cast<int>(i);
    table.push_back(colour);
    return static_cast<int>(table.size() - 1);
}

}  // namespace RtfTables

namespace RtfEscape {

namespace {

const char* const kHex = "0123456789abcdef";

void appendHexByte(std::string& out, unsigned value)
{
    out += "\\'";
    out += kHex[(value >> 4) & 0xF];
    out += kHex[value & 0xF];
}

void appendUnicodeUnit(std::string& out, unsigned unit)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u%u", unit);
    out += buf;
    out += "\\'3f";
}

// True when the text holds a literal comment marker at position i ("###comment_start###" or
// "###comment_end###" share the first eleven characters).
bool markerAt(const wxString& text, size_t i)
{
    static const wchar_t kMarker[] = L"###comment_";
    const size_t n = std::wcslen(kMarker);
    if (i + n > text.length())
        return false;
    for (size_t k = 0; k < n; ++k)
        if (static_cast<wchar_t>(text[i + k]) != kMarker[k])
            return false;
    return true;
}

}  // namespace

void append(std::string& out, const wxString& text, Mode mode)
{
    out.reserve(out.size() + text.length() + 8);
    const size_t n = text.length();
    for (size_t i = 0; i < n; ++i) {
        const unsigned c = static_cast<unsigned>(static_cast<wxUniChar::value_type>(text[i]));
        if (c == 29) {
            if (mode == Mode::Body)
                out += "\\line \n";
        } else if (c == 9) {
            if (mode == Mode::Body)
                out += "\\tab ";
            else
                appendHexByte(out, c);
        } else if (c < 32 || c == 127) {
            // control characters are not written
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == ' ' && mode == Mode::Info) {
            appendHexByte(out, c);
        } else if (c == ';' && mode == Mode::FaceName) {
            appendHexByte(out, c);
        } else if (c == '#' && mode == Mode::Body && markerAt(text, i)) {
            appendHexByte(out, c);
        } else if (c < 128) {
            out += static_cast<char>(c);
        } else if (c >= 160 && c <= 255) {
            appendHexByte(out, c);
        } else if (c <= 0xFFFF) {
            // 128-159 too: read back through the code page a hexadecimal escape of these would
            // become a different character.
            appendUnicodeUnit(out, c);
        } else if (c <= 0x10FFFF) {
            const unsigned v = c - 0x10000;
            appendUnicodeUnit(out, 0xD800 + (v >> 10));
            appendUnicodeUnit(out, 0xDC00 + (v & 0x3FF));
        }
    }
}

}  // namespace RtfEscape
