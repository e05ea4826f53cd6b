// The analysis behind ParTimeManager: from the transcript text to the table of paragraph records.
#include "transcript/ParTimeManager.h"

#include <climits>
#include <cmath>

#include <boost/regex.hpp>

#include "core/CommonUtil.h"
#include "core/NumberText.h"
#include "core/OutsideText.h"
#include "transcript/ParTimeSums.h"
#include "transcript/Speaker.h"

namespace {

using Segment = ParTimeManager::Segment;
using Paragraph = ParTimeManager::Paragraph;

constexpr double kRateWithoutEnd = 370.3;  // ms per word when the interval has no usable end time

// pos is the stamp's byte index in the text, time its parsed value in ms with the user's offset
// already taken off.
struct Stamp {
    size_t pos;
    int64_t time;
};

// Blank characters as the tokens see them (the "\s" of the patterns, for the bytes a line can hold).
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// Seconds of a pause mark in ms, limited to the largest int.
int64_t pauseSeconds(const std::string& digits)
{
    // The pattern allows only digits here; the cap is checked after each digit, so a long digit
    // string cannot overflow before INT_MAX is returned. "3" gives 3000.
    int64_t v = 0;
    for (char c : digits) {
        v = v * 10 + (c - '0');
        if (v > INT_MAX / 1000)
            return INT_MAX;
    }
    return v * 1000;
}

// One object per buildTable call; it refers to the caller's input, stop callback and output table
// and fills the table interval by interval.
struct Analysis {
    const ParTimeManager::Input& in;
    const std::function<bool()>& stop;
    ParTimeManager::Table& table;

    boost::regex stampRe;
    boost::regex stampTokenRe;
    bool haveStamps = false;
    // Groups: 1 text joined before the mark, 3 dots, 4 seconds digits, 5 text joined after;
    // "word(2s)," gives "word", "2" and ",".
    const boost::regex pauseRe{"\\s*(\\S*)\\(((\\.+)|([0-9]+)s)\\)(\\S*)\\s*", boost::regex::perl};

    // Carried across intervals.
    size_t record = 0;
    // True when the previous interval ended at a line break, so its next piece opens a new record.
    bool atLineStart = true;
    // Characters from the start of the current line (after a removed speaker prefix), carried on
    // when an interval begins mid-line.
    int64_t charPos = 0;

    // Per interval.
    int64_t wordTotal = 0;
    int64_t pauseTotal = 0;

    Analysis(const ParTimeManager::Input& i, const std::function<bool()>& s, ParTimeManager::Table& t)
        : in(i), stop(s), table(t)
    {
    }

    bool isStampToken(const char* b, const char* e) const
    {
        // Without a compiled template no token is a stamp.
        if (!haveStamps)
            return false;
        // Every stamp holds at least one digit.
        bool digit = false;
        for (const char* p = b; p != e && !digit; ++p)
            digit = *p >= '0' && *p <= '9';
        if (!digit)
            return false;
        try {
            return boost::regex_match(b, e, stampTokenRe);
        } catch (const std::exception&) {
            return false;  // a pattern too complex for this token: take it for a word
        }
    }

    void closeOpen(std::vector<std::pair<int, int>>& open, std::vector<Segment>& segments)
    {
        Segment s;
        s.words.swap(open);
        // Kept for as long as the text stays: no room left over from growing (a long text has millions).
        s.words.shrink_to_fit();
        s.msPerWord = -1.0;
        wordTotal += static_cast<int64_t>(s.words.size());
        segments.push_back(std::move(s));
    }

    // Step 4: the tokens of one piece.
    void tokens(const std::string& piece, std::vector<Segment>& segments)
    {
        // Entries of consecutive words, gathered until a pause mark splits them or the piece ends.
        std::vector<std::pair<int, int>> open;
        const char* p = piece.data();
        const char* end = p + piece.size();
        while (p < end) {
            const char* tokStart = p;
            while (p < end && isBlank(*p))
                ++p;
            if (p == end)
                break;  // blanks after the last token are not counted
            while (p < end && !isBlank(*p))
                ++p;
            // The token starts before its leading blanks, so its length and its entry both include
            // them.
            const std::string token(tokStart, p);
            const int tokenChars = CommonUtil::utf8Length(token);

            boost::smatch m;
            bool pause = false;
            // Only tokens holding "(" are tried against the pause pattern.
            if (token.find('(') != std::string::npos) {
                try {
                    pause = boost::regex_match(token, m, pauseRe);
                } catch (const std::exception&) {
                    pause = false;
                }
            }
            // A pause mark closes the open run, becomes a segment of one entry with its own length
            // as rate, and any text joined after it starts the next run.
            if (pause) {
                const int before = CommonUtil::utf8Length(m[1].str());
                if (!m[1].str().empty())
                    open.emplace_back(clampToInt(charPos), before);
                closeOpen(open, segments);
                // Each dot counts 1000 ms: "(...)" is 3000; "(2s)" is 2000.
                const int64_t length = m[3].matched ? int64_t(m[3].length()) * 1000 : pauseSeconds(m[4].str());
                const int pauseStart = clampToInt(charPos + before);
                Segment ps;
                ps.words.emplace_back(pauseStart, CommonUtil::utf8Length(m[2].str()));
                ps.msPerWord = static_cast<double>(std::min<int64_t>(length, INT_MAX));
                segments.push_back(std::move(ps));
                // The pause counts as one entry in wordTotal and its length in pauseTotal, both
                // used for this interval's rate.
                wordTotal += 1;
                pauseTotal += std::min<int64_t>(length, INT_MAX);
                if (!m[5].str().empty())
                    open.emplace_back(pauseStart, CommonUtil::utf8Length(m[5].str()));
            } else if (!isStampToken(token.data(), token.data() + token.size())) {
                open.emplace_back(clampToInt(charPos), tokenChars);
            }
            charPos += tokenChars;
        }
        closeOpen(open, segments);
    }

    // Steps 3 and 5 for one interval.
    void interval(size_t from, size_t to, int64_t startTime, int64_t endTime)
    {
        wordTotal = 0;
        pauseTotal = 0;
        std::vector<std::vector<Segment>> pieces;  // segments of each non-empty piece

        // The byte range [from, to) is cut into pieces at every CR and LF; empty pieces produce no
        // segments.
        size_t pos = from;
        size_t i = 0;
        for (;; ++i) {
            size_t stopAt = pos;
            while (stopAt < to && in.text[stopAt] != '\r' && in.text[stopAt] != '\n')
                ++stopAt;
            const bool empty = stopAt == pos;
            // The first piece opens a new record only after a line break or when it is empty;
            // otherwise it continues the record in which the previous interval ended mid-line.
            // With an empty table (the first interval) record stays 0.
            if (i == 0 && (atLineStart || empty) && record < table.size())
                ++record;
            if (empty) {
                atLineStart = true;
            } else {
                std::string piece = in.text.substr(pos, stopAt - pos);
                // At most one prefix goes: the first speaker in list order whose name starts the piece.
                size_t prefix = 0;
                for (const std::string& name : in.speakerNames) {
                    size_t length = 0;
                    if (Speaker::matchNamePrefix(name, piece, length)) {
                        prefix = length;
                        break;
                    }
                }
                int64_t prefixChars = 0;
                if (prefix > 0) {
                    prefixChars = CommonUtil::utf8Length(piece.substr(0, prefix));
                    piece.erase(0, prefix);
                }
                // A new line restarts character counting at the prefix length; a continued line
                // keeps the count.
                if (i > 0 || atLineStart)
                    charPos = prefixChars;
                pieces.emplace_back();
                tokens(piece, pieces.back());
                atLineStart = false;
            }
            if (stopAt >= to)
                break;
            pos = stopAt + 1;
        }

        // Example: start 10000, end 20000, pauses 2000, 8 entries give 1000 ms each; no time left
        // or no entries gives 0.
        double rate = 0.0;
        if (endTime < 0) {
            // endTime is negative only for the last interval when the media length is unknown.
            rate = kRateWithoutEnd;
        } else {
            const int64_t d = endTime - startTime - pauseTotal;
            if (d > 0 && wordTotal > 0)
                rate = static_cast<double>(d) / static_cast<double>(wordTotal);
        }

        int64_t time = startTime;
        for (size_t j = 0; j < pieces.size(); ++j) {
            // A record is created when the index runs past the table; it starts at the running
            // time of this interval.
            if (record >= table.size()) {
                Paragraph p;
                p.number = clampToInt(static_cast<int64_t>(table.size()) + 1);
                p.start = clampToInt(time);
                table.push_back(std::move(p));
            }
            Paragraph& target = table[record];
            for (Segment& s : pieces[j]) {
                // Fills the -1 marker with the interval's rate; pause segments keep their own
                // length.
                if (!(s.msPerWord > 0))
                    s.msPerWord = rate;
                if (s.words.empty())
                    continue;
                // Time runs on segment by segment, truncated at each step.
                time = truncSum(time, static_cast<double>(s.words.size()) * s.msPerWord);
                target.segments.push_back(std::move(s));
            }
            // Each further non-empty piece is a new line, so it writes to the next record.
            if (j + 1 < pieces.size())
                ++record;
        }
    }

    bool run()
    {
        // The template's byte size is compared with four times maxTemplateLength; a longer one or
        // an empty pattern gives no stamps, so the whole text is one interval from 0 to the media
        // length.
        const std::string pattern =
            in.tmpl.size() <= CommonUtil::maxTemplateLength * 4
                ? CommonUtil::templateToRegex(OutsideText::fromUtf8OrEmpty(in.tmpl))
                : std::string();
        std::vector<Stamp> stamps;
        try {
            if (!pattern.empty()) {
                stampRe.assign(pattern, boost::regex::perl);
                stampTokenRe.assign("\\s*" + pattern + "\\s*", boost::regex::perl);
                haveStamps = true;
                const auto begin = in.text.cbegin();
                for (boost::sregex_iterator it(in.text.begin(), in.text.end(), stampRe), last; it != last; ++it) {
                    const auto& m = (*it)[0];
                    // Empty matches mark no place and are skipped.
                    if (m.length() == 0)
                        continue;
                    const int64_t t = int64_t(Timestamp::parse(m.str(), in.tmpl)) - in.offset;
                    stamps.push_back({static_cast<size_t>(m.first - begin), t});
                }
            }
        } catch (const std::exception&) {
            return false;  // a pattern that the library cannot run: keep the last table
        }

        size_t startPos = 0;
        int64_t startTime = 0;
        size_t next = 0;
        for (;;) {
            // The stop request is checked once per interval.
            if (stop && stop())
                return false;
            size_t endPos;
            int64_t endTime;
            bool final = false;
            if (next >= stamps.size()) {
                final = true;
                endPos = in.text.size();
                endTime = in.mediaLength;
            } else {
                // Stamps are merged: one equal to the current start time, or followed by one
                // inside (startTime, candidate], gives way to the next. Example: start 0, stamps
                // 5000, 3000, 8000 end the interval at the 3000 stamp.
                Stamp candidate = stamps[next++];
                while (next < stamps.size()) {
                    const Stamp& following = stamps[next];
                    if (candidate.time == startTime ||
                        (startTime < following.time && following.time <= candidate.time)) {
                        candidate = following;
                        ++next;
                    } else {
                        break;
                    }
                }
                // The interval ends where the stamp text begins, so the stamp belongs to the next
                // interval and is skipped there as a stamp token.
                endPos = candidate.pos;
                endTime = candidate.time;
            }
            interval(startPos, endPos, startTime, endTime);
            if (final)
                return true;
            startPos = endPos;
            startTime = endTime;
        }
    }
};

}  // namespace

bool ParTimeManager::buildTable(const Input& in, Table& out, const std::function<bool()>& stop)
{
    // Empty text yields an empty table and counts as success.
    out.clear();
    if (in.text.empty())
        return true;
    Analysis a(in, stop, out);
    return a.run();
}
