/*
 * Converts bytes to and from Base64. Encoding goes through the toolkit and then breaks the text
 * into lines, while decoding runs its own lenient loop over a value table built at compile time.
 */
#include "core/Base64.h"

#include <array>

#include <wx/base64.h>

namespace {

// The value of each byte in the Base64 alphabet, or -1. (The toolkit's own decoder refuses what this
// one must read: padding in the middle, a group cut off.)
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte starts at -1 and only the 64 alphabet characters get their index, so "=", line feeds
// and damage all read as skips.
constexpr std::array<signed char, 256> valueTable()
{
    std::array<signed char, 256> values{};
    for (signed char& v : values)
        v = -1;
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return values;
}

constexpr std::array<signed char, 256> kValues = valueTable();

}  // namespace

std::string encodeBase64(std::string_view bytes, size_t lineLength)
{
    const std::string plain = wxBase64Encode(bytes.data(), bytes.size()).ToStdString();
    if (lineLength == 0)
        return plain;
    if (plain.empty())
        return "\n";
    std::string lines;
    // Room for one line feed per full line, plus one for a short last line.
    lines.reserve(plain.size() + plain.size() / lineLength + 1);
    for (size_t from = 0; from < plain.size(); from += lineLength) {
        lines.append(plain, from, lineLength);
        lines += '\n';
    }
    return lines;
}

std::string decodeBase64(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        const int value = kValues[static_cast<unsigned char>(c)];
        if (value < 0)
            continue;
        // Only the last 24 bits are kept, and after each byte taken at most 14 unread bits remain,
        // so nothing pending is lost. For "TQ": 19, then 19<<6|16 = 1232 with 12 bits, 1232>>4
        // gives byte 77 ('M'), and the 4 leftover bits are dropped.
        bits = (bits << 6 | static_cast<unsigned>(value)) & 0xFFFFFF;
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return bytes;
}
