/*
 * Parses a decimal string with the atoi rules, clamping at each digit rather than after the whole
 * number.
 */
#include "core/NumberText.h"

long long readDecimalClamped(const wxString& text, long long lo, long long hi)
{
    std::size_t i = 0;
    const std::size_t n = text.length();
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                     text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = static_cast<int>(text[i].GetValue() - '0');
        if (!negative) {
            // Stops before value * 10 + digit would pass hi: with hi 100, value 10 and digit 1, 10
            // > 99 / 10 = 9, so 100 comes back and later digits are ignored.
            if (value > (hi - digit) / 10)
                return hi;
            value = value * 10 + digit;
        } else {
            if (value < (lo + digit) / 10)
                return lo;
            value = value * 10 - digit;
        }
    }
    return value;
}
