/*
 * Checks JumpEntry on the text of a jump entry. parse gives a seek kind and a number of
 * milliseconds, readInteger reads a leading signed number, and filter keeps the characters an
 * entry may hold. A leading + or - means forward or back, and anything else, a leading blank
 * included, means absolute. Results clamp to the range 0 to INT_MAX instead of wrapping.
 */
#include <gtest/gtest.h>

#include "widgets/dialogs/JumpEntry.h"

namespace {
using Kind = JumpRequest::Kind;

struct Case {
    const char* entry;
    Kind kind;
    int ms;
};

TEST(JumpEntryTest, EntriesGiveTheirSeeksWithoutOffset)
{
    // "1:02:03" is 3600000 + 120000 + 3000 = 3723000, and "90", which has no colon, is 90 minutes,
    // or 5400000.
    const Case cases[] = {
        {"1:30", Kind::Absolute, 90000},
        {"1:02:03", Kind::Absolute, 3723000},
        {"90", Kind::Absolute, 5400000},
        {"+10", Kind::Forward, 600000},
        {"+0:10", Kind::Forward, 10000},
        {"-:5", Kind::Back, 5000},
        {"5:", Kind::Absolute, 5000},
        {"1:2:3:4", Kind::Absolute, 7384000},
        {"", Kind::Absolute, 0},
        {"-", Kind::Back, 0},
        {"10", Kind::Absolute, 600000},
        {"10:", Kind::Absolute, 10000},
        {":10", Kind::Absolute, 10000},
        {"1-5", Kind::Absolute, 900000},
        {"+1:00", Kind::Forward, 60000},
        {"-1:00", Kind::Back, 60000},
        {" -1:00", Kind::Absolute, 60000},  // a leading blank makes the entry absolute
        {"1::5", Kind::Absolute, 3605000},
    };
    for (const Case& c : cases) {
        const JumpRequest r = JumpEntry::parse(c.entry, JumpOffset{});
        EXPECT_EQ(r.kind, c.kind) << "entry '" << c.entry << "'";
        EXPECT_EQ(r.ms, c.ms) << "entry '" << c.entry << "'";
    }
}

TEST(JumpEntryTest, OffsetIsTakenOffAbsoluteTimesOnly)
{
    // With the first member true, the offset is taken off absolute times (90000 - 5000 = 85000),
    // or added when the third member is true (95000). With the first member false, the offset is
    // ignored.
    const JumpOffset add{true, 5000, false};
    const JumpOffset sub{true, 5000, true};
    const JumpOffset off{false, 5000, false};
    EXPECT_EQ(JumpEntry::parse("1:30", add).ms, 85000);
    EXPECT_EQ(JumpEntry::parse("1:30", sub).ms, 95000);
    EXPECT_EQ(JumpEntry::parse("1:30", off).ms, 90000);
    EXPECT_EQ(JumpEntry::parse("+1:00", add).ms, 60000);
    EXPECT_EQ(JumpEntry::parse("-1:00", sub).ms, 60000);
    // An absolute time before the offset is clamped to the start, not made negative.
    EXPECT_EQ(JumpEntry::parse("", add).ms, 0);
    EXPECT_EQ(JumpEntry::parse("0:03", add).kind, Kind::Absolute);
    EXPECT_EQ(JumpEntry::parse("0:03", add).ms, 0);
}

TEST(JumpEntryTest, HugeEntriesClampInsteadOfOverflowing)
{
    const int maxMs = 2147483647;
    // 35 792 minutes is past the 32-bit millisecond range.
    EXPECT_EQ(JumpEntry::parse("35792", JumpOffset{}).ms, maxMs);
    EXPECT_EQ(JumpEntry::parse("99999999999999999999999", JumpOffset{}).ms, maxMs);
    EXPECT_EQ(JumpEntry::parse("+99999999999:99999999999:99999999999", JumpOffset{}).ms, maxMs);
    EXPECT_EQ(JumpEntry::parse("-999999999999999", JumpOffset{}).kind, Kind::Back);
    EXPECT_EQ(JumpEntry::parse("-999999999999999", JumpOffset{}).ms, maxMs);
    // A huge offset cannot wrap an absolute time around either.
    const JumpOffset hugeSub{true, 9223372036854775807LL, true};
    EXPECT_EQ(JumpEntry::parse("1:00", hugeSub).ms, maxMs);
    const JumpOffset hugeAdd{true, -9223372036854775807LL, false};
    EXPECT_EQ(JumpEntry::parse("1:00", hugeAdd).ms, maxMs);
    // 35 791 minutes still fits.
    EXPECT_EQ(JumpEntry::parse("35791", JumpOffset{}).ms, 35791 * 60000);
}

TEST(JumpEntryTest, ReadIntegerAndFilter)
{
    // readInteger skips leading blanks, takes one sign and stops at the first non-digit; text with
    // no digits reads as 0. filter keeps only ASCII digits, '+', '-' and ':'.
    EXPECT_EQ(JumpEntry::readInteger("  42abc"), 42);
    EXPECT_EQ(JumpEntry::readInteger("-7"), -7);
    EXPECT_EQ(JumpEntry::readInteger("+7"), 7);
    EXPECT_EQ(JumpEntry::readInteger("abc"), 0);
    EXPECT_EQ(JumpEntry::readInteger(""), 0);
    EXPECT_EQ(JumpEntry::filter("1 : 30"), "1:30");
    EXPECT_EQ(JumpEntry::filter("a+b-c:9\t\n"), "+-:9");
    EXPECT_EQ(JumpEntry::filter(wxString::FromUTF8("١:٣٠")), ":");  // other digits are not ours
}

}  // namespace
