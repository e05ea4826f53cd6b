/*
 * Turns text typed into the jump field into a JumpRequest without any window code. filter() strips
 * characters the field does not accept. parse() reads the sign, splits the text into fields, and
 * sums them in 64 bits through saturate. It applies the offset to absolute times only, then clamps
 * the result with clampMs.
 */
#include "widgets/dialogs/JumpEntry.h"

#include <algorithm>
#include <limits>

#include <wx/tokenzr.h>

#include "widgets/dialogs/DecimalText.h"

namespace {
// The saturation of readDecimalInteger: a saturated value times 3 600 000 still fits in 64 bits.
constexpr std::int64_t kSaturation = std::int64_t(1) << 40;
constexpr std::int64_t kMaxMs = std::numeric_limits<std::int32_t>::max();

std::int64_t saturate(std::int64_t v)
{
    return std::clamp(v, -kSaturation, kSaturation);
}

// A negative sum becomes 0; for example, an offset larger than the typed time jumps to the start.
int clampMs(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, kMaxMs));
}
}  // namespace

namespace JumpEntry {

const wxString& allowedChars()
{
    static const wxString chars = "0123456789+-:";
    return chars;
}

wxString filter(const wxString& text)
{
    wxString out;
    for (wxUniChar c : text)
        if (allowedChars().Find(c) != wxNOT_FOUND)
            out += c;
    return out;
}

std::int64_t readInteger(const wxString& text)
{
    return readDecimalInteger(text);
}

JumpRequest parse(const wxString& typed, const JumpOffset& offset)
{
    JumpRequest request;
    // Only a leading sign counts. "1-2" is absolute, and with the "-" removed it reads as "12",
    // which is 12 minutes.
    const bool back = typed.StartsWith("-");
    const bool forward = typed.StartsWith("+");
    wxString t = typed;
    t.Replace("-", "");
    t.Replace("+", "");

    std::int64_t ms = 0;
    // Without a colon, "5" gives 5 × 60000 = 300000 ms.
    if (t.Find(':') == wxNOT_FOUND) {
        ms = saturate(readInteger(t) * 60000);
    } else {
        wxArrayString fields;
        wxStringTokenizer tok(t, ":", wxTOKEN_RET_EMPTY);
        while (tok.HasMoreTokens())
            fields.Add(tok.GetNextToken());
        static const std::int64_t factors[] = {1000, 60000, 3600000};
        int k = 0;
        // Fields are walked from the last one: "1:30" gives 30 × 1000 + 1 × 60000 = 90000 ms. In
        // "1:2:3:4", the 1 is ignored.
        for (int i = static_cast<int>(fields.size()) - 1; i >= 0 && k < 3; --i, ++k)
            ms = saturate(ms + readInteger(fields[i]) * factors[k]);
    }

    if (forward) {
        request.kind = JumpRequest::Kind::Forward;
    } else if (back) {
        request.kind = JumpRequest::Kind::Back;
    } else {
        request.kind = JumpRequest::Kind::Absolute;
        if (offset.on) {
            const std::int64_t o = saturate(offset.ms);
            // With the offset on, 5000 ms and subtract false, "1:30" gives 90000 − 5000 = 85000
            // ms.
            ms = offset.subtract ? ms + o : ms - o;
        }
    }
    request.ms = clampMs(ms);
    return request;
}

}  // namespace JumpEntry
