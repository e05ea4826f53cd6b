#include "core/Base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each byte in the alphabet, or -1.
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
    std::string plain;
    plain.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned group = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8
                               | static_cast<unsigned char>(bytes[i + 2]);
        plain += kAlphabet[group >> 18 & 63];
        plain += kAlphabet[group >> 12 & 63];
        plain += kAlphabet[group >> 6 & 63];
        plain += kAlphabet[group & 63];
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const unsigned group =
            static_cast<unsigned char>(bytes[i]) << 16 | (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
        plain += kAlphabet[group >> 18 & 63];
        plain += kAlphabet[group >> 12 & 63];
        plain += two ? kAlphabet[group >> 6 & 63] : '=';
        plain += '=';
    }
    if (lineLength == 0)
        return plain;
    if (plain.empty())
        return "\n";
    std::string lines;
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
        bits = (bits << 6 | static_cast<unsigned>(value)) & 0xFFFFFF;
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return bytes;
}
