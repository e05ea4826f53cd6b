// The transcript panel's rules that need no window: template recognition, paragraph numbering,
// soft-tab widths, the page fit and the writer's placeholders.
#include <gtest/gtest.h>

#include "transcript/LvRichTextCtrl.h"
#include "transcript/PanelLogic.h"

using namespace PanelLogic;

namespace {
// Builds n lines that each hold piece once between two words; for example, repeat("12:34", 2)
// gives "word 12:34 more\nword 12:34 more\n".
std::string repeat(const std::string& piece, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += "word " + piece + " more\n";
    return out;
}
}  // namespace

TEST(TemplateRecognition, ShapesAreNamedByTheirNumberGroups)
{
    struct Case {
        const char* stamp;
        const char* tmpl;
    } cases[] = {
        {"#00:01:02-3#", "#HH:MM:SS-m#"}, {"(0:01:02.3)", "(H:MM:SS.m)"}, {"12:34", "MM:SS"},
        {"12:34.5", "MM:SS.m"},           {"1:23:45", "H:MM:SS"},         {"1:23:45-6", "H:MM:SS-m"},
        {"12:34.567", "MM:SS.mmm"},       {"12:34:56.789", "HH:MM:SS.mmm"}, {"12.03.20", "HH.MM.SS"},
    };
    for (const Case& c : cases) {
        // The stamp is wrapped in words, so recognition has to find it inside running text, and
        // each shape is expected exactly once.
        const RecognizedTemplate found = recognizeTemplate(std::string("said ") + c.stamp + " then");
        EXPECT_EQ(found.tmpl, c.tmpl) << c.stamp;
        EXPECT_EQ(found.count, 1) << c.stamp;
    }
}

TEST(TemplateRecognition, TheMostFrequentShapeWinsAndTwoGroupsNeedTen)
{
    struct Case {
        std::string text;
        std::string tmpl;
        int count;
        bool accepted;
    } cases[] = {
        {repeat("#00:01:02-3#", 10) + repeat("(1:02)", 3), "#HH:MM:SS-m#", 10, true},
        {repeat("12:34", 9), "MM:SS", 9, false},
        {repeat("12:34", 10), "MM:SS", 10, true},
        {repeat("12:34.567", 12), "MM:SS.mmm", 12, false},
        {repeat("12:34:56.789", 2), "HH:MM:SS.mmm", 2, true},
        {repeat("12.03.20", 3) + repeat("1:02:03", 2), "HH.MM.SS", 3, true},
        // Equal counts: the template that sorts first wins.
        {repeat("1:02:03", 2) + repeat("11:02:03", 2), "H:MM:SS", 2, true},
        {"no stamps at all, only 12 and 34", "", 0, false},
    };
    // The first case shows that count reports only the winning shape's hits (10), not the three
    // hits of the losing shape. The MM:SS cases show the boundary: 9 hits are refused and 10 are
    // accepted.
    for (const Case& c : cases) {
        const RecognizedTemplate found = recognizeTemplate(c.text);
        EXPECT_EQ(found.tmpl, c.tmpl) << c.text;
        EXPECT_EQ(found.count, c.count) << c.text;
        EXPECT_EQ(found.accepted, c.accepted) << c.text;
    }
}

TEST(TemplateRecognition, FileTemplatesAreCheckedBeforeTheyAreAdopted)
{
    for (const char* ok : {"#HH:MM:SS-m#", "[MM:SS]", "(H:MM:SS.mmm)"})
        EXPECT_TRUE(isAdoptableTemplate(ok)) << ok;
    // No field, a placeholder of the writer, control characters, too long.
    for (const char* bad : {"", "####", "#HH:MM%enter%", "%time%SS", "HH\nMM", "HH:MM:SS-m-0123456789012345678901234567890123456789012345678901234567"})
        EXPECT_FALSE(isAdoptableTemplate(bad)) << bad;
}

TEST(PanelParagraphs, NonEmptyPiecesBetweenLineEndsAreNumbered)
{
    using Spans = std::vector<std::pair<size_t, size_t>>;
    // The spans are begin and end offsets of the non-empty pieces; in "\nA\n\nB" the pieces A and
    // B sit at 1..2 and 4..5. A lone CR also ends a piece, so "A\r\nB\r" gives B at 3..4.
    EXPECT_EQ(numberedParagraphs(""), Spans{});
    EXPECT_EQ(numberedParagraphs("\nA\n\nB"), (Spans{{1, 2}, {4, 5}}));
    EXPECT_EQ(numberedParagraphs("A\r\nB\r"), (Spans{{0, 1}, {3, 4}}));
    EXPECT_EQ(numberedParagraphs("one"), (Spans{{0, 3}}));
}

TEST(PanelParagraphs, SoftTabAndTabReplacementWidths)
{
    struct Case {
        long length;
        int spaces;
    } lines[] = {{0, 4}, {10, 2}, {12, 4}, {58, 2}, {59, 3}, {61, 1}, {62, 4}, {63, 0}};
    // With a width of 62, the soft tab pads to the next multiple of four up to 60 (10 gets 2, 12
    // gets 4). A line of 59 or 61 gets only what is left of the 62 (3 or 1), a line of exactly 62
    // gets a full 4, and 63 gets none.
    for (const Case& c : lines)
        EXPECT_EQ(softTabWidth(c.length, 62), c.spaces) << c.length;
    Case tabs[] = {{0, 4}, {1, 3}, {58, 2}, {59, 3}, {61, 1}, {62, 4}, {64, 2}, {123, 1}};
    // Unlike the soft tab, tab replacement keeps counting on each wrapped line of 62: 64 is 2 into
    // the second line and gets 2, and 123 is 61 into it and gets 1.
    for (const Case& c : tabs)
        EXPECT_EQ(tabReplacementWidth(c.length, 62), c.spaces) << c.length;
}

TEST(PanelParagraphs, PageFitFindsTheLargestFittingDeltaAndAlwaysEnds)
{
    // 62 characters of 7 pixels at 12 points, one pixel more per point.
    auto linear = [](int d) { return 62 * (7 + d); };
    struct Case {
        int available;
        int minDelta;
        int delta;
    } cases[] = {
        {62 * 7 + 1, -2, 0},   // just wider than one line at 12 points
        {62 * 10, -2, 2},      // 13 and 14 points fit, 15 points fill it exactly
        {62 * 7, -2, 0},       // exactly one line
        {62 * 6, -2, -1},      // shrinks
        {62 * 3, -2, -2},      // nothing fits: the lowest allowed
        {62 * 6, 4, 0},        // a minimum above 0 keeps 0
    };
    // Each case gives the space available and the lowest delta allowed; the measurement is 62
    // characters of 7 pixels plus one pixel per point of delta.
    for (const Case& c : cases)
        EXPECT_EQ(fitDelta(c.available, c.minDelta, linear), c.delta) << c.available << " " << c.minDelta;

    // A measurement that stops growing (or gives 0) ends the search.
    EXPECT_EQ(fitDelta(10000, -2, [](int d) { return d < 3 ? 100 + d : 102; }), 2);
    EXPECT_EQ(fitDelta(10000, -2, [](int) { return 0; }), 0);
}

TEST(WriterPlaceholders, OneRuleForEveryPlaceholder)
{
    using Kind = LvRichTextCtrl::PieceKind;
    struct Case {
        const char* text;
        std::vector<Kind> kinds;
    } cases[] = {
        {"a%para%b", {Kind::Text, Kind::Para, Kind::Text}},
        {"a%ENTER%b%New%", {Kind::Text, Kind::Enter, Kind::Text, Kind::NewLine}},
        {"enter", {Kind::Text}},  // every placeholder only between two "%"
        {"para new", {Kind::Text}},
        {"%new", {Kind::Text}},
        {"at %time%", {Kind::Text, Kind::Time}},
        {"at %TIME%", {Kind::Text, Kind::Time}},
        {"time", {Kind::Text}},
        {"time%", {Kind::Text}},
        {"%time", {Kind::Text}},
        {"50%%", {Kind::Text}},
        {"%para%enter%", {Kind::Para, Kind::Enter}},  // neighbours share the "%" between them
    };
    for (const Case& c : cases) {
        std::vector<Kind> kinds;
        // Placeholder names match without regard to case (ENTER, New, TIME). Anything not between
        // two "%" stays in a Text piece.
        for (const auto& piece : LvRichTextCtrl::placeholderPieces(c.text))
            kinds.push_back(piece.kind);
        EXPECT_EQ(kinds, c.kinds) << c.text;
    }
}
