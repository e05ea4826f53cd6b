// The time-stamp template language: formatting, parsing, finding, stripping, patterns and offsets.
#include <climits>
#include <string>

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include "core/CommonUtil.h"

namespace {

// The default template; a Timestamp made from a time alone writes this form.
const char* kDefault = "#HH:MM:SS-m#";

struct FormatCase {
    int ms;
    const char* tmpl;
    const char* expected;
};

TEST(FormatTime, WritesEveryFieldOfTheTemplate)
{
    // 3723456 ms is 1 h 2 min 3.456 s. "m" writes tenths (4), "mm" hundredths (45) and "mmm"
    // milliseconds (456), while a single H or M writes the value without padding. 219600000 ms is
    // 61 h, and 61 mod 60 gives 01.
    const FormatCase cases[] = {
        {3723456, "#HH:MM:SS-m#", "#01:02:03-4#"},
        {3723456, "HH:MM:SS,mmm", "01:02:03,456"},
        {3723456, "H:MM:SS-m", "1:02:03-4"},
        {3723456, "HH Min", "01 2in"},
        {3723456, "HH:MM:SS.mm", "01:02:03.45"},
        {18000000, "HHH", "055"},                   // "HH" then "H"
        {219600000, "#HH:MM:SS-m#", "#01:00:00-0#"},  // hours wrap at 60
        {-5, "#HH:MM:SS-m#", "#00:00:00-0#"},
        {INT_MIN, "#HH:MM:SS-m#", "#00:00:00-0#"},
        {INT_MAX, "#HH:MM:SS,mmm#", "#56:31:23,647#"},  // 596 h 31 min 23.647 s; 596 mod 60 = 56
        {5000, "no fields here", "no fields here"},
        {5000, "", ""},
        {61234, "Time", "Ti2e"},  // "m" inside a word is a field (tenths)
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonUtil::formatTime(c.ms, c.tmpl), wxString::FromUTF8(c.expected)) << c.ms << " " << c.tmpl;
}

TEST(FormatTime, NegativeTimeIsWrittenLikeZero)
{
    EXPECT_EQ(CommonUtil::formatTime(-1, kDefault), CommonUtil::formatTime(0, kDefault));
}

struct ParseCase {
    const char* text;
    const char* tmpl;
    int expected;
};

TEST(TimestampParse, ReadsTheFieldsOfTheTemplate)
{
    // Text that does not fit the template gives 0, as does an empty template. The m fields scale
    // by their digit count: "7" with "m" is 700 ms, and "07" with "mm" is 70 ms. Minutes of 75 do
    // not fit MM, so that case gives 0.
    const ParseCase cases[] = {
        {"#01:02:03-4#", "#HH:MM:SS-m#", 3723400},
        {"#100:02:03-4#", "#HH:MM:SS-m#", 360000000},  // hours only: the other patterns expect two hour digits
        {"#00:75:00-0#", "#HH:MM:SS-m#", 0},
        {"01:30", "HH:MM", 5400000},
        {"7", "m", 700},
        {"07", "mm", 70},
        {"007", "mmm", 7},
        {"hello", "#HH:MM:SS-m#", 0},
        {"", "#HH:MM:SS-m#", 0},
        {"anything", "", 0},
        {"01:02:03,456", "HH:MM:SS,mmm", 3723456},
        {"[01.02]", "[HH.MM]", 3720000},  // pattern characters of the template are literal
        {"1:2:3", "H:M:S", 3723000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Timestamp::parse(c.text, c.tmpl), c.expected) << c.text << " / " << c.tmpl;
}

TEST(TimestampParse, HugeHourFieldsSaturateInsteadOfOverflowing)
{
    // 596 * 3600000 = 2145600000 still fits in an int; 597 hours would be 2149200000, which is
    // above INT_MAX and saturates.
    EXPECT_EQ(Timestamp::parse("#596:31:23-6#", kDefault), 596 * 3600000);  // hours only (three digits)
    EXPECT_EQ(Timestamp::parse("#597:00:00-0#", kDefault), INT_MAX);
    EXPECT_EQ(Timestamp::parse("#" + std::string(40, '9') + ":00:00-0#", kDefault), INT_MAX);
    EXPECT_EQ(Timestamp::parse(std::string(25, '9') + ":00", "H:MM"), INT_MAX);
}

TEST(TimestampValue, MadeFromATimeUsesTheDefaultTemplate)
{
    // A time-only Timestamp has position 0 and its text formatted with kDefault. A
    // default-constructed one has ms -1 and empty text.
    Timestamp t(3723456);
    EXPECT_EQ(t.ms, 3723456);
    EXPECT_EQ(t.position, 0);
    EXPECT_EQ(t.text, "#01:02:03-4#");
    Timestamp unset;
    EXPECT_EQ(unset.ms, -1);
    EXPECT_TRUE(unset.text.empty());
}

TEST(FindTimestamp, FindsStampsFromTheStartPosition)
{
    // "ab " puts the first stamp at 3; it is 12 characters long, and " cd " puts the second stamp
    // at 19, ending at 31.
    const wxString text = "ab #00:01:02-3# cd #00:01:05-0#";
    ASSERT_EQ(text.length(), 31u);
    struct Case {
        int start;
        int pos;
        const char* stamp;
        int ms;
    } cases[] = {
        {0, 3, "#00:01:02-3#", 62300},
        {-7, 3, "#00:01:02-3#", 62300},
        {3, 3, "#00:01:02-3#", 62300},
        {4, 19, "#00:01:05-0#", 65000},
        {19, 19, "#00:01:05-0#", 65000},
        {20, -1, nullptr, 0},
        {31, -1, nullptr, 0},
        {500, -1, nullptr, 0},
    };
    // A negative start counts as 0. A stamp must begin at or after start, so start 4 skips the one
    // at 3. When nothing is found, the result is -1 and stamp and ms keep their old values.
    for (const auto& c : cases) {
        wxString stamp = "untouched";
        int ms = -42;
        EXPECT_EQ(CommonUtil::findTimestamp(text, c.start, kDefault, stamp, ms), c.pos) << c.start;
        if (c.pos >= 0) {
            EXPECT_EQ(stamp, c.stamp);
            EXPECT_EQ(ms, c.ms);
        } else {
            EXPECT_EQ(stamp, "untouched");
            EXPECT_EQ(ms, -42);
        }
    }
}

TEST(FindTimestamp, AdjacentStampsAndAStampAtTheEnd)
{
    const wxString text = "#00:00:01-0##00:00:02-0#";
    wxString stamp;
    int ms = 0;
    EXPECT_EQ(CommonUtil::findTimestamp(text, 0, kDefault, stamp, ms), 0);
    EXPECT_EQ(ms, 1000);
    // Two stamps back to back are found separately, the second at 12.
    EXPECT_EQ(CommonUtil::findTimestamp(text, 12, kDefault, stamp, ms), 12);
    EXPECT_EQ(ms, 2000);
    EXPECT_EQ(stamp, "#00:00:02-0#");
}

TEST(FindTimestamp, CountsCodePointsNotBytes)
{
    // A character outside the Basic Multilingual Plane and a two-byte one before the stamp.
    const wxString text = wxString::FromUTF8("\xF0\x9F\x98\x80\xC3\xA9 #00:00:07-0#");
    wxString stamp;
    int ms = 0;
    // Positions count code points: one for the four-byte character, one for the two-byte one and
    // one for the space, which gives 3.
    EXPECT_EQ(CommonUtil::findTimestamp(text, 0, kDefault, stamp, ms), 3);
    EXPECT_EQ(ms, 7000);
    EXPECT_EQ(CommonUtil::findTimestamp(text, 1, kDefault, stamp, ms), 3);
}

TEST(FindTimestamp, EachFieldLetterIsExactlyOneDigit)
{
    wxString stamp;
    int ms = 0;
    // One hour digit does not fit HH, and neither do three.
    EXPECT_EQ(CommonUtil::findTimestamp("x #0:01:02-3# y", 0, kDefault, stamp, ms), -1);
    EXPECT_EQ(CommonUtil::findTimestamp("x #100:00:00-0# y", 0, kDefault, stamp, ms), -1);
    // With a single H, the first stamp is found at 0 and the later one is not needed.
    EXPECT_EQ(CommonUtil::findTimestamp("9:59:59-9 and 10:00:00-0", 0, "H:MM:SS-m", stamp, ms), 0);
    EXPECT_EQ(CommonUtil::findTimestamp("10:00:00-0", 0, "H:MM:SS-m", stamp, ms), 1);  // the last nine characters
}

TEST(FindTimestamp, DegenerateTemplatesFindNothing)
{
    // The text holds look-alikes of the degenerate templates, one real default stamp and a long
    // run of digits.
    const wxString text = "#-# Zeit #00:00:01-0# " + wxString(2000, '9');
    const wxString degenerate[] = {
        "",                                    // empty: would match the empty text everywhere
        "#-#",                                 // no time field
        "Zeit",                                // no time field ("Z", "e", "i", "t" are ordinary)
        wxString(CommonUtil::maxTemplateLength + 1, 'H'),  // too long
    };
    // A degenerate template finds nothing, contains nothing, strips nothing, builds an empty
    // pattern and leaves stamp untouched.
    for (const auto& t : degenerate) {
        wxString stamp = "untouched";
        int ms = -1;
        EXPECT_EQ(CommonUtil::findTimestamp(text, 0, t, stamp, ms), -1) << t;
        EXPECT_FALSE(CommonUtil::containsTimestamp(text, 0, t));
        EXPECT_EQ(CommonUtil::stripTimestamps(text, t, false), text);
        EXPECT_EQ(CommonUtil::templateToRegex(t), "");
        EXPECT_EQ(stamp, "untouched");
    }
}

TEST(TemplateChecks, TimeFieldsAndValidity)
{
    // Lowercase h and s are not fields, while the m in "Time" is one.
    EXPECT_FALSE(CommonUtil::hasTimeField("#-#"));
    EXPECT_FALSE(CommonUtil::hasTimeField("Zeit"));
    EXPECT_FALSE(CommonUtil::hasTimeField("hhss"));
    EXPECT_TRUE(CommonUtil::hasTimeField("Time"));
    EXPECT_TRUE(CommonUtil::hasTimeField(kDefault));
    EXPECT_TRUE(CommonUtil::isValidTemplate(kDefault));
    EXPECT_TRUE(CommonUtil::isValidTemplate(wxString(CommonUtil::maxTemplateLength, 'm')));
    EXPECT_FALSE(CommonUtil::isValidTemplate(wxString(CommonUtil::maxTemplateLength + 1, 'm')));
    // A template is valid only when it is non-empty and at most maxTemplateLength long.
    EXPECT_FALSE(CommonUtil::isValidTemplate(""));
}

TEST(ContainsTimestamp, FollowsTheFinder)
{
    EXPECT_TRUE(CommonUtil::containsTimestamp("a #00:00:01-0#", 0, kDefault));
    EXPECT_TRUE(CommonUtil::containsTimestamp("a #00:00:01-0#", 2, kDefault));
    // From start 3 the stamp at 2 is behind the search, so nothing is found.
    EXPECT_FALSE(CommonUtil::containsTimestamp("a #00:00:01-0#", 3, kDefault));
    EXPECT_FALSE(CommonUtil::containsTimestamp("", 0, kDefault));
}

TEST(StripTimestamps, RemovesOrBlanksEveryStamp)
{
    const wxString text = "a #00:00:01-0# b";
    ASSERT_EQ(text.length(), 16u);
    // Only the stamp is removed; the spaces on both sides stay, leaving "a  b".
    EXPECT_EQ(CommonUtil::stripTimestamps(text, kDefault, false), "a  b");
    const wxString blanked = CommonUtil::stripTimestamps(text, kDefault, true);
    // Blanking replaces each character of the stamp with a space, so positions in the text keep
    // their meaning.
    EXPECT_EQ(blanked, "a " + wxString(12, ' ') + " b");
    EXPECT_EQ(blanked.length(), 16u);

    const wxString many = wxString::FromUTF8("#00:00:01-0##00:00:02-0#\xC3\xA9#00:00:03-0#x#1:00:00-0#");
    // "#1:00:00-0#" has a single hour digit and is not a stamp for kDefault, so it stays.
    EXPECT_EQ(CommonUtil::stripTimestamps(many, kDefault, false), wxString::FromUTF8("\xC3\xA9x#1:00:00-0#"));
    EXPECT_EQ(CommonUtil::stripTimestamps(many, kDefault, true).length(), many.length());
    EXPECT_EQ(CommonUtil::stripTimestamps("", kDefault, true), "");
    EXPECT_EQ(CommonUtil::stripTimestamps("no stamps", kDefault, false), "no stamps");
}

TEST(StripTimestamps, TextJoinedWhereAStampWasTakenOutIsStrippedToo)
{
    // Taking out the inner stamp joins the text around it into another stamp: stripped text holds no
    // stamp, so stripping it again changes nothing (a save "without stamps" keeps none).
    const struct {
        const char* text;
        const char* tmpl;
        bool blank;
        const char* stripped;
    } cases[] = {
        {"##00:00:01-0#00:00:01-0#", kDefault, false, ""},
        {"#00:0#00:00:09-0#0:01-0#", kDefault, false, ""},
        {"a#00:0#00:00:09-0#0:01-0#b", kDefault, false, "ab"},
        {"###00:00:01-0#00:00:02-0#00:00:03-0#!", kDefault, false, "!"},
        {"x##00:00:01-0#00:00:01-0# #00:0#00:00:09-0#0:01-0#y", kDefault, false, "x y"},
        {"#00:00:01-0#00:00:02-0#", kDefault, false, "00:00:02-0#"},
        {"##00:00:01-0#00:00:01-0#", kDefault, true, "#            00:00:01-0#"},
        {" 12", " H", true, "   "},
        {"45 ", "H ", true, "   "},
        {"a45 6", "H ", true, "a   6"},
    };
    for (const auto& c : cases) {
        // In the first case, removing the inner stamp at 1 leaves "#00:00:01-0#", which is a stamp
        // again and is removed too, giving "". Blanking instead puts twelve spaces between the
        // pieces, so no new stamp forms.
        const wxString once = CommonUtil::stripTimestamps(c.text, c.tmpl, c.blank);
        EXPECT_EQ(once, c.stripped) << c.text << " with " << c.tmpl << (c.blank ? " blanked" : "");
        EXPECT_FALSE(CommonUtil::containsTimestamp(once, 0, c.tmpl)) << c.text;
        EXPECT_EQ(CommonUtil::stripTimestamps(once, c.tmpl, c.blank), once) << c.text;
    }
}

TEST(TemplateToRegex, BuildsTheEstimatorPattern)
{
    // HH becomes [0-9]{2}, and MM and SS become [0-5][0-9]. A single H, M, S or m becomes [0-9]+,
    // and mmm becomes [0-9]{3}. Other characters are escaped with escapeRegex.
    EXPECT_EQ(CommonUtil::templateToRegex("[HH:MM:SS]"), "\\[[0-9]{2}:[0-5][0-9]:[0-5][0-9]\\]");
    EXPECT_EQ(CommonUtil::templateToRegex(kDefault), "#[0-9]{2}:[0-5][0-9]:[0-5][0-9]-[0-9]+#");
    EXPECT_EQ(CommonUtil::templateToRegex("H:M:S.mmm|mm"), "[0-9]+:[0-9]+:[0-9]+\\.[0-9]{3}\\|[0-9]{2}");

    // The pattern finds what formatTime writes.
    for (const char* t : {"#HH:MM:SS-m#", "H:MM:SS-m", "(HH) MM.SS,mmm", "^S$ mm?"}) {
        // 4567890 ms is 1 h 16 min 7.890 s. regex_match requires the whole formatted stamp to fit
        // the pattern, not just part of it.
        boost::regex re(CommonUtil::templateToRegex(t));
        const std::string stamp = CommonUtil::formatTime(4567890, t).utf8_string();
        EXPECT_TRUE(boost::regex_match(stamp, re)) << t << " -> " << stamp;
    }
}

TEST(EscapeRegex, EscapesExactlyThePatternCharacters)
{
    // All fourteen pattern characters, including the backslash, get a backslash in front.
    EXPECT_EQ(CommonUtil::escapeRegex(".^$|()[]{}*+?\\"), "\\.\\^\\$\\|\\(\\)\\[\\]\\{\\}\\*\\+\\?\\\\");
    // "-", "#", ":" and non-ASCII bytes pass through unchanged.
    EXPECT_EQ(CommonUtil::escapeRegex("a-b#c:\xC3\xA9"), "a-b#c:\xC3\xA9");
}

TEST(ApplyTimeOffset, AddsOrSubtractsAndSaturates)
{
    // The arguments are the time, whether the offset is on, the offset, and whether to subtract
    // it: 1000 - 1500 = -500.
    EXPECT_EQ(CommonUtil::applyTimeOffset(1000, true, 1500, true), -500);
    // A negative result is written like zero.
    EXPECT_EQ(CommonUtil::formatTime(CommonUtil::applyTimeOffset(1000, true, 1500, true), kDefault),
              "#00:00:00-0#");
    EXPECT_EQ(CommonUtil::applyTimeOffset(1000, true, 1500, false), 2500);
    // With the offset off, the time comes back unchanged, whatever the other arguments.
    EXPECT_EQ(CommonUtil::applyTimeOffset(1000, false, 1500, true), 1000);
    // A negative offset that is added lowers the time.
    EXPECT_EQ(CommonUtil::applyTimeOffset(0, true, -250, false), -250);
    EXPECT_EQ(CommonUtil::applyTimeOffset(INT_MAX - 10, true, 100, false), INT_MAX);
    EXPECT_EQ(CommonUtil::applyTimeOffset(INT_MIN + 10, true, 100, true), INT_MIN);
    // Subtracting INT_MIN would overflow, so the result saturates to INT_MAX.
    EXPECT_EQ(CommonUtil::applyTimeOffset(0, true, INT_MIN, true), INT_MAX);
}

}  // namespace

#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "testsupport/TestSupport.h"

namespace {

TEST(ApplyTimeOffset, ReadsTheOffsetFromThePreferences)
{
    // Provides a preferences store for the test; the one-argument applyTimeOffset reads OFFSET,
    // OFFSET_TIME and OFFSET_NEG from it.
    velloro::test::ScopedStores stores(velloro::test::ScopedStores::PREFS);
    Preferences& prefs = stores.prefs();
    EXPECT_EQ(CommonUtil::applyTimeOffset(1000), 1000);  // nothing stored: no offset
    prefs.setString(OFFSET, "1");
    prefs.setString(OFFSET_TIME, "1500");
    prefs.setString(OFFSET_NEG, "1");
    EXPECT_EQ(CommonUtil::applyTimeOffset(1000), -500);
    prefs.setString(OFFSET_NEG, "0");
    EXPECT_EQ(CommonUtil::applyTimeOffset(1000), 2500);
    prefs.setString(OFFSET_TIME, " 250ms");  // reading stops at the first other character
    EXPECT_EQ(CommonUtil::applyTimeOffset(0), 250);
    prefs.setString(OFFSET, "0");
    EXPECT_EQ(CommonUtil::applyTimeOffset(1000), 1000);
    // "yes" is not read as switched on.
    prefs.setString(OFFSET, "yes");
    EXPECT_EQ(CommonUtil::applyTimeOffset(1000), 1000);
    EXPECT_EQ(CommonUtil::applyTimeOffset(1000), 1000);
}

}  // namespace
