/*
 * Checks the English table: its 276 keys, texts whose exact characters matter (a trailing blank,
 * two line breaks, non-ASCII signs, a format with two numbers) and that each hotkey label key
 * listed here has text. It then checks that mergeTranslations, whatever the code, leaves the
 * English base in place and keeps entries already in the store.
 */
#include "i18n/Translations.h"

#include "core/SharedConstants.h"

#include <gtest/gtest.h>

TEST(TranslationsTest, EnglishTable)
{
    StringMap en = fillEnglishTexts();
    // The reference keys and the program's own messages.
    EXPECT_EQ(en.size(), 276u);
    // The trailing blank is part of the text, so a caller can append a value directly after it.
    EXPECT_EQ(en["REPLACE_LABEL"], "Replace ");
    EXPECT_TRUE(en["ERROR_GLOBAL_HOTKEY_REGISTERED"].EndsWith("\n\n"));
    EXPECT_EQ(en["CASE_SENSE_LABEL"], wxString(L"A \u2260 a"));
    EXPECT_EQ(wxString::Format(en["TOOLTIP_TEXTZOOM_PLUS_WITH_INFO"], 3, 4), wxString(L"Zoom text in (3 \u27A4 4)"));
    EXPECT_TRUE(en["NEWS_HINT_70_8"].Contains("(as for example with \"mfg\")"));
    EXPECT_TRUE(en["JUMP_INFO"].StartsWith(wxString(L"\u2022 \"10\"")));
    // Keys are case-sensitive: OK is present, yet ok is not found.
    EXPECT_EQ(en.count(wxString("ok")), 0u);
    EXPECT_FALSE(en["ERROR_NO_MEDIA_MEMORANDUM"].empty());
    // Every label key of the hotkey actions has its text.
    for (const wxString& k : {BOLD_LABEL, TOOLTIP_COPY, LABEL_STATIC_PAGE_WIDTH, TOOLTIP_WAVE_MINUS, HELP, EDITOR})
        EXPECT_FALSE(en[k].empty()) << k;
}

TEST(TranslationsTest, MergeKeepsEnglishBaseForAnyCode)
{
    // An empty code, an upper-case code, an unknown code and en itself must all leave English
    // readable.
    for (const char* code : {"en", "NONE", "", "DE", "xx"}) {
        Preferences store;
        store.setString("LEFTOVER", "kept");
        mergeTranslations(code, store);
        EXPECT_EQ(store.getString("OK"), "OK") << code;
        EXPECT_EQ(store.getString("LEFTOVER"), "kept") << code;
        EXPECT_EQ(store.getString("NO_SUCH_KEY"), "") << code;
    }
}
