/*
 * Converts text between bytes from outside and wxString. Every UTF-8 reader walks the bytes with
 * sequenceAt. The strict readers fail on the first bad sequence and clear any output.
 * fromUtf8Lossy and fromUtf8WithFallback replace each bad byte and go on. fromUnicodeFile chooses
 * UTF-8, UTF-16 or UTF-32 by byte-order mark, and toUtf8 and appendUtf8 write text back. Decoded
 * text is built with one wchar_t per code point.
 */
#include "core/OutsideText.h"

namespace OutsideText {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// Unicode scalar values are those at most 0x10FFFF and outside the surrogate range. Every decoder
// here emits only these values, and appendUtf8 writes only these.
bool isScalar(std::uint32_t cp) { return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF); }

// wchar_t holds 32 bits on this platform: one character per code point.
void push(std::wstring& out, std::uint32_t cp) { out.push_back(static_cast<wchar_t>(cp)); }

bool decodeUtf16(const std::string& in, std::size_t start, bool bigEndian, std::wstring& out)
{
    // A leftover odd byte fails the whole text; the byte-order-mark checks ensure start is at most
    // the size.
    if ((in.size() - start) % 2 != 0)
        return false;
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    auto unit = [&](std::size_t i) -> std::uint32_t {
        return bigEndian ? (std::uint32_t(s[i]) << 8 | s[i + 1]) : (std::uint32_t(s[i + 1]) << 8 | s[i]);
    };
    for (std::size_t i = start; i < in.size(); i += 2) {
        std::uint32_t u = unit(i);
        // A high surrogate needs a whole low one after it: little-endian bytes 3D D8 00 DE give
        // 0xD83D and 0xDE00, joined to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 >= in.size())
                return false;
            const std::uint32_t lo = unit(i + 2);
            if (lo < 0xDC00 || lo > 0xDFFF)
                return false;
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
        push(out, u);
    }
    return true;
}

bool decodeUtf32(const std::string& in, std::size_t start, bool bigEndian, std::wstring& out)
{
    if ((in.size() - start) % 4 != 0)
        return false;
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    for (std::size_t i = start; i < in.size(); i += 4) {
        const std::uint32_t u = bigEndian
            ? (std::uint32_t(s[i]) << 24 | std::uint32_t(s[i + 1]) << 16 | std::uint32_t(s[i + 2]) << 8 | s[i + 3])
            : (std::uint32_t(s[i + 3]) << 24 | std::uint32_t(s[i + 2]) << 16 | std::uint32_t(s[i + 1]) << 8 | s[i]);
        // Values above 0x10FFFF and surrogates fail the text.
        if (!isScalar(u))
            return false;
        push(out, u);
    }
    return true;
}

bool decodeUtf8(const char* data, std::size_t size, std::wstring& out)
{
    // UTF-8 never has more code points than bytes.
    out.reserve(out.size() + size);
    for (std::size_t i = 0; i < size;) {
        std::uint32_t cp = 0;
        const std::size_t len = sequenceAt(data, size, i, cp);
        if (len == 0)
            return false;
        push(out, cp);
        i += len;
    }
    return true;
}

}  // namespace

// Needs pos < size. The lead byte sets the length: 110xxxxx means two bytes, 1110xxxx three and
// 11110xxx four; a continuation byte, or any byte from F8 up, gives 0.
std::size_t sequenceAt(const char* data, std::size_t size, std::size_t pos, std::uint32_t& codePoint)
{
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    const unsigned char b = s[pos];
    if (b < 0x80) {
        codePoint = b;
        return 1;
    }
    std::size_t len;
    std::uint32_t cp;
    std::uint32_t minimum;
    if ((b & 0xE0) == 0xC0) {
        len = 2; cp = b & 0x1F; minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3; cp = b & 0x0F; minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4; cp = b & 0x07; minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data gives 0.
    if (len > size - pos)
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char c = s[pos + k];
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Rejects overlong and out-of-range forms: C0 80 decodes to 0, which is below 0x80; ED A0 80
    // gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
    if (cp < minimum || !isScalar(cp))
        return 0;
    codePoint = cp;
    return len;
}

bool isUtf8(const char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size;) {
        std::uint32_t cp = 0;
        const std::size_t len = sequenceAt(data, size, i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

bool isUtf8(const std::string& bytes) { return isUtf8(bytes.data(), bytes.size()); }

bool fromUtf8(const char* data, std::size_t size, wxString& out)
{
    std::wstring text;
    // On failure the output is emptied, so no partial text comes back.
    if (!decodeUtf8(data, size, text)) {
        out.clear();
        return false;
    }
    out = wxString(text);
    return true;
}

bool fromUtf8(const std::string& bytes, wxString& out) { return fromUtf8(bytes.data(), bytes.size(), out); }

wxString fromUtf8OrEmpty(const std::string& bytes)
{
    wxString out;
    fromUtf8(bytes, out);
    return out;
}

wxString fromUtf8Lossy(const char* data, std::size_t size)
{
    std::wstring out;
    out.reserve(size);
    for (std::size_t i = 0; i < size;) {
        std::uint32_t cp = 0;
        const std::size_t len = sequenceAt(data, size, i, cp);
        // Each byte that starts no valid sequence becomes one U+FFFD, and decoding resumes at the
        // next byte: a cut-off E2 82 at the end gives two U+FFFD.
        push(out, len ? cp : kReplacement);
        i += len ? len : 1;
    }
    return wxString(out);
}

wxString fromUtf8Lossy(const std::string& bytes) { return fromUtf8Lossy(bytes.data(), bytes.size()); }

wxString fromUtf8WithFallback(const std::string& bytes, const std::array<wxChar, 256>& fallback, bool* allValid)
{
    std::wstring out;
    out.reserve(bytes.size());
    bool valid = true;
    for (std::size_t i = 0; i < bytes.size();) {
        std::uint32_t cp = 0;
        const std::size_t len = sequenceAt(bytes.data(), bytes.size(), i, cp);
        if (len) {
            push(out, cp);
            i += len;
        } else {
            valid = false;
            // The table maps each bad byte by its value; an entry that is not a scalar value
            // becomes U+FFFD.
            const wxChar c = fallback[static_cast<unsigned char>(bytes[i])];
            push(out, isScalar(static_cast<std::uint32_t>(c)) ? static_cast<std::uint32_t>(c) : kReplacement);
            ++i;
        }
    }
    if (allValid)
        *allValid = valid;
    return wxString(out);
}

bool fromAscii(const std::string& bytes, wxString& out)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) > 0x7F) {
            out.clear();
            return false;
        }
    }
    // With only bytes up to 0x7F, the ISO-8859-1 conversion gives each byte as the same code
    // point.
    out = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return true;
}

bool fromUnicodeFile(const std::string& bytes, wxString& out)
{
    auto starts = [&](const char* bom, std::size_t len) {
        return bytes.size() >= len && bytes.compare(0, len, bom, len) == 0;
    };
    std::wstring text;
    bool ok;
    // The four-byte UTF-32 LE mark is tested before the UTF-16 LE mark that it begins with. The
    // explicit lengths let marks containing zero bytes compare in full, and no mark means UTF-8.
    if (starts("\xEF\xBB\xBF", 3))
        ok = decodeUtf8(bytes.data() + 3, bytes.size() - 3, text);
    else if (starts("\xFF\xFE\x00\x00", 4))
        ok = decodeUtf32(bytes, 4, false, text);
    else if (starts("\x00\x00\xFE\xFF", 4))
        ok = decodeUtf32(bytes, 4, true, text);
    else if (starts("\xFF\xFE", 2))
        ok = decodeUtf16(bytes, 2, false, text);
    else if (starts("\xFE\xFF", 2))
        ok = decodeUtf16(bytes, 2, true, text);
    else
        ok = decodeUtf8(bytes.data(), bytes.size(), text);
    if (!ok) {
        out.clear();
        return false;
    }
    out = wxString(text);
    return true;
}

void appendUtf8(std::string& out, std::uint32_t cp)
{
    // Non-scalar values are dropped without any output.
    if (!isScalar(cp))
        return;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // For example, U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string toUtf8(const wxString& text)
{
    std::string out;
    const std::size_t n = text.length();
    out.reserve(n);
    const wchar_t* s = text.wc_str();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t cp = static_cast<std::uint32_t>(s[i]);
        // A surrogate pair held as two units is joined into one code point; a lone surrogate fails
        // the isScalar test and becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n) {
            const std::uint32_t low = static_cast<std::uint32_t>(s[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        appendUtf8(out, isScalar(cp) ? cp : kReplacement);
    }
    return out;
}

}  // namespace OutsideText
