#include "transcript/formats/TextDecoding.h"

#include <wx/strconv.h>

#include <map>
#include <mutex>

namespace TextDecoding {

namespace {

// 0x80 to 0x9F of Windows-1252; 0 where the code page defines no character.
const wxChar kHigh1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                              0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

void windows1252Table(std::array<wxChar, 256>& table)
{
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<wxChar>(i);
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i])
            table[0x80 + i] = kHigh1252[i];
}

bool codePageTable(int codePage, std::array<wxChar, 256>& table)
{
    if (codePage == 1252) {
        windows1252Table(table);
        return true;
    }
    if (codePage <= 0 || codePage > 65535)
        return false;
    static std::mutex mutex;
    static std::map<int, std::array<wxChar, 256>> cache;
    static std::map<int, bool> unknown;
    std::lock_guard<std::mutex> lock(mutex);
    const auto hit = cache.find(codePage);
    if (hit != cache.end()) {
        table = hit->second;
        return true;
    }
    if (unknown.count(codePage))
        return false;
    wxCSConv conv(wxString::Format("CP%d", codePage));
    if (!conv.IsOk()) {
        if (unknown.size() < 64)
            unknown[codePage] = true;
        return false;
    }
    std::array<wxChar, 256> result;
    windows1252Table(result);
    for (int b = 0x80; b < 0x100; ++b) {
        const char in[2] = {static_cast<char>(b), 0};
        wchar_t out[4] = {0, 0, 0, 0};
        const size_t n = conv.ToWChar(out, 4, in, 1);
        if (n != wxCONV_FAILED && n >= 1 && out[0] != 0)
            result[b] = out[0];
    }
    if (cache.size() < 64)
        cache[codePage] = result;
    table = result;
    return true;
}

std::string latin1ToUtf8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

wxString fromWindows1252(const std::string& bytes)
{
    std::array<wxChar, 256> table;
    windows1252Table(table);
    std::wstring out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes)
        out += static_cast<wchar_t>(table[c]);
    return wxString(out);
}

wxString fromUtf8OrWindows1252(const std::string& bytes, bool* allValid)
{
    std::array<wxChar, 256> table;
    windows1252Table(table);
    std::wstring out;
    out.reserve(bytes.size());
    bool valid = true;
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        const size_t len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        uint32_t v = len ? (b & (0xFFu >> (len + 1))) : 0;
        bool ok = len != 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            const unsigned char c = static_cast<unsigned char>(bytes[i + k]);
            ok = (c & 0xC0) == 0x80;
            v = (v << 6) | (c & 0x3F);
        }
        static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && v >= minimum[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
            out += static_cast<wchar_t>(v);  // wchar_t holds 32 bits on this platform
            i += len;
        } else {
            valid = false;
            out += static_cast<wchar_t>(table[b]);
            ++i;
        }
    }
    if (allValid)
        *allValid = valid;
    return wxString(out);
}

}  // namespace TextDecoding
