/*
 * Unit tests for the hotkey helpers: naming key codes, turning stored strings such as
 * "CTRL+SHIFT+83" into display text and back, matching them against key events, checking the
 * default tables, and finding the actions that own a combination. Tests that read or write the
 * store use HotkeyStoreFixture. It installs a scoped hotkey store filled with the defaults and
 * three translated labels, so an edit made in one test does not reach the next. The remaining
 * tests call only the pure functions and the built-in tables.
 */
#include "input/Hotkeys.h"

#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/event.h>

namespace {

// Builds a key-down event with the given code and modifier states. Meta stays up unless the caller
// sets it, as the candidate test does.
wxKeyEvent key(int code, bool ctrl = false, bool shift = false, bool alt = false)
{
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    e.SetControlDown(ctrl);
    e.SetShiftDown(shift);
    e.SetAltDown(alt);
    return e;
}

// A hotkey store with the defaults, installed as the process-wide one for the test.
class HotkeyStoreFixture : public ::testing::Test {
protected:
    // Runs before each fixture test, so every test starts from the defaults and these labels
    // rather than from raw action keys.
    void SetUp() override
    {
        Preferences translations;
        // The "%d" label gets a number for each numbered key; the checks after the owner tests
        // show it is the index plus one, so index 0 reads "Text 1".
        translations.setString("AUTOTEXT_LABEL", "Text %d");
        translations.setString(PLAY_LABEL, "Play");
        translations.setString(LABEL_STATIC_PAGE_WIDTH, "Fixed page with");
        registerHotkeyDefaults(store, translations);
    }
    // Declared before store, so store's initialiser reads a scoped store that already exists;
    // members are built in declaration order.
    velloro::test::ScopedStores stores{velloro::test::ScopedStores::HOTKEYS};
    Preferences& store = stores.hotkeys();
};

}  // namespace

TEST(HotkeyStringsTest, KeyNames)
{
    // Each pair is a code and the name keyName should give it. An empty name means keyName names
    // no key for that code, as for 27 and 0.
    const std::pair<int, wxString> cases[] = {
        {340, "F1"}, {363, "F24"}, {334, "*"}, {314, wxString(wchar_t(0x2190))},
        {378, wxString("NUM ") + wxString(wchar_t(0x2192))}, {329, "NUM 5"}, {13, "ENTER"}, {370, "NUM ENTER"},
        {8, "BACKSPACE"}, {127, "DEL"}, {369, "NUM TAB"}, {32, "SPACE"}, {65, "A"}, {97, "a"}, {44, ","},
        {27, ""}, {0, ""}, {322, ""}, {391, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyName(c.first), c.second) << c.first;

    // hotkeyString fills prefix with the modifier words and their plus signs only, so a caller can
    // show the modifiers apart from the key. hotkeyText keeps the raw code, 83, which is the
    // stored form.
    wxString prefix;
    EXPECT_EQ(hotkeyString(83, true, true, false, prefix), "CTRL+SHIFT+S");
    EXPECT_EQ(prefix, "CTRL+SHIFT+");
    EXPECT_EQ(hotkeyText(83, true, true, true), "CTRL+SHIFT+ALT+83");

    // hotkeyKeyCode reads the number after the last plus, so a bare modifier or an empty string
    // gives 0. hotkeyModifierPrefix returns what comes before the last plus, without it, so "+5"
    // gives an empty prefix.
    EXPECT_EQ(hotkeyKeyCode("348"), 348);
    EXPECT_EQ(hotkeyKeyCode("ALT+SHIFT+8"), 8);
    EXPECT_EQ(hotkeyKeyCode("CTRL+"), 0);
    EXPECT_EQ(hotkeyKeyCode(""), 0);
    EXPECT_EQ(hotkeyModifierPrefix("CTRL+SHIFT+83"), "CTRL+SHIFT");
    EXPECT_EQ(hotkeyModifierPrefix("+5"), "");
}

TEST_F(HotkeyStoreFixture, DisplayTextsLabelsAndOwners)
{
    // The raw code is replaced by its key name. A code with no name leaves only the prefix:
    // "CTRL+322" shows "CTRL+", and "391" shows nothing.
    const std::pair<const char*, wxString> display[] = {
        {"348", "F9"}, {"CTRL+43", "CTRL++"}, {"ALT+45", "ALT+-"}, {"CTRL+SHIFT+32", "CTRL+SHIFT+SPACE"},
        {"SHIFT+127", "SHIFT+DEL"}, {"ALT+316", wxString("ALT+") + wxString(wchar_t(0x2192))},
        {"391", ""}, {"CTRL+322", "CTRL+"}, {"ALT+SHIFT+8", "ALT+SHIFT+BACKSPACE"}, {"", ""},
    };
    for (const auto& c : display) {
        // Every round rewrites the same action key, so each check reads the value set just before
        // it.
        store.setString("TEST_ACTION", c.first);
        EXPECT_EQ(hotkeyDisplayText("TEST_ACTION"), c.second) << c.first;
    }
    // An action with no hotkey still gets empty parentheses. HELP_KEY has no label, so its text
    // starts with a space.
    EXPECT_EQ(appendHotkeyText("Play", "ABSENT"), "Play ()");
    EXPECT_EQ(hotkeyLabel(HELP_KEY), " (F1)");
    EXPECT_EQ(hotkeyLabel(PLAY_HOTKEY), "Play (F9)");
    // The owner's label is returned when it has one ("Play"), and the raw action key when it has
    // none (KEY_COPY2). An unbound combination returns an empty string.
    EXPECT_EQ(hotkeyOwnerLabel("CTRL+322"), "KEY_COPY2");
    EXPECT_EQ(hotkeyOwnerLabel("348"), "Play");
    EXPECT_EQ(hotkeyOwnerLabel("CTRL+SHIFT+ALT+1"), "");
    // Numbered from 1 like their keys (Alt+1 .. Alt+0) and the hotkey page.
    EXPECT_EQ(store.getLabel(Preferences::numberedKey(AUTOTEXTKEY_, 0)), "Text 1");
    EXPECT_EQ(store.getLabel(Preferences::numberedKey(AUTOTEXTKEY_, 9)), "Text 10");
    EXPECT_EQ(store.getLabel(STATIC_PAGE_WITH_KEY), "Fixed page with");
}

TEST(DefaultHotkeysTest, Tables)
{
    // There are 57 default bindings and 37 labelled actions. Every labelled action must have a
    // default, the ten listed below have a binding but no label, and every default must parse to a
    // positive key code. The autotext keys run Alt+1 (49) through Alt+0 (48), in keyboard order.
    const auto defaults = defaultHotkeys();
    const auto labels = hotkeyLabelKeys();
    EXPECT_EQ(defaults.size(), 57u);
    EXPECT_EQ(labels.size(), 37u);
    EXPECT_EQ(defaults.begin()->first, "AUTOTEXTKEY_0");
    EXPECT_EQ(defaults.at("AUTOTEXTKEY_0"), "ALT+49");
    EXPECT_EQ(defaults.at("AUTOTEXTKEY_9"), "ALT+48");
    EXPECT_EQ(defaults.at("STATIC_PAGE_WITH_KEY "), "351");
    EXPECT_EQ(defaults.at("KEY_REDO2"), "ALT+SHIFT+8");
    for (const auto& l : labels)
        EXPECT_EQ(defaults.count(l.first), 1u) << l.first;
    for (const char* unlabelled : {"HELP_KEY", "MEDIA_MENU_KEY", "SAVE_MENU_KEY", "TRANSCRIPT_MENU_KEY",
                                   "PREFERENCES_KEY", "KEY_UNDO2", "KEY_REDO2", "KEY_COPY2", "KEY_PASTE2", "KEY_CUT2"})
        EXPECT_EQ(labels.count(unlabelled), 0u) << unlabelled;
    for (const auto& d : defaults)
        EXPECT_GT(hotkeyKeyCode(d.second), 0) << d.first;
}

TEST_F(HotkeyStoreFixture, Matching)
{
    // A keypad key also matches the stored main-keyboard code it pairs with, such as keypad 0 for
    // 48, keypad Enter for 13 and the keypad separator for the comma. A key with no pair matches
    // only its own code.
    struct Case { const char* text; wxKeyEvent event; bool match; };
    const Case cases[] = {
        {"CTRL+83", key(83, true), true},
        {"CTRL+83", key(83, true, true), false},       // modifiers must agree exactly
        {"348", key(348, true), false},
        {"348", key(348), true},
        {"ALT+SHIFT+8", key(8, false, true, true), true},  // word order does not matter
        {"SHIFT+ALT+8", key(8, false, true, true), true},
        {"CTRL+48", key(324, true), true},             // keypad 0 is the twin of 0
        {"13", key(370), true},                        // keypad Enter
        {"CTRL+44", key(391, true), true},             // keypad decimal separator pairs with the comma
        {"315", key(377), false},                      // keypad arrows have no twin
        {"", key(0), false},                           // an empty string matches no key
        {"", key(65), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hotkeyMatches(c.text, c.event), c.match) << c.text << " / " << c.event.GetKeyCode();

    // Once the keypad combination is itself bound, only the exact key matches.
    store.setString("SOME_ACTION", "CTRL+324");
    // Once CTRL+324 is bound elsewhere, the keypad key no longer stands in for the main 0 key, but
    // the main 0 key still matches CTRL+48.
    EXPECT_FALSE(hotkeyMatches("CTRL+48", key(324, true)));
    EXPECT_TRUE(hotkeyMatches("CTRL+324", key(324, true)));
    EXPECT_TRUE(hotkeyMatches("CTRL+48", key(48, true)));
}

TEST(HotkeyCandidateTest, RefusedAndAccepted)
{
    // Refused: Ctrl+C, V and Z, Ctrl with Left or Backspace, and plain or Shift-only typing keys,
    // F13 included. Accepted: Ctrl+C with Shift or Alt added, other Ctrl letters, F1 to F12, and
    // anything with Meta. The overload taking a code and the one taking an event must agree.
    struct Case { int code; bool ctrl, shift, alt, meta; bool candidate; };
    const Case cases[] = {
        {'C', true, false, false, false, false}, {'V', true, false, false, false, false},
        {'Z', true, false, false, false, false}, {WXK_LEFT, true, false, false, false, false},
        {WXK_BACK, true, false, false, false, false}, {'A', false, false, false, false, false},
        {WXK_RETURN, false, false, false, false, false}, {'A', false, true, false, false, false},
        {WXK_F13, false, false, false, false, false},
        {'C', true, true, false, false, true}, {'C', false, false, true, false, true},
        {'V', true, false, true, false, true}, {'S', true, false, false, false, true},
        {WXK_F1, false, false, false, false, true}, {WXK_F12, false, true, false, false, true},
        {'A', false, false, false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isHotkeyCandidate(c.code, c.ctrl, c.shift, c.alt, c.meta), c.candidate)
            << c.code << " ctrl " << c.ctrl << " shift " << c.shift << " alt " << c.alt;
        wxKeyEvent e = key(c.code, c.ctrl, c.shift, c.alt);
        e.SetMetaDown(c.meta);
        EXPECT_EQ(isHotkeyCandidate(e), c.candidate) << c.code;
    }
}

TEST_F(HotkeyStoreFixture, CombinationsAreComparedParsed)
{
    // Both sides are parsed, so word order does not count. A string without a positive key code
    // equals nothing, not even itself: "", "0" and "CTRL+".
    const std::tuple<const char*, const char*, bool> pairs[] = {
        {"SHIFT+ALT+8", "ALT+SHIFT+8", true}, {"CTRL+SHIFT+83", "SHIFT+CTRL+83", true},
        {"CTRL+83", "CTRL+SHIFT+83", false}, {"348", "348", true}, {"", "", false}, {"CTRL+", "CTRL+0", false},
        {"0", "0", false},
    };
    for (const auto& p : pairs)
        EXPECT_EQ(sameHotkey(std::get<0>(p), std::get<1>(p)), std::get<2>(p)) << std::get<0>(p) << " / " << std::get<1>(p);

    // Capturing Shift+Alt+Backspace finds the owner of the shipped "ALT+SHIFT+8".
    EXPECT_EQ(hotkeyOwner(store, "SHIFT+ALT+8"), KEY_REDO2);
    // Owner lookup also compares parsed strings, so "SHIFT+ALT+8" as captured finds KEY_REDO2,
    // which is stored as "ALT+SHIFT+8".
    EXPECT_EQ(hotkeyOwnerLabel(hotkeyText(8, false, true, true)), KEY_REDO2);
    // Every owner is found, not just the first.
    store.setString("SPEAKER_KEY_1", "SHIFT+ALT+8");
    store.setString("SPEAKER_KEY_2", "ALT+SHIFT+8");
    // Every action holding the combination in either word order is listed, in the order KEY_REDO2
    // first and then the two speaker keys.
    EXPECT_EQ(hotkeyOwners(store, "ALT+SHIFT+8"), (std::vector<wxString>{KEY_REDO2, "SPEAKER_KEY_1", "SPEAKER_KEY_2"}));
    // An empty hotkey has no owner even though many actions hold it.
    store.setString("SOME_ACTION", "");
    // An empty string matches nothing, so the actions left empty are not counted as its owners.
    EXPECT_TRUE(hotkeyOwners(store, "").empty());
    EXPECT_EQ(hotkeyOwnerLabel(""), "");
}

TEST_F(HotkeyStoreFixture, NothingMatchesEmptyKeysAndAltNumpadDigits)
{
    struct Case { const char* text; wxKeyEvent event; bool match; };
    // Alt with a keypad digit never matches, because that combination types a character. Adding
    // Ctrl lets the digit pair with its main key again. The separator pairing is checked in both
    // directions.
    const Case cases[] = {
        {"", key(0), false},                         // empty hotkey, code 0
        {"0", key(0), false},                        // a stored 0 is no key either
        {"CTRL+", key(0, true), false},
        {"ALT+49", key(WXK_NUMPAD1, false, false, true), false},  // Alt+KP1 types a character
        {"ALT+49", key('1', false, false, true), true},           // the autotext key still works
        {"ALT+324", key(WXK_NUMPAD0, false, false, true), false},
        {"CTRL+ALT+49", key(WXK_NUMPAD1, true, false, true), true},
        {"CTRL+44", key(WXK_NUMPAD_SEPARATOR, true), true},   // keypad separator: twin of the comma
        {"CTRL+391", key(WXK_NUMPAD_SEPARATOR, true), false},
        {"CTRL+389", key(',', true), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hotkeyMatches(c.text, c.event), c.match) << c.text << " / " << c.event.GetKeyCode();
    // A pressed combination that is bound in another word order keeps its twin from standing in.
    store.setString("SOME_ACTION", "SHIFT+CTRL+324");
    // The check for a bound keypad combination also compares parsed strings, so "SHIFT+CTRL+324"
    // blocks the pairing for "CTRL+SHIFT+48".
    EXPECT_FALSE(hotkeyMatches("CTRL+SHIFT+48", key(WXK_NUMPAD0, true, true)));
}
