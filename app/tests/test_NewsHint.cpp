// When the "what is new" box is due, what is recorded, and what it links to.
#include "app/NewsHint.h"

#include "core/PreferenceKeys.h"
#include "i18n/Translations.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Each case starts from fresh Preferences, so a version recorded by one case cannot make the next
// case not due. With the running version 7.0.10, the hint is due when nothing is stored, when the
// stored text cannot be read ("garbage"), or when the major or minor part differs downwards
// (6.2.1). It is not due for the same major.minor (7.0.9), a later one (7.1.0), or a pre-release
// of the same version.
TEST(NewsHintTest, DueOnlyForANewMajorOrMinorVersion)
{
    const struct {
        // A null pointer here means the key is never set at all, which is a different case from an
        // empty string.
        const char* shown;  // null: never shown
        bool due;
        const char* storedAfter;
    } cases[] = {
        {nullptr, true, "7.0.10"},
        {"7.0.9", false, "7.0.9"},
        {"6.2.1", true, "7.0.10"},
        {"7.1.0", false, "7.1.0"},
        {"7.0.10-beta+b1", false, "7.0.10-beta+b1"},
        {"garbage", true, "7.0.10"},
    };
    for (const auto& c : cases) {
        Preferences prefs;
        prefs.setString(LAST_VERSION, "7.0.10");
        if (c.shown)
            prefs.setString(NEWS_HINT_VERSION, c.shown);
        EXPECT_EQ(isNewsHintDue(prefs), c.due) << (c.shown ? c.shown : "absent");
        // A box not due opens nothing and records nothing; a shown box records the running version.
        if (!c.due) {
            // The first argument is null and the same Preferences object is passed twice. When the
            // hint is not due, the call must return before showing anything or writing, so the
            // stored value stays exactly as it was.
            showNewsHint(nullptr, prefs, prefs, "en");
            EXPECT_EQ(prefs.getString(NEWS_HINT_VERSION), c.storedAfter);
        } else {
            // Marking writes the running version, and the check right after it must turn false.
            // Marking is therefore what keeps the box from coming back at every start.
            markNewsHintShown(prefs);
            EXPECT_EQ(prefs.getString(NEWS_HINT_VERSION), c.storedAfter);
            EXPECT_FALSE(isNewsHintDue(prefs));
        }
    }
}

TEST(NewsHintTest, RowsAndLinksByLanguage)
{
    for (const char* code : {"en", "de", "fr"}) {
        Preferences translations;
        mergeTranslations(code, translations);
        const auto rows = newsHintRows(translations, code);
        const bool german = wxString(code) == "de";
        // German has one row more than the others. That row is its extra link, as the expected
        // link lists below show: two targets for "de" and one for every other language.
        ASSERT_EQ(rows.size(), german ? 17u : 16u) << code;
        EXPECT_EQ(rows.front().kind, NewsHintRow::Headline);
        EXPECT_EQ(rows.front().text, translations.getString("NEWS_HINT_HEADLINE"));
        EXPECT_EQ(rows[1].kind, NewsHintRow::Title);
        EXPECT_EQ(rows[2].kind, NewsHintRow::Text);
        // Rows sit at fixed positions tied to their keys: row 12 carries the text of
        // NEWS_HINT_70_12 in every language.
        EXPECT_EQ(rows[12].text, translations.getString("NEWS_HINT_70_12"));
        std::vector<wxString> targets;
        for (const NewsHintRow& row : rows)
            if (row.kind == NewsHintRow::Link)
                targets.push_back(row.target);
        const std::vector<wxString> expected =
                german ? std::vector<wxString>{NEWS_RELEASE_NOTES_URL, NEWS_PRODUCT_URL_DE}
                       : std::vector<wxString>{NEWS_PRODUCT_URL_EN};
        EXPECT_EQ(targets, expected) << code;
        for (const wxString& t : targets)
            EXPECT_TRUE(t.StartsWith("https://")) << t;
        // The closing row is a link whose visible text is its own target address.
        EXPECT_EQ(rows.back().text, rows.back().target);
    }
}

// The box calls the program by its name in every language, never by an old short name; the texts that
// speak of the program name it.
TEST(NewsHintTest, EveryTextCallsTheProgramVelloro)
{
    // Matches the short name only as a word of its own, in any case. It must be bounded by a
    // non-alphanumeric character or by either end of the text, so "solve", which holds the same
    // two letters inside a word, is not matched.
    const std::regex shortName("(^|[^[:alnum:]])lv([^[:alnum:]]|$)", std::regex::icase);
    for (const char* code : {"en", "de", "es", "it", "pt", "fa", "fr", "nl", "pl", "bo", "ru"}) {
        Preferences translations;
        mergeTranslations(code, translations);
        for (const NewsHintRow& row : newsHintRows(translations, code)) {
            const std::string text = row.text.utf8_string();
            EXPECT_FALSE(std::regex_search(text, shortName)) << code << ": " << text;
        }
        // These four keys are the texts that speak of the program. Each must contain its name in
        // every one of the listed languages.
        for (const char* key : {"NEWS_HINT_HEADLINE", "NEWS_HINT_70_4", "NEWS_HINT_70_10", "NEWS_HINT_70_14"})
            EXPECT_TRUE(translations.getString(key).Contains("Velloro")) << code << " " << key << ": "
                                                                         << translations.getString(key);
    }
}

}  // namespace
