// The owner of the process-wide stores: what the names show while owners come and go.
#include <gtest/gtest.h>

#include <optional>

#include "core/Stores.h"

namespace {

TEST(ProcessObjects, NamesShowTheLatestStoresAndAgainTheEarlierOnesWhenTheyGo)
{
    ASSERT_EQ(prefsStore, nullptr);
    std::optional<ProcessObjects> outer;
    outer.emplace();
    Preferences& prefs = outer->makePrefs();
    Preferences& translations = outer->makeTranslations();
    Preferences& hotkeys = outer->makeHotkeys();
    EXPECT_EQ(prefsStore, &prefs);
    EXPECT_EQ(translationStore, &translations);
    EXPECT_EQ(hotkeyStore, &hotkeys);
    {
        // A later owner stands in for the stores it makes, and only for those.
        ProcessObjects inner;
        Preferences& innerPrefs = inner.makePrefs();
        Preferences& again = inner.makePrefs();
        EXPECT_EQ(prefsStore, &again);
        EXPECT_NE(&again, &innerPrefs);
        EXPECT_EQ(hotkeyStore, &hotkeys);
        EXPECT_EQ(translationStore, &translations);
    }
    EXPECT_EQ(prefsStore, &prefs);
    EXPECT_EQ(hotkeyStore, &hotkeys);
    outer.reset();
    EXPECT_EQ(prefsStore, nullptr);
    EXPECT_EQ(hotkeyStore, nullptr);
    EXPECT_EQ(translationStore, nullptr);
}

}  // namespace
