/*
 * Tests Version from text to comparison. parse turns a dotted decimal text into three numbers plus
 * pre-release and build parts, and toString gives that text back. lessThan orders versions by
 * precedence, with pre-release identifiers taken into account and the build part ignored. equals
 * also ignores the build part, while isIdentical does not. The tests also cover nextMinor,
 * nextPatch and isValid, which checks the identifiers of the pre-release and build parts.
 */
#include "core/Version.h"

#include <gtest/gtest.h>

#include <vector>

TEST(VersionTest, ParseReadsDecimalAndKeepsParts)
{
    struct Case { const char* text; unsigned ma, mi, pa; const char* pre; const char* build; };
    // Each row lists the expected major, minor, patch, pre-release and build. Non-digit text reads
    // as 0, so "a.b.c" gives 0.0.0 and not a patch of 1. The major of "99999999999.1.1" stops at
    // 4294967295, the largest 32-bit unsigned value, and does not wrap.
    const Case cases[] = {
        {"7.0.10", 7, 0, 10, "", ""},
        {"7.010.0", 7, 10, 0, "", ""},          // decimal: a leading zero does not make it octal
        {"010.0x1A.08", 10, 0, 8, "", ""},      // no octal or hexadecimal reading
        {"1.2.3-alpha.1+exp.sha.5114f85", 1, 2, 3, "alpha.1", "exp.sha.5114f85"},
        {"7.0.10+b5", 7, 0, 10, "", "b5"},      // the build part is kept without a pre-release part
        {"7.1.0-rc.1+b12", 7, 1, 0, "rc.1", "b12"},
        {"a.b.c", 0, 0, 0, "", ""},
        {"7", 7, 0, 1, "", ""},                 // a missing patch number reads as 1
        {"7.2", 7, 2, 1, "", ""},
        {"7.2-rc.1+b3", 7, 2, 1, "rc.1", "b3"},
        {"7.2.", 7, 2, 0, "", ""},              // an empty one as 0
        {"", 0, 0, 1, "", ""},
        {"99999999999.1.1", 4294967295u, 1, 1, "", ""},
    };
    for (const Case& c : cases) {
        const Version v = Version::parse(c.text);
        EXPECT_EQ(v.major, c.ma) << c.text;
        EXPECT_EQ(v.minor, c.mi) << c.text;
        EXPECT_EQ(v.patch, c.pa) << c.text;
        EXPECT_EQ(v.preRelease, c.pre) << c.text;
        EXPECT_EQ(v.build, c.build) << c.text;
    }
    EXPECT_EQ(Version::parse("7.0.10-beta.2+b5").toString(), "7.0.10-beta.2+b5");
    EXPECT_EQ(Version(7, 0, 10).toString(), "7.0.10");
}

TEST(VersionTest, PrecedenceOfPreReleases)
{
    const std::vector<Version> ordered = {
        Version::parse("1.0.0-alpha"), Version::parse("1.0.0-alpha.1"), Version::parse("1.0.0-alpha.beta"),
        Version::parse("1.0.0-beta"), Version::parse("1.0.0-beta.2"), Version::parse("1.0.0-beta.11"),
        Version::parse("1.0.0-rc.1"), Version::parse("1.0.0"), Version::parse("1.0.1"), Version::parse("1.1.0"),
        Version::parse("2.0.0"),
    };
    // The versions above are in strictly rising order. Checking every pair, diagonal included,
    // proves that lessThan is irreflexive and antisymmetric on them. For example, beta.2 comes
    // before beta.11 because numeric identifiers compare as numbers, and alpha.1 comes before
    // alpha.beta.
    for (std::size_t i = 0; i < ordered.size(); ++i)
        for (std::size_t j = 0; j < ordered.size(); ++j)
            EXPECT_EQ(Version::lessThan(ordered[i], ordered[j]), i < j) << ordered[i].toString() << " " << ordered[j].toString();

    // These two differ only in their build part, which precedence ignores but isIdentical does
    // not.
    const Version b1(1, 0, 0, "", "b1"), b2(1, 0, 0, "", "b2");
    EXPECT_FALSE(Version::lessThan(b1, b2));
    EXPECT_FALSE(Version::lessThan(b2, b1));
    EXPECT_TRUE(Version::equals(b1, b2));
    EXPECT_FALSE(b1.isIdentical(b2));
    EXPECT_FALSE(Version::parse("1.0.0+b1").isIdentical(Version::parse("1.0.0+b2")));
    // isAtLeast lets a pre-release of the same numbers pass, even though lessThan ranks
    // 1.0.0-alpha below 1.0.0.
    EXPECT_TRUE(Version::parse("1.0.0-alpha").isAtLeast(Version::parse("1.0.0")));
    EXPECT_FALSE(Version::parse("1.0.0").isAtLeast(Version::parse("1.0.1")));
    // Long numeric identifiers compare as numbers, without overflow.
    EXPECT_TRUE(Version::lessThan(Version::parse("1.0.0-99999999999999999999"), Version::parse("1.0.0-100000000000000000000")));
}

TEST(VersionTest, NextVersionsAndValidity)
{
    const Version v = Version::parse("7.0.10-beta");
    // Both nextMinor and nextPatch drop the pre-release part; nextMinor also resets the patch to
    // 0.
    EXPECT_EQ(v.nextMinor().toString(), "7.1.0");
    EXPECT_EQ(v.nextPatch().toString(), "7.0.11");
    // Empty identifiers ("a..b", ".a") and a blank are rejected, while an empty pre-release part
    // as a whole is valid.
    for (const char* bad : {"01", "0", "a..b", "a b", ".a"})
        EXPECT_FALSE(Version(1, 0, 0, bad).isValid()) << bad;
    for (const char* good : {"rc.1", "x-7", "", "alpha.10"})
        EXPECT_TRUE(Version(1, 0, 0, good).isValid()) << good;
    EXPECT_FALSE(Version(1, 0, 0, "", "b_1").isValid());
}
