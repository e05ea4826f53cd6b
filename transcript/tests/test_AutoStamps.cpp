// Planning the automatic paragraph stamps from a text and the estimator's table, without a window.
#include <gtest/gtest.h>

#include "transcript/AutoStamps.h"

namespace {

using autostamps::Insertion;
using Table = ParTimeManager::Table;

// A record that starts at start and lasts duration ms.
ParTimeManager::Paragraph record(int start, int duration)
{
    ParTimeManager::Paragraph p;
    p.start = start;
    ParTimeManager::Segment s;
    s.words = {{0, 1}};
    s.msPerWord = duration;
    p.segments = {s};
    return p;
}

Table records(int n)
{
    Table t;
    for (int i = 0; i < n; ++i)
        t.push_back(record(1000 * i, 500));
    return t;
}

}  // namespace

namespace autostamps {
void PrintTo(const Insertion& i, std::ostream* out) { *out << "(" << i.position << ", " << i.ms << ")"; }
}  // namespace autostamps

TEST(AutoStampsPlan, PlacesStartAndEndStampsAsThePreferencesAsk)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> speakers;
        int records;
        bool atStart, atEnd;
        std::vector<Insertion> expected;
    };
    const std::vector<Case> cases = {
        {"end stamps only", "ab\ncd\nef", {}, 3, false, true, {{2, 500}, {5, 1500}, {8, 2500}}},
        {"start stamps only", "ab\ncd", {}, 2, true, false, {{0, 0}, {3, 1000}}},
        {"both, start before end", "ab", {}, 1, true, true, {{0, 0}, {2, 500}}},
        {"neither", "ab\ncd", {}, 2, false, false, {}},
        {"no table", "ab\ncd", {}, 0, true, true, {}},
        {"lines beyond the table get none", "ab\ncd\nef", {}, 2, false, true, {{2, 500}, {5, 1500}}},
        {"empty lines take no record", "ab\n\n\ncd", {}, 2, false, true, {{2, 500}, {7, 1500}}},
        {"CR LF counts once", "ab\r\ncd\r\n", {}, 2, false, true, {{2, 500}, {6, 1500}}},
        {"start stamp after the longest name", "Ann B: hi", {"Ann", "Ann B:", "Bo"}, 1, true, false, {{6, 0}}},
        {"nothing has to follow the name", "Ann:x", {"Ann:"}, 1, true, false, {{4, 0}}},
        {"a name only gets both at its end", "Ann:", {"Ann:"}, 1, true, true, {{4, 0}, {4, 500}}},
        {"positions count code points", "Grüße\nœuvre", {}, 2, false, true, {{5, 500}, {11, 1500}}},
        {"a name with umlauts", "Jürgen: ja", {"Jürgen:"}, 1, true, false, {{7, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(autostamps::plan(c.text, c.speakers, records(c.records), c.atStart, c.atEnd), c.expected) << c.name;
}

TEST(AutoStampsPlan, SkipsWhatAlreadyLooksLikeAStamp)
{
    struct Case {
        std::string line;
        bool startStamp, endStamp;
    };
    const std::vector<Case> cases = {
        {"#00:01:02-3# text", false, true},
        {"   [1:02:03] text", false, true},      // after white space, another template
        {"12.03.2024 meeting", false, true},     // a date with full stops looks like one
        {"text #00:01:02-3#", true, false},
        {"text 1:2:3.456  \t", true, false},     // white space after it
        {"text #00:01:02-3# more", true, true},  // in the middle it counts for neither
        {"01:02 text 01:02", true, true},        // two numeric fields are no stamp
        {"Ann: #00:00:01-0# hi", false, true},   // the start stamp after the name
        {"Ann:#00:00:01-0#", false, false},
    };
    for (const Case& c : cases) {
        std::vector<Insertion> expected;
        if (c.startStamp)
            expected.push_back({c.line.rfind("Ann:", 0) == 0 ? 4 : 0, 0});
        if (c.endStamp)
            expected.push_back({static_cast<long>(c.line.size()), 500});
        EXPECT_EQ(autostamps::plan(c.line, {"Ann:"}, records(1), true, true), expected) << c.line;
    }
}

TEST(AutoStampsPlan, TimesComeFromTheEstimatorsTable)
{
    // Nine words over nine seconds: one second a word, three a line.
    ParTimeManager::Input in;
    in.text = "one two three\nfour five six\nseven eight nine";
    in.mediaLength = 9000;
    in.tmpl = "#HH:MM:SS-m#";
    Table table;
    ASSERT_TRUE(ParTimeManager::buildTable(in, table));
    EXPECT_EQ(autostamps::plan(in.text, {}, table, true, true),
              (std::vector<Insertion>{{0, 0}, {13, 3000}, {14, 3000}, {27, 6000}, {28, 6000}, {44, 9000}}));
}
