#include "transcript/AutoStamps.h"

#include <boost/regex.hpp>

#include "core/CommonUtil.h"

namespace autostamps {

namespace {

// Something that looks like a stamp: an optional sign, two fields of one or two digits each followed by
// a sign, one or two digits, an optional fraction of one to three digits, an optional sign.
const char* const kStampLike =
    "[[:punct:]]?([[:digit:]]{1,2}[[:punct:]]){2}[[:digit:]]{1,2}([[:punct:]][[:digit:]]{1,3})?[[:punct:]]?";

const boost::regex& startPattern()
{
    static const boost::regex re(std::string("^\\s*") + kStampLike, boost::regex::perl | boost::regex::icase);
    return re;
}

const boost::regex& endPattern()
{
    static const boost::regex re(std::string(kStampLike) + "\\s*$", boost::regex::perl | boost::regex::icase);
    return re;
}

bool found(const std::string::const_iterator& from, const std::string::const_iterator& to, const boost::regex& re)
{
    try {
        return boost::regex_search(from, to, re);
    } catch (const std::exception&) {
        // A match too complex for the library counts as a stamp: nothing is written there.
        return true;
    }
}

// The longest speaker name that is a byte prefix of the line (the first of equal lengths); empty if none.
size_t speakerPrefix(const std::string& text, size_t lineStart, size_t lineEnd, const std::vector<std::string>& names)
{
    size_t best = 0;
    for (const std::string& name : names) {
        if (name.size() > best && name.size() <= lineEnd - lineStart && text.compare(lineStart, name.size(), name) == 0)
            best = name.size();
    }
    return best;
}

}  // namespace

std::vector<Insertion> plan(const std::string& text, const std::vector<std::string>& speakerNames,
                            const ParTimeManager::Table& table, bool atStart, bool atEnd)
{
    std::vector<Insertion> out;
    if ((!atStart && !atEnd) || table.empty())
        return out;
    size_t record = 0;
    long lineStart = 0;  // code points
    size_t from = 0;     // bytes
    while (record < table.size()) {
        size_t to = text.find_first_of("\r\n", from);
        if (to == std::string::npos)
            to = text.size();
        const long lineLength = CommonUtil::utf8Distance(text, from, to);
        if (to > from) {
            const ParTimeManager::Paragraph& times = table[record];
            auto subject = text.cbegin() + static_cast<long>(from);
            const auto lineEnd = text.cbegin() + static_cast<long>(to);
            if (atStart) {
                const size_t name = speakerPrefix(text, from, to, speakerNames);
                long insertAt = lineStart;
                if (name > 0) {
                    insertAt += CommonUtil::utf8Distance(text, from, from + name);
                    subject += static_cast<long>(name);
                }
                if (!found(subject, lineEnd, startPattern()))
                    out.push_back({insertAt, times.start});
            }
            if (atEnd && !found(subject, lineEnd, endPattern()))
                out.push_back({lineStart + lineLength, static_cast<long>(times.start) + times.duration()});
            ++record;
        }
        if (to >= text.size())
            break;
        lineStart += lineLength + 1;
        from = to + 1;
    }
    return out;
}

}  // namespace autostamps
