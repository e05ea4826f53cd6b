/*
 * Searches a plain-text copy of the transcript without locale rules. foldCase keeps one output
 * character per input character, so a folded text and a folded needle can be searched at the same
 * positions as the original. The find functions return -1 on a miss. allHits walks the text once
 * for a replace-all, and shiftedPosition maps a position through that replacement using the same
 * ascending hit list.
 */
#include "transcript/SearchBarLogic.h"

#include <algorithm>
#include <string>

#include <glib.h>

namespace textsearch {

wxString foldCase(const wxString& text)
{
    std::wstring out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        out.push_back(static_cast<wchar_t>(g_unichar_tolower(static_cast<gunichar>((*it).GetValue()))));
    return wxString(out);
}

long findForward(const wxString& text, const wxString& needle, long start)
{
    const size_t from = static_cast<size_t>(std::max(0L, start));
    // A start past the end is a miss and is not handed to find: text "abc" with start 5 gives -1.
    if (from > text.length())
        return -1;
    const size_t hit = text.find(needle, from);
    return hit == wxString::npos ? -1 : static_cast<long>(hit);
}

long findBackward(const wxString& text, const wxString& needle, long start)
{
    if (start < -1)
        return -1;
    // A start of -1 becomes npos, so rfind considers every position. Any other start lets rfind
    // return the last hit that begins at or before it.
    const size_t hit = text.rfind(needle, start < 0 ? wxString::npos : static_cast<size_t>(start));
    return hit == wxString::npos ? -1 : static_cast<long>(hit);
}

long findWrapping(const wxString& text, const wxString& needle, long start, int direction)
{
    long hit = direction < 0 ? findBackward(text, needle, start) : findForward(text, needle, start);
    // Only one retry: forward from 0 or backward from the end. Example: "abab", needle "ab",
    // forward from 3 finds nothing, then the retry from 0 gives 0.
    if (hit < 0)
        hit = direction < 0 ? findBackward(text, needle, -1) : findForward(text, needle, 0);
    return hit;
}

std::vector<long> allHits(const wxString& text, const wxString& needle)
{
    std::vector<long> hits;
    if (needle.empty())
        return hits;
    // One walk over the text's own buffer: no copy per hit.
    const std::wstring& haystack = text.ToStdWstring();
    const std::wstring& wanted = needle.ToStdWstring();
    // The next search begins after the whole previous hit, so hits never overlap: "aaaa" with "aa"
    // gives 0 and 2.
    for (size_t at = haystack.find(wanted); at != std::wstring::npos; at = haystack.find(wanted, at + wanted.size()))
        hits.push_back(static_cast<long>(at));
    return hits;
}

long shiftedPosition(long position, const std::vector<long>& hits, long hitLength, long replacementLength)
{
    long shift = 0;
    for (long hit : hits) {
        // The hits must be ascending for the break to hold. Example: hits {2, 10}, length 3,
        // replacement 5. Position 12 gets +2 from hit 2, then lies inside hit 10, so the result is
        // 12. Position 20 gets +4 and becomes 24.
        if (hit + hitLength <= position)
            shift += replacementLength - hitLength;
        else if (hit < position)
            return hit + shift;
        else
            break;
    }
    return position + shift;
}

}  // namespace textsearch
