/*
 * Parses a decimal integer by hand. It skips spaces and tabs, reads one optional sign, then reads
 * digits until the first character that is not a digit. Text without digits gives 0.
 */
#include "widgets/dialogs/DecimalText.h"

#include <algorithm>

std::int64_t readDecimalInteger(const wxString& text)
{
    constexpr std::int64_t kSaturation = std::int64_t(1) << 40;
    size_t i = 0;
    const size_t n = text.length();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const wxUniChar c = text[i];
        if (c < '0' || c > '9')
            break;
        // Clamping at every step keeps value * 10 + 9 no larger than about 2^43.3, far inside
        // int64. A negative input therefore saturates at -2^40.
        value = std::min<std::int64_t>(value * 10 + (c - '0'), kSaturation);
    }
    return negative ? -value : value;
}
