// Finding text in a copy of the transcript: case folding by code point, searches in both directions
// with wrapping, the hits that replacing all edits and where the caret ends up afterwards.
#include <clocale>
#include <vector>

#include <gtest/gtest.h>

#include "transcript/SearchBarLogic.h"

using namespace textsearch;

TEST(SearchLogic, FoldsEveryCodePointWhateverTheLocale)
{
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(foldCase(wxString::FromUTF8("ПРИВЕТ Мир ÄÖÜ Straße ΣΑΣ")), wxString::FromUTF8("привет мир äöü straße σασ"));
    // Characters outside the 16-bit range keep their place.
    const wxString wide = wxString::FromUTF8("A\xF0\x9D\x90\x80" "B");
    EXPECT_EQ(foldCase(wide).length(), wide.length());
    EXPECT_EQ(foldCase(wide), wxString::FromUTF8("a\xF0\x9D\x90\x80" "b"));
}

TEST(SearchLogic, FindsInBothDirectionsAndWrapsOnce)
{
    struct Case { const char* text; const char* needle; long start; int direction; long expected; };
    const Case cases[] = {
        {"aaaa", "aa", 0, 0, 0},   {"aaaa", "aa", 1, 1, 1},  {"aaaa", "aa", 2, 1, 2},
        {"aaaa", "aa", 3, 1, 0},   // past the last hit: starts again at the beginning
        {"abcabc", "abc", 2, -1, 0}, {"abcabc", "abc", -1, -1, 3}, // -1 backwards searches from the end
        {"abcabc", "abc", 0, -1, 0}, {"xyz", "abc", 0, 1, -1},   {"xyz", "abc", 2, -1, -1},
        {"xyz", "", 2, 0, 2},      {"xyz", "", 7, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findWrapping(c.text, c.needle, c.start, c.direction), c.expected)
            << c.text << " / " << c.needle << " from " << c.start << " dir " << c.direction;
}

TEST(SearchLogic, ReplacingAllVisitsEveryHitOnceAndKeepsTheCaretsPlace)
{
    EXPECT_EQ(allHits("a b a", "a"), (std::vector<long>{0, 4}));
    EXPECT_EQ(allHits("aaaa", "aa"), (std::vector<long>{0, 2}));
    EXPECT_TRUE(allHits("abc", "").empty());
    EXPECT_TRUE(allHits("abc", "x").empty());

    struct Case { long position; std::vector<long> hits; long hitLength, replacementLength; long expected; };
    const Case cases[] = {
        {3, {0, 4}, 1, 3, 5},   // "a x| a", a -> bcd: one hit before the caret
        {0, {0, 4}, 1, 3, 0},   // a hit right after the caret does not move it
        {9, {0, 4}, 1, 2, 11},  // both hits before
        {2, {1}, 3, 1, 1},      // inside a hit: to the hit's start
        {5, {}, 1, 2, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shiftedPosition(c.position, c.hits, c.hitLength, c.replacementLength), c.expected) << c.position;
}
