#include "input/XKeys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <wx/defs.h>

TEST(XKeysTest, KeyCodesToKeySymbolsAreRangeChecked)
{
    const std::pair<int, unsigned long> cases[] = {
        {WXK_F9, XK_F9}, {WXK_F24, XK_F24}, {WXK_NUMPAD5, XK_KP_5}, {WXK_NUMPAD_ENTER, XK_KP_Enter},
        {WXK_NUMPAD_SEPARATOR, XK_KP_Separator}, {WXK_NUMPAD_DECIMAL, XK_KP_Decimal}, {'A', XK_a}, {'8', XK_8},
        {',', XK_comma}, {WXK_DELETE, XK_Delete}, {WXK_BACK, XK_BackSpace}, {WXK_RETURN, XK_Return},
        {WXK_SPACE, XK_space}, {WXK_LEFT, XK_Left}, {WXK_INSERT, XK_Insert},
        // nothing for codes that name no key: no number turns into a key symbol by itself
        {0, 0}, {-5, 0}, {1, 0}, {31, 0}, {299, 0}, {WXK_SHIFT, 0}, {393, 0}, {65535, 0}, {0x7FFFFFFF, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keysymForKeyCode(c.first), c.second) << c.first;
}

TEST(XKeysTest, HardwareKeyInTheFirstLatinGroup)
{
    // A key of a Russian layout beside a US one: the Latin group gives the code, in either order.
    const unsigned long cyrillicYery = 0x6d9;  // the Cyrillic letter on the S key
    struct Case { std::vector<KeymapEntry> entries; int code; };
    const Case cases[] = {
        {{{0, 0, XK_s}, {0, 1, XK_S}, {1, 0, cyrillicYery}}, 'S'},
        {{{0, 0, cyrillicYery}, {1, 0, XK_s}, {1, 1, XK_S}}, 'S'},
        {{{0, 1, XK_S}}, 0},                         // only a shifted meaning: not taken
        {{{0, 0, cyrillicYery}}, 0},                 // no Latin meaning at all
        {{{2, 0, XK_1}, {1, 0, XK_2}}, '2'},         // the lowest group wins
        {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseLayoutKeyCode(c.entries), c.code);
    EXPECT_EQ(latinKeyCode(XK_a), 'A');
    EXPECT_EQ(latinKeyCode(XK_Cyrillic_a), 0);
    EXPECT_EQ(layoutKeyCode(0), 0);
}
