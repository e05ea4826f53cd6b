// Colour shading and Alt+numpad code points of GuiUtil (no display needed).
#include <gtest/gtest.h>

#include "core/GuiUtil.h"

TEST(GuiUtilShading, DarkerAndLighterClampInsteadOfWrapping)
{
    EXPECT_EQ(GuiUtil::darker(wxColour(247, 107, 50), 40), wxColour(207, 67, 10));
    EXPECT_EQ(GuiUtil::darker(wxColour(10, 10, 10), 20), wxColour(0, 0, 0));
    EXPECT_EQ(GuiUtil::lighter(wxColour(250, 100, 0), 10), wxColour(255, 110, 10));
    EXPECT_EQ(GuiUtil::lighter(wxColour(10, 20, 30), 0), wxColour(10, 20, 30));
    EXPECT_EQ(GuiUtil::darker(wxColour(1, 2, 3, 40), 0).Alpha(), 255);
}

TEST(GuiUtilAltNumpad, DigitsFormTheCodePoint)
{
    struct Case {
        std::vector<int> keys;
        int expected;
    };
    const int n0 = WXK_NUMPAD0;
    const std::vector<Case> cases = {
        {{n0 + 2, 'A', n0 + 3, n0 + 3}, 233},                   // other keys ignored
        {{n0 + 0, n0 + 0, n0 + 6, n0 + 5}, 65},                 // leading zeros do not matter
        {{}, 0},                                                // nothing typed
        {{'1', '2'}, 0},                                        // main-keyboard digits are no keypad digits
        {{n0 + 1, n0 + 1, n0 + 1, n0 + 4, n0 + 1, n0 + 1, n0 + 1}, 1114111},  // U+10FFFF, the last one
        {{n0 + 1, n0 + 1, n0 + 1, n0 + 4, n0 + 1, n0 + 1, n0 + 2}, 0},        // one past it
        {{n0 + 5, n0 + 5, n0 + 2, n0 + 9, n0 + 6}, 0},          // 55296: a surrogate half
    };
    for (const Case& c : cases)
        EXPECT_EQ(GuiUtil::altNumpadCodePoint(c.keys), c.expected);
}

TEST(GuiUtilAltNumpad, LongDigitStringsCannotOverflow)
{
    std::vector<int> keys(200, WXK_NUMPAD9);
    EXPECT_EQ(GuiUtil::altNumpadCodePoint(keys), 0);
    // Enough digits to overflow any integer type, ending in a small value: still invalid.
    std::vector<int> wrap(40, WXK_NUMPAD9);
    wrap.push_back(WXK_NUMPAD6);
    EXPECT_EQ(GuiUtil::altNumpadCodePoint(wrap), 0);
}

TEST(GuiUtilAltNumpad, TextIsTheCharacterAndEmptiesTheList)
{
    std::vector<int> keys{WXK_NUMPAD2, WXK_NUMPAD3, WXK_NUMPAD3};
    EXPECT_EQ(GuiUtil::altNumpadText(keys), wxString(wxUniChar(0xE9)));
    EXPECT_TRUE(keys.empty());
    std::vector<int> none{'x'};
    EXPECT_EQ(GuiUtil::altNumpadText(none), "");
    EXPECT_TRUE(none.empty());
    std::vector<int> emoji{WXK_NUMPAD1, WXK_NUMPAD2, WXK_NUMPAD8, WXK_NUMPAD5, WXK_NUMPAD1, WXK_NUMPAD2};
    EXPECT_EQ(GuiUtil::altNumpadText(emoji), wxString(wxUniChar(0x1F600)));  // beyond 16 bits, kept whole
}
