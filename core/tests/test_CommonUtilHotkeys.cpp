// Display texts of stored hotkey strings.
#include <gtest/gtest.h>

#include "core/CommonUtil.h"

TEST(HotkeyToText, KeepsTheModifiersAndNamesTheKey)
{
    struct Case {
        const char* hotkey;
        const char* text;
    } cases[] = {
        {"CTRL+SHIFT+83", "CTRL+SHIFT+S"},
        {"348", "F9"},
        {"65", "A"},
        {"+65", "A"},          // a "+" only at the start: no modifiers
        {"CTRL+43", "CTRL++"},
        {"ALT+SHIFT+8", "ALT+SHIFT+BACKSPACE"},
        {"CTRL+322", "CTRL+"},  // Insert has no name
        {"CTRL+", "CTRL+"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonUtil::hotkeyToText(c.hotkey), wxString::FromUTF8(c.text)) << c.hotkey;
}
