// The ten further language tables: their key sets, their conversions and how they merge over English.
#include "i18n/Translations.h"

#include "core/Preferences.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using KeySet = std::set<std::string>;

// English keys that some languages do not translate, grouped by the languages (codes) that lack them.
struct LackedRow {
    const char* codes;  // blank-separated
    std::vector<const char*> keys;
};
// A language lacks the keys of every row whose codes name it, and expectedKeys removes them from
// the reference set. German is named by no row, so its table must hold all 249 reference keys. A
// key that one more language stops translating moves to the row listing the new set of codes.
const std::vector<LackedRow> kLacked = {
        {"es it pt fa fr nl pl bo ru",
        {
          "ACTION_REPLACE_MNEMONIC", "ACTION_SET_CARET", "APPLY_FONT_ON_NEXT_TRANSCRIPT", "CAN_NOT_UPDATE_OFFSET",
          "COPY_CLIPBOARD", "CURRENT", "ERROR_AUTOSAVE_INVALID", "FONT_TO_WHOLE_PARA_CB_LABEL",
          "FONT_TO_WHOLE_PARA_QUESTION", "HELP", "MANUAL", "MANUAL_LINK", "MINUTES_SHORT", "NEWS_HINT_70_1",
          "NEWS_HINT_70_2", "NEWS_HINT_70_3", "NEWS_HINT_70_4", "NEWS_HINT_70_5", "NEWS_HINT_70_6",
          "NEWS_HINT_70_7", "NEWS_HINT_70_8", "NEWS_HINT_70_9", "NEWS_HINT_70_10", "NEWS_HINT_70_11",
          "NEWS_HINT_70_12", "NEWS_HINT_70_13", "NEWS_HINT_70_14", "NEWS_HINT_FULL_RELEASE_NOTES",
          "NEWS_HINT_HEADLINE", "NO_FFMPEG_WAVEFORM_MESSAGE", "PAGE_FORMAT", "SAVE_WITH_PARAGRAPH_NUMBERING",
          "STATIC_PAGE_WIDTH", "STATIC_PAGE_WIDTH_CONVERT_ON_OPEN", "STATIC_PAGE_WIDTH_DISABLE",
          "STATIC_PAGE_WIDTH_ENABLE_ON_OPEN", "STATIC_PAGE_WIDTH_LABEL", "STATISTIC_PANEL_ETA",
          "STATISTIC_PANEL_TITLE", "STATISTIC_PANEL_WORK_PER_MEDIA", "UPDATE_OFFSET", "VIEWMODE_KEYLABEL",
          "VLC3_WAVEFORM_MESSAGE"}},
        {"es it pt fa nl pl bo ru",
        {
          "FOOTSWITCH_NOT_SUPPORTED", "FOOTSWITCH_NOT_SUPPORTED_MESSAGE", "JUMP", "JUMP_INFO", "RESET_SETTINGS",
          "SPEAKERLIST_MAXLENGTH_WARN", "SPEAKERMARK_CLR", "SPEAKER_FORMATTING", "VIEW"}},
        {"es it pt fr nl pl bo ru",
        {
          "BUTTON", "FAQ_URL"}},
        {"es it pt fr nl bo ru",
        {
          "SEEK_MINUS", "SEEK_PLUS"}},
        {"it pt fa nl pl bo ru",
        {
          "COPY_TIME_LABEL", "COPY_TIME_LABEL_TOOLTIP"}},
        {"es it pt fa pl bo ru",
        {
          "CONTROL_PLAYBACK"}},
        {"es it pt nl pl bo",
        {
          "ERROR_FILE_NOT_READABLE", "RESET_HOTKEYS_KEEP", "RESET_HOTKEYS_USED", "SUPPORT_MAIL_INFORMATION",
          "SUPPORT_MAIL_REQUEST", "SUPPORT_MAIL_SALUTATION", "SUPPORT_MAIL_SUBJECT", "UNSUPPORTED_OS_VERSION"}},
        {"it pt nl pl bo ru",
        {
          "PLAY_ON_POS"}},
        {"pt fa pl bo ru",
        {
          "AUTOSAVE_DIR", "EDIT_TEXT", "MNEMONIC", "MNEMONIC_ALREADY_ASSIGNED", "TRANSCRIPT"}},
        {"it pt nl pl bo",
        {
          "AUTOSAVE_DIR_ERROR", "MEDIA_PANEL_TITLE", "TIMESTAMP_FORMAT_RECOGNITION_ERROR",
          "TIMESTAMP_FORMAT_RECOGNIZED"}},
        {"it pt nl bo ru",
        {
          "EDITOR"}},
        {"pt fa bo ru",
        {
          "LOAD_LAST_PROJECT"}},
        {"pt pl bo ru",
        {
          "SHOW_ALL_TRANSCRIPT_AND_MEDIA_FILES"}},
        {"pt pl bo",
        {
          "SHOW_ALL_MEDIA_FILES", "SHOW_ALL_TRANSCRIPT_FILES"}},
        {"fa bo ru",
        {
          "LAST_OPENED_CLEAR"}},
        {"it pt nl",
        {
          "AUTOSAVE_DIR_MESSAGE"}},
        {"es bo",
        {
          "ADD", "ADD_SPEAKER", "AUTOSAVE_TIME_LABEL_POST", "AUTOTEXT_EMPTY_LABEL", "AUTOTEXT_EXPORT",
          "AUTOTEXT_IMPORT", "AUTOTEXT_LABEL", "AUTOTEXT_NEW", "AUTOTIMESTAMP_PANEL_TITLE", "CANCEL", "COMMENT",
          "COMMENT_KEY_LABEL", "CONVERT_TIMESTAMPS", "DURATION_LABEL", "DURATION_LABEL_TOOLTIP",
          "ERROR_GLOBAL_HOTKEY_REGISTERED", "EXPORT", "FOOTSWITCH_CONFIG_01", "FOOTSWITCH_CONFIG_02",
          "FOOTSWITCH_CONFIG_03", "FOOTSWITCH_CONFIG_04", "FOOTSWITCH_PANEL_TITLE", "FORMAT_PANEL_TITLE",
          "HOTKEY_BUTTON_SET_DEFAULT", "HOTKEY_BUTTON_SHOW_LESS", "HOTKEY_BUTTON_SHOW_MORE", "HOTKEY_UNAVAILABLE",
          "IMPORT", "INFO_LABEL_PLAYER", "INFO_LABEL_VERSION", "INSTALL_PLUGINS", "MOVE_HOTKEY_QUESTION", "NO",
          "OK", "OPEN_SEARCH", "OPTION_INFO_AUTOSAVE", "OPTION_INFO_AUTOTIMESTAMPS", "OPTION_INFO_FORMAT",
          "OPTION_INFO_HOTKEYS", "OPTION_INFO_SPEAKER", "OPTION_INFO_TIMESTAMPS", "RATE_DECREASE", "RATE_INCREASE",
          "SAVE_AS_PLAINTEXT", "SEARCH_NEXT", "SEARCH_PREV", "SET_CALCULATED_TIMESTAMPS", "SPEAKER",
          "SPEAKERMARK_CB_LABEL", "SPEAKER_INACTIVE_KEY_LABEL", "STANDARD", "SUBSTRACT", "TEXT_ZOOM",
          "TOOLTIP_SEARCH", "TOOLTIP_TEXTZOOM_DEFAULT", "TOOLTIP_TEXTZOOM_MINUS_WITH_INFO",
          "TOOLTIP_TEXTZOOM_PLUS_WITH_INFO", "TO_STANDARD", "VOLUME_DECREASE", "VOLUME_INCREASE", "YES"}},
        {"bo ru",
        {
          "MAIL_CLIENT_NOT_FOUND"}},
        {"pl bo",
        {
          "NEW_SPEAKER"}},
        {"bo",
        {
          "HELP_PER_MAIL", "INFO_PANEL_TITLE", "LANGUAGE_PANEL_TITLE", "NEVER_SHOW_AGAIN", "NO_BREAK_SPACE",
          "ONLINE_HELP", "PREFERENCES_TO_DEFAULT", "SPEAKER_KEY_LABEL", "TIMESTAMP_AREA_KEYLABEL",
          "TIMESTAMP_AREA_KEYLABEL_TOOLTIP", "TIMESTAMP_FORMAT_LABEL", "TIMESTAMP_FORMAT_MUST_BE_MEANINGFUL",
          "TIMESTAMP_INSERT_LABEL", "TIMESTAMP_OFFSET_LABEL", "TOOLTIP_ACTIVATE_FULLSCREEN",
          "TOOLTIP_ACTIVATE_SYNCHRO", "TOOLTIP_DEACTIVATE_FULLSCREEN", "TOOLTIP_DEACTIVATE_SYNCHRO",
          "TOOLTIP_HIDE_PLAYER", "TOOLTIP_HIDE_PREFERENCES", "TOOLTIP_SHOW_PREFERENCES"}},
        {"es",
        {
          "AUTOSAVE_CB_LABEL", "CHANGE_AFTER_RESTART", "ERROR_FILE_NOT_EXISTS", "ERROR_LINUX_NO_MEDIA",
          "ERROR_MISSING_DEPENDENCIES", "ERROR_START_UPDATE", "OVERWRITE_FILE", "SAVE_NO_SUCCESS", "SAVE_SUCCESS",
          "TOOLTIP_TEXTZOOM_MINUS", "TOOLTIP_TEXTZOOM_PLUS", "TOOLTIP_WAVE_MINUS", "TOOLTIP_WAVE_PLUS",
          "WAVEFORM_LOADING", "WAVEFORM_LOADING_PERCENT", "WAVEFORM_LOAD_ERROR", "WAVEFORM_NOT_LOADED"}},
};

// Keys the English table does not have, carried by two tables and never looked up.
const std::vector<const char*> kSpanishExtra = {"AUTOSAVE_PATH_LABEL",    "AUTOSAVE_TIME_LABEL",
                                                "FILECONF_PANEL_TITLE",   "SPEAKERCHANGE_01_LABEL",
                                                "SPEAKERCHANGE_02_LABEL", "WITHOUT_FONT"};
// Tibetan carries these eight as well as the six Spanish extras, since expectedKeys adds both
// lists for bo.
const std::vector<const char*> kTibetanExtra = {"FILE_TRANSTOOLTIP_LAST", "FILE_TRANSTOOLTIP_NEW",
                                                "FILE_TRANSTOOLTIP_OPEN", "TOOLTIP_FULLSCREEN",
                                                "TOOLTIP_PREFERENCES",    "TOOLTIP_PRESET_ADD",
                                                "TOOLTIP_PRESET_DEL",     "TOOLTIP_SYNCHRO"};

// One row per tested language. fill builds its table, and entries is both the table size and the
// size expectedKeys must reach. A changed table therefore needs its count and its kLacked rows
// changed together.
struct Language {
    const char* code;
    StringMap (*fill)();
    std::size_t entries;
};
// German's 249 equals the reference count because no kLacked row names de. Tibetan's 96 must equal
// 249, less the keys of every row naming bo, plus the 6 Spanish and 8 Tibetan extras.
const Language kLanguages[] = {
    {"de", fillGermanTexts, 249},
    {"fr", fillFrenchTexts, 202},
    {"ru", fillRussianTexts, 179},
    {"it", fillItalianTexts, 175},
    {"nl", fillDutchTexts, 176},
    {"pt", fillPortugueseTexts, 166},
    {"pl", fillPolishTexts, 170},
    {"es", fillSpanishTexts, 112},
    {"fa", fillPersianTexts, 187},
    {"bo", fillTibetanTexts, 96},
};

// Collects a table's keys into an ordered set, so tables compare as sets and failure messages list
// keys in sorted order.
KeySet keysOf(const StringMap& table)
{
    KeySet keys;
    for (const auto& [key, text] : table)
        keys.insert(key.ToStdString());
    return keys;
}

// The program's own messages: English keys beyond the tables' key sets, translated in a table of their own.
const KeySet kProgramKeys = {"ERROR_NO_MEDIA_MEMORANDUM", "ERROR_SETTINGS_KEPT_ASIDE", "TXT_NOT_UTF8", "TXT_NUL_BYTES", "RTF_TRUNCATED", "AUDIO_FILES",
                             "VIDEO_FILES", "AUTOTEXT_IMPORT_REPLACE", "AUTOTEXT_IMPORT_FAILED",
                             "AUTOTEXT_IMPORT_TOO_LARGE", "AUTOTEXT_EXPORT_FAILED", "ERROR_AUTOSAVE_FAILED",
                             "NEW_VERSION_AVAILABLE", "WAVEFORM_DAMAGED_AFTER", "ERROR_FILE_WRITE_PROTECTED",
                             "FILE_CHANGED_ON_DISK", "ERROR_SAVE_FAILED", "RESTORE_FILE_CHANGED", "FILE_OPEN_ELSEWHERE",
                             "ERROR_NOT_A_FILE", "ERROR_FILE_TOO_LARGE", "ERROR_TRANSCRIPT_UNREADABLE",
                             "ERROR_SETTINGS_UNREADABLE", "ERROR_HOTKEYS_DAMAGED", "HOTKEY_ALT_KEYPAD",
                             "ERROR_TRANSCRIPT_TOO_LARGE", "BROWSER_NOT_FOUND"};

// The reference keys: the English table without the program's own messages.
KeySet englishKeys()
{
    // The 276 English keys less the 27 program keys leave the 249 that the first test expects.
    KeySet keys = keysOf(fillEnglishTexts());
    // erase on an absent key does nothing, so a program key missing from English goes unnoticed
    // here; ProgramTextsInEveryLanguage checks those keys.
    for (const std::string& own : kProgramKeys)
        keys.erase(own);
    return keys;
}

// Derives a language's expected keys: the reference set, less every kLacked row naming the code,
// plus the extras that only es and bo carry. A code that no row names and that is neither es nor
// bo, such as de, gets the reference set unchanged.
KeySet expectedKeys(const std::string& code)
{
    KeySet keys = englishKeys();
    for (const LackedRow& row : kLacked) {
        // Padding both the list and the code with blanks lets only a whole code match. For pl, "
        // pt pl bo " contains " pl ", while an empty code becomes two blanks, which never occur in
        // a single-blank list.
        const std::string codes = std::string(" ") + row.codes + " ";
        if (codes.find(" " + code + " ") != std::string::npos)
            for (const char* k : row.keys)
                keys.erase(k);
    }
    // The six Spanish extras are keys English lacks, yet both the es and the bo tables must hold
    // them.
    if (code == "es" || code == "bo")
        keys.insert(kSpanishExtra.begin(), kSpanishExtra.end());
    if (code == "bo")
        keys.insert(kTibetanExtra.begin(), kTibetanExtra.end());
    return keys;
}

// The conversions the callers fill, in order ("%d", "%s", "%name%"), a leading "% ", and the number of line breaks.
std::string shapeOf(const wxString& text)
{
    // Matches %d, %s or a lowercase name between two percent signs. It is static, so the pattern
    // is compiled once for all calls.
    static const std::regex conversion("%(d|s|[a-z]+%)");
    // Converting as UTF-8 lets texts in any script reach the regex, rather than depending on the
    // locale's narrow encoding.
    const std::string utf8 = text.ToStdString(wxConvUTF8);
    std::string shape;
    // Each match is appended with a blank in text order, so swapping two conversions changes the
    // shape. For example, "%s => %s" yields "%s %s ".
    for (auto it = std::sregex_iterator(utf8.begin(), utf8.end(), conversion); it != std::sregex_iterator(); ++it)
        shape += it->str() + " ";
    if (text.StartsWith("% "))
        shape += "leading-percent ";  // the loading percentage is written before the text
    // The count of line breaks ends the shape, so "Sprecher %d" becomes "%d breaks 0". A text
    // ending in two line breaks must keep exactly two in every translation.
    shape += "breaks " + std::to_string(text.Freq('\n'));
    return shape;
}

TEST(LanguageTablesTest, EachTableHoldsExactlyItsKeys)
{
    // Pins the reference count, so a key added to English without a translation or a kLacked entry
    // fails here and again for each language below.
    EXPECT_EQ(englishKeys().size(), 249u);
    for (const Language& lang : kLanguages) {
        const StringMap table = lang.fill();
        // Checking both the real table size and the derived expected size against entries shows
        // whether the table or kLacked drifted.
        EXPECT_EQ(table.size(), lang.entries) << lang.code;
        const KeySet expected = expectedKeys(lang.code);
        const KeySet actual = keysOf(table);
        EXPECT_EQ(expected.size(), lang.entries) << lang.code;
        // The comparison runs both ways and names each key, so one failing run lists every missing
        // and every surplus key, not just a size mismatch.
        for (const std::string& k : expected)
            EXPECT_TRUE(actual.count(k)) << lang.code << " lacks " << k;
        for (const std::string& k : actual)
            EXPECT_TRUE(expected.count(k)) << lang.code << " should not hold " << k;
        for (const auto& [key, text] : table)
            EXPECT_FALSE(text.empty()) << lang.code << " " << key;
    }
}

// Each translated text must match its English text in conversions and their order, the leading
// percent, the count of line breaks and a trailing blank.
TEST(LanguageTablesTest, TranslationsKeepConversionsAndLineBreaks)
{
    const StringMap en = fillEnglishTexts();
    for (const Language& lang : kLanguages) {
        for (const auto& [key, text] : lang.fill()) {
            auto english = en.find(key);
            // Keys that English lacks, such as the Spanish and Tibetan extras, have no English
            // text to compare with and are skipped.
            if (english == en.end())
                continue;
            EXPECT_EQ(shapeOf(text), shapeOf(english->second)) << lang.code << " " << key;
            // Texts after which the caller appends a value keep their trailing blank.
            EXPECT_EQ(text.EndsWith(" "), english->second.EndsWith(" ")) << lang.code << " " << key;
        }
    }
}

// One check of a merged store: key must read text, and lackedKey, when not null, must read the
// English text. lackedKey must be an English key, because its English text is looked up without a
// check.
struct Sample {
    const char* code;
    const char* key;
    const char* text;        // the language's own text (UTF-8)
    const char* lackedKey;   // a key its table lacks: English shows
};

TEST(LanguageTablesTest, ChosenLanguageOverEnglish)
{
    // German lacks no key, so its samples have no lackedKey. The second bo sample reads
    // TOOLTIP_PRESET_ADD, a Tibetan extra that English lacks, so the merge must also add keys
    // beyond English. Its lackedKey, SPEAKER_KEY_LABEL, sits in the bo-only row.
    const Sample samples[] = {
        {"de", "SAVE_LABEL", "Speichern", nullptr},
        {"de", "SPEAKER_KEY_LABEL", "Sprecher %d", nullptr},
        {"fr", "SAVE_LABEL", "Enregistrer", "STATISTIC_PANEL_ETA"},
        {"ru", "SPEAKER_KEY_LABEL", "Говорящий %d", "MAIL_CLIENT_NOT_FOUND"},
        {"it", "TOOLTIP_TEXTZOOM_PLUS_WITH_INFO", "Ingrandisci testo (%d ➤ %d)", "SUPPORT_MAIL_SUBJECT"},
        {"nl", "CONTROL_PLAYBACK", "Afspelen bedienen", "EDITOR"},
        {"pt", "SAVEAS_LABEL", "Guardar como", "SHOW_ALL_MEDIA_FILES"},
        {"pl", "SEEK_PLUS", "Wydłuż interwał cofania", "NEW_SPEAKER"},
        {"es", "ERROR_HOTKEY_IS_USED", "Este atajo ya está en uso: %s => %s", "TEXT_ZOOM"},
        {"fa", "SPEAKER_KEY_LABEL", "گوینده %d", "LAST_OPENED_CLEAR"},
        {"bo", "SAVE_LABEL", "ཉར་ཚགས།", "TOOLTIP_ACTIVATE_SYNCHRO"},
        {"bo", "TOOLTIP_PRESET_ADD", "སྔོན་སྒྲིག་སྣོན།", "SPEAKER_KEY_LABEL"},
        {"fr", "ERROR_HOTKEY_IS_USED", "Le raccourci %s est déjà utilisé pour %s.", "SEEK_PLUS"},
    };
    const StringMap en = fillEnglishTexts();
    for (const Sample& s : samples) {
        // A fresh store for each sample keeps one language's texts out of the next check.
        Preferences store;
        mergeTranslations(s.code, store);
        EXPECT_EQ(store.getString(s.key), wxString::FromUTF8(s.text)) << s.code << " " << s.key;
        if (s.lackedKey) {
            EXPECT_EQ(store.getString(s.lackedKey), en.find(s.lackedKey)->second) << s.code << " " << s.lackedKey;
        }
    }
}

// The program's own messages: every language has each of them, shaped like English, and shows it.
TEST(LanguageTablesTest, ProgramTextsInEveryLanguage)
{
    // The English program texts define the key set that every language's program table must match.
    const StringMap english = fillProgramTexts("en");
    EXPECT_EQ(keysOf(english), kProgramKeys);
    // An unknown code must yield an empty table, not English texts.
    EXPECT_TRUE(fillProgramTexts("xx").empty());
    for (const Language& lang : kLanguages) {
        const StringMap table = fillProgramTexts(lang.code);
        EXPECT_EQ(keysOf(table), kProgramKeys) << lang.code;
        Preferences store;
        mergeTranslations(lang.code, store);
        for (const auto& [key, text] : table) {
            const wxString& en = english.find(key)->second;
            // A text equal to its English one counts as untranslated, so a copied English text
            // fails even though its shape matches.
            EXPECT_NE(text, en) << lang.code << " " << key << " is not translated";
            EXPECT_EQ(shapeOf(text), shapeOf(en)) << lang.code << " " << key;
            EXPECT_EQ(text.EndsWith(" "), en.EndsWith(" ")) << lang.code << " " << key;
            // After the full merge, the store must return the program text for each of these keys.
            EXPECT_EQ(store.getString(key), text) << lang.code << " " << key;
        }
    }
}

// German is the one language that no kLacked row names, so every reference key must be translated
// and must reach the merged store.
TEST(LanguageTablesTest, GermanTranslatesEveryKey)
{
    Preferences store;
    mergeTranslations("de", store);
    const StringMap de = fillGermanTexts();
    for (const std::string& k : englishKeys()) {
        const auto text = de.find(k);
        // ASSERT ends the test at the first missing key, before text->second is read.
        ASSERT_NE(text, de.end()) << k;
        EXPECT_EQ(store.getString(k), text->second) << k;
    }
}

}  // namespace
