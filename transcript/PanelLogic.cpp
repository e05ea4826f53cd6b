/*
 * Pure helpers for the transcript panel: splitting text into paragraph index ranges, working out
 * tab widths on a fixed-width page, searching for a zoom delta through a width callback, and
 * recognizing the most frequent time-stamp shape in a text. Recognition builds its patterns from a
 * punctuation class and a digit class and compiles each pattern once per thread through a cache.
 * recognizeTemplate scans with the candidate pattern, turns each match into a letter template with
 * nameCandidate, counts the templates and checks the winner against the accepted forms.
 */
#include "transcript/PanelLogic.h"

#include <map>

#include <boost/regex.hpp>

#include "core/CommonUtil.h"

namespace PanelLogic {

std::vector<std::pair<size_t, size_t>> numberedParagraphs(const wxString& text)
{
    std::vector<std::pair<size_t, size_t>> paragraphs;
    size_t start = 0;
    const size_t length = text.length();
    // The loop runs to i == length so a last paragraph without a line break is still closed;
    // "ab\r\ncd" gives (0,2) and (4,6), and the empty piece between CR and LF is skipped because i
    // == start.
    for (size_t i = 0; i <= length; ++i) {
        if (i == length || text[i] == '\n' || text[i] == '\r') {
            if (i > start)
                paragraphs.emplace_back(start, i);
            start = i + 1;
        }
    }
    return paragraphs;
}

int softTabWidth(long lineLength, int w)
{
    long n = 0;
    // Examples with w = 80: length 5 gives 4 - 1 = 3; length 78 fails 81 < 80 and gives 2; length
    // 80 gives 4; length 90 gives -10, clamped to 0.
    if (lineLength == w)
        n = 4;
    else if (lineLength + 3 < w)
        n = 4 - lineLength % 4;
    else
        n = w - lineLength;
    return n > 0 ? static_cast<int>(n) : 0;
}

int tabReplacementWidth(long index, int w)
{
    // A width of 0 or less would make the modulo below undefined, so the default of 4 is used.
    if (w <= 0)
        return 4;
    // d is the column within its page line, e.g. index 83 with w = 80 gives d = 3 and a width of
    // 1, and d = 78 gives 2.
    const long d = index % w;
    return d + 3 < w ? static_cast<int>(4 - d % 4) : static_cast<int>(w - d);
}

int fitDelta(int available, int minDelta, const std::function<int(int delta)>& textWidth)
{
    // Example with available 100 and widths 80, 90, 100 at deltas 0, 1, 2: 90 still fits and
    // grows, so d becomes 1; 100 no longer fits, so 1 is returned.
    const int w0 = textWidth(0);
    if (w0 < available) {
        int d = 0;
        int last = w0;
        for (;;) {
            const int next = textWidth(d + 1);
            // A width that no longer grows (a font that cannot get larger, a measurement of 0) ends it.
            if (next >= available || next <= last)
                return d;
            ++d;
            last = next;
        }
    }
    // An exact fit, or a minDelta above 0, leaves the delta at 0 when the text does not get
    // smaller.
    if (w0 == available || minDelta > 0)
        return 0;
    // Tries -1, -2, … and returns the first delta that fits; when none fits, minDelta itself is
    // returned.
    for (int d = -1; d >= minDelta; --d)
        if (textWidth(d) <= available)
            return d;
    return minDelta;
}

namespace {

// Character classes of the classic locale written out, so that no locale can change them.
const std::string P = "[!-/:-@\\[-`{-~]";
const std::string D = "[0-9]";

// One compiled regex per pattern and thread; std::map nodes do not move on insert, so the returned
// reference stays valid while the thread lives.
const boost::regex& re(const std::string& pattern)
{
    static thread_local std::map<std::string, boost::regex> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.emplace(pattern, boost::regex(pattern, boost::regex::perl)).first;
    return it->second;
}

// Matches shapes such as "12:34.567" or "[01:02:03]": one or two digit groups each followed by
// punctuation, a last group, then an optional fraction.
const std::string candidate = P + "?(" + D + "{1,2}" + P + "){1,2}" + D + "{1,2}(" + P + D + "{1,3})?" + P + "?";
const std::string twoGroups = P + "?(" + D + "{1,2}" + P + ")" + D + "{1,2}?" + P + "?";
const std::string threeGroups = P + "?(" + D + "{1,2}" + P + "){2}" + D + "{1,3}" + P + "?";
// The back-reference requires both separators to be the same: "01:02:03" matches, "01:02.03" does
// not.
const std::string sameSeparator = P + "?" + D + "{1,2}(" + P + ")" + D + "{1,2}\\1" + D + "{1,3}" + P + "?";
const std::string hoursForm = P + "?[HM]{1,2}" + P + "[MS]{1,2}" + P + "[Sm]{1,2}(" + P + "m+)?" + P + "?";
// Two-group templates, accepted only when the shape occurs at least 10 times.
const std::string minutesForm = P + "?(M{1,2}" + P + ")S{1,2}?" + P + "?";

bool whole(const std::string& text, const std::string& pattern) { return boost::regex_match(text, re(pattern)); }

// Names the number groups of one candidate: H, M, S (or M, S for two groups and for three groups with
// two different separators), every digit left over is a fraction digit.
std::string nameCandidate(std::string t)
{
    // k is the first letter used: 0 starts at H, 1 starts at M.
    int k = 0;
    if (whole(t, threeGroups))
        k = whole(t, sameSeparator) ? 0 : 1;
    else
        k = whole(t, twoGroups) ? 1 : 0;
    static const char letters[] = {'H', 'M', 'S'};
    for (int i = k; i < 3; ++i) {
        const std::string letter(1, letters[i]);
        t = boost::regex_replace(t, re("[0-9](.*)"), letter + "\\1");
        t = boost::regex_replace(t, re(letter + "[0-9](.*)"), letter + letter + "\\1");
    }
    return boost::regex_replace(t, re("[0-9]"), "m");
}

}  // namespace

RecognizedTemplate recognizeTemplate(const std::string& utf8Text)
{
    RecognizedTemplate result;
    // Counts per template; the map is ordered by text and only a strictly larger count replaces
    // the choice, so a tie keeps the smallest template.
    std::map<std::string, int> counts;
    try {
        // The longest candidate at each place ("12:34.567", not "12:34.56").
        boost::sregex_iterator it(utf8Text.begin(), utf8Text.end(), re(candidate), boost::match_posix), end;
        for (; it != end; ++it)
            ++counts[nameCandidate(it->str())];
    } catch (const std::exception&) {
        return result;
    }
    for (const auto& [tmpl, count] : counts) {
        if (count > result.count) {
            result.tmpl = tmpl;
            result.count = count;
        }
    }
    if (result.tmpl.empty())
        return result;
    result.accepted = whole(result.tmpl, hoursForm) || (whole(result.tmpl, minutesForm) && result.count >= 10);
    return result;
}

bool isAdoptableTemplate(const wxString& tmpl)
{
    if (!CommonUtil::isValidTemplate(tmpl))
        return false;
    // Control characters below 32, DEL and "%" make the template unusable.
    for (wxUniChar c : tmpl)
        if (c < 32 || c == 127 || c == '%')
            return false;
    return true;
}

}  // namespace PanelLogic
