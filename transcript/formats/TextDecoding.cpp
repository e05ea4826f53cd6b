/*
 * Builds 256-entry tables that map bytes to characters for Windows code pages, and decodes bytes
 * with them. windows1252Table starts from the identity and then overlays the 0x80 to 0x9F block.
 * codePageTable hands back that table for 1252. For other code pages it asks the toolkit's
 * converter about each high byte and caches the result per code page behind one mutex.
 * latin1ToUtf8 and fromUtf8OrWindows1252 are the plain-text fallbacks.
 */
#include "transcript/formats/TextDecoding.h"

#include "core/OutsideText.h"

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
    // Every byte starts as the character with the same number, and only the nonzero entries of the
    // 32-entry block then replace 0x80 to 0x9F.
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
    // Numbers outside 1 to 65535 fail without touching the caches or the table.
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
    // A code page already found unknown fails without building a converter again.
    if (unknown.count(codePage))
        return false;
    wxCSConv conv(wxString::Format("CP%d", codePage));
    if (!conv.IsOk()) {
        // Both caches stop growing at 64 entries. After that, new code pages are looked up through
        // the converter on every call.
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
            // A high byte becomes two bytes. For example, 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29
            // = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

wxString fromUtf8OrWindows1252(const std::string& bytes, bool* allValid)
{
    std::array<wxChar, 256> table;
    windows1252Table(table);
    return OutsideText::fromUtf8WithFallback(bytes, table, allValid);
}

}  // namespace TextDecoding
