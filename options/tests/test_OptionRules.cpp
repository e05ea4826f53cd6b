// The rules of the option pages that need no window: offset fields, page formats, languages, the
// player line, safe web addresses and which key combinations may be hotkeys.
#include <gtest/gtest.h>

#include "core/Preferences.h"
#include "input/Hotkeys.h"
#include "options/FormatOptPanel.h"
#include "options/InfoOptPanel.h"
#include "options/KeyPicker.h"
#include "options/LanguageOptPanel.h"
#include "options/OptionServices.h"
#include "options/TimeStampOptPanel.h"

namespace {

// Each stored value is split into hours, minutes, seconds and tenths. For example, 3723400 ms is
// 1·3600000 + 2·60000 + 3·1000 + 4·100, which gives 1, 2, 3 and 4.
TEST(OffsetFields, SplitShowsWholeHoursAndJoinIsItsInverse)
{
    // ms is the stored offset; h, m, s and t are the fields that splitOffset is expected to show
    // for it.
    struct Case {
        long ms;
        long h, m, s, t;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {3723400, 1, 2, 3, 4},
        {3540000, 0, 59, 0, 0},
        {70L * 3600000, 70, 0, 0, 0},        // hours are not wrapped at 60
        {99L * 3600000 + 59 * 60000 + 59 * 1000 + 900, 99, 59, 59, 9},
        {1234, 0, 0, 1, 2},                  // below a tenth is dropped
        {-5000, 0, 0, 0, 0},                 // a negative stored value shows as nothing
    };
    for (const Case& c : cases) {
        const auto p = TimeStampOptPanel::splitOffset(c.ms);
        EXPECT_EQ(p.hours, c.h) << c.ms;
        EXPECT_EQ(p.minutes, c.m) << c.ms;
        EXPECT_EQ(p.seconds, c.s) << c.ms;
        EXPECT_EQ(p.tenths, c.t) << c.ms;
        // joinOffset can only give back what splitOffset kept. A negative value shows as zeros and
        // 34 of 1234 ms are lost, so the round trip is checked only for non-negative multiples of
        // 100 ms.
        if (c.ms >= 0 && c.ms % 100 == 0)
            EXPECT_EQ(TimeStampOptPanel::joinOffset(p.hours, p.minutes, p.seconds, p.tenths), c.ms) << c.ms;
    }
}

// shiftedStamp gives the earliest stamp once the old offset is undone and the new one applied. For
// example, with 5000 shown under a subtracted 10000, the unshifted stamp is 15000, and subtracting
// 2000 instead gives 13000.
TEST(OffsetFields, EarliestStampAfterTheShift)
{
    // smallest is the earliest stamp as it stands under the old offset; each offset is given as
    // on/off, its size in ms and whether it is subtracted.
    struct Case {
        long smallest;
        bool oldOn;
        long oldMs;
        bool oldSub, newOn;
        long newMs;
        bool newSub;
        long expected;
    } cases[] = {
        {5000, false, 0, false, true, 10000, true, -5000},     // subtracting more than the earliest stamp
        {5000, false, 0, false, true, 10000, false, 15000},
        {15000, true, 10000, false, false, 10000, false, 5000}, // switching an added offset off
        {5000, true, 10000, true, true, 2000, true, 13000},     // a subtracted offset made smaller
        {5000, true, 3000, false, true, 3000, false, 5000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeStampOptPanel::shiftedStamp(c.smallest, c.oldOn, c.oldMs, c.oldSub, c.newOn, c.newMs, c.newSub),
                  c.expected)
            << c.smallest << " " << c.oldMs << " " << c.newMs;
}

// pageFormatText turns the stored text into the shown one and the shown one back into the stored
// one; any other text, including the lower-case "a4", gives an empty string.
TEST(PageFormat, StoredAndShownTextsMapBothWays)
{
    const char* pairs[][2] = {{"A4", "DIN A4"}, {"DIN A4", "A4"}, {"USLetter", "US Letter"},
                              {"US Letter", "USLetter"}, {"Letter", ""}, {"", ""}, {"a4", ""}};
    for (const auto& p : pairs)
        EXPECT_EQ(FormatOptPanel::pageFormatText(p[0]), wxString(wxString::FromUTF8(p[1]))) << p[0];
}

// languages() lists the eleven codes in this fixed order, each with its shown name.
TEST(Languages, DisplayOrderAndLookups)
{
    const char* codes[] = {"de", "en", "es", "fr", "it", "nl", "pl", "pt", "ru", "fa", "bo"};
    const auto list = LanguageOptPanel::languages();
    ASSERT_EQ(list.size(), 11u);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].first, codes[i]) << i;
    // The display order is also the drop-down's own sort order (code units ascending).
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(list[i - 1].second.compare(list[i].second), 0) << list[i].second.utf8_string();
    // An empty code, "NONE" or a code that is not listed all show the English name, so nameForCode
    // never returns an empty name for these inputs.
    const char* shown[][2] = {{"NONE", "English"}, {"", "English"}, {"xx", "English"}, {"de", "Deutsch"},
                              {"fa", "فارسی"}};
    for (const auto& s : shown)
        EXPECT_EQ(LanguageOptPanel::nameForCode(s[0]), wxString::FromUTF8(s[1])) << s[0];
    // codeForName maps a shown name back to its code, and a name that is not listed gives "en".
    EXPECT_EQ(LanguageOptPanel::codeForName(wxString::FromUTF8("Français")), "fr");
    EXPECT_EQ(LanguageOptPanel::codeForName("Klingon"), "en");
}

// playerLine drops the label's trailing colon and spaces and then joins the label and the player
// with exactly one ": ". A label with no colon gets one.
TEST(InfoPage, PlayerLineHasOneColon)
{
    const char* cases[][3] = {{"Used player: ", "VLC", "Used player: VLC"},
                              {"Used player:", "GStreamer", "Used player: GStreamer"},
                              {"Used player", "VLC", "Used player: VLC"},
                              {"Verwendeter Player:  ", "VLC (intern)", "Verwendeter Player: VLC (intern)"}};
    for (const auto& c : cases)
        EXPECT_EQ(InfoOptPanel::playerLine(c[0], c[1]), c[2]) << c[0];
}

// isSafeWebAddress accepts only an https address that has something after the scheme and contains
// no space or line break; the scheme is matched regardless of case. Other schemes, an empty text
// and text placed before the scheme are refused.
TEST(WebAddresses, OnlyHttpsAddressesAreOpened)
{
    struct Case {
        const char* url;
        bool safe;
    } cases[] = {
        {"https://www.velloro.org/en/faq", true},
        {"HTTPS://www.velloro.org/x.pdf", true},
        {"http://www.velloro.org/en/faq", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://www.velloro.org/a b", false},
        {"https://www.velloro.org/\n", false},
        {"", false},
        {"--new-window https://x.org", false},
    };
    // opened records every text that reached one of the installed handlers, so it shows which
    // calls really launched something.
    std::vector<wxString> opened;
    OptionServices::Handlers h;
    h.launchBrowser = [&](const wxString& url) {
        opened.push_back(url);
        return true;
    };
    OptionServices::install(h);
    for (const Case& c : cases) {
        EXPECT_EQ(OptionServices::isSafeWebAddress(c.url), c.safe) << c.url;
        // openWebAddress returns the same answer as the check and calls launchBrowser only for
        // accepted addresses, so only the two https cases are recorded.
        EXPECT_EQ(OptionServices::openWebAddress(c.url), c.safe) << c.url;
    }
    EXPECT_EQ(opened.size(), 2u);
    // A folder that does not exist is not handed to the desktop.
    h.launchFolder = [&](const wxString& folder) {
        opened.push_back(folder);
        return true;
    };
    OptionServices::install(h);
    // A missing folder and an empty path are refused before the handler is called; an existing
    // folder such as /tmp is passed on to the handler unchanged.
    EXPECT_FALSE(OptionServices::openFolder("/no/such/folder/here"));
    EXPECT_FALSE(OptionServices::openFolder(""));
    EXPECT_TRUE(OptionServices::openFolder("/tmp"));
    EXPECT_EQ(opened.back(), "/tmp");
    // The handlers capture the local vector, so the defaults are restored before it goes out of
    // scope.
    OptionServices::reset();
}

// isCandidate refuses plain letters, Shift with a letter, Ctrl with A, C, Delete or Left, and a
// bare Return. It accepts function keys, Ctrl+S, Ctrl+Shift with a letter, Alt with a letter and
// Meta with a letter.
TEST(KeyPickerRules, WhichCombinationsMayBeHotkeys)
{
    struct Case {
        int code;
        bool ctrl, shift, alt, meta, candidate;
    } cases[] = {
        {WXK_F10, false, false, false, false, true},
        {WXK_F1, false, true, false, false, true},
        {'A', false, false, false, false, false},   // a plain letter
        {'A', false, true, false, false, false},    // Shift+letter types a capital
        {'A', true, false, false, false, false},    // Ctrl+A selects all
        {'C', true, false, false, false, false},
        {'S', true, false, false, false, true},
        {'A', true, true, false, false, true},
        {'A', false, false, true, false, true},
        {WXK_DELETE, true, false, false, false, false},
        {WXK_LEFT, true, false, false, false, false},
        {'A', false, false, false, true, true},
        {WXK_RETURN, false, false, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyPicker::isCandidate(c.code, c.ctrl, c.shift, c.alt, c.meta), c.candidate)
            << c.code << " ctrl " << c.ctrl << " shift " << c.shift << " alt " << c.alt;
}

TEST(HotkeyReset, EveryActionGetsItsDefaultBack)
{
    Preferences hotkeys;
    Preferences translations;
    // registerHotkeyDefaults needs a translations store as well as the hotkey store, so two
    // separate Preferences are made.
    registerHotkeyDefaults(hotkeys, translations);
    for (const auto& entry : defaultHotkeys())
        hotkeys.setString(entry.first, "CTRL+ALT+1");
    // A speaker key is not among defaultHotkeys(), so the reset must leave it as it is; the check
    // at the end proves this.
    hotkeys.setString("SPEAKER_KEY_0", "ALT+65");
    OptionServices::resetHotkeysToDefaults(hotkeys);
    for (const auto& entry : defaultHotkeys())
        EXPECT_EQ(hotkeys.getString(entry.first), entry.second) << entry.first;
    EXPECT_EQ(hotkeys.getString("SPEAKER_KEY_0"), "ALT+65");
}

}  // namespace
