#include "core/Preferences.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include <string>
#include <vector>

using velloro::test::TempDir;
using velloro::test::readFile;
using velloro::test::writeFile;

namespace {

struct Recorder : PreferenceObserver {
    std::vector<std::pair<wxString, int>> calls;
    void preferenceChanged(const wxString& key, int kind) override { calls.emplace_back(key, kind); }
};

wxFileName fileIn(const TempDir& dir, const char* name)
{
    return wxFileName(wxString::FromUTF8(dir.file(name)));
}

}  // namespace

TEST(PreferencesTest, DestroyedObserverLeavesEveryStore)
{
    Preferences first;
    Preferences second;
    Recorder stays;
    first.addObserver(&stays, "A", false);
    {
        Recorder gone;
        first.addObserver(&gone, "A", true);
        first.addObserver(&gone, "B", false);
        second.addObserver(&gone, "A", false);
        second.addObserver(&gone, "A", false);
        EXPECT_EQ(first.observerCount(), 3);
        EXPECT_EQ(second.observerCount(), 2);
    }
    EXPECT_EQ(first.observerCount(), 1);
    EXPECT_EQ(second.observerCount(), 0);
    first.setString("A", "x");
    second.setString("A", "x");
    EXPECT_EQ(stays.calls.size(), 1u);

    // A store destroyed first is simply no longer there to leave.
    auto* shortLived = new Preferences();
    shortLived->addObserver(&stays, "A", false);
    delete shortLived;
}

TEST(PreferencesTest, SettersNotifyOnlyOnChangeDefaultsAndRemoveAlways)
{
    Preferences p;
    Recorder r;
    p.addObserver(&r, "A", false);

    p.setString("A", "x");
    p.setString("A", "x");   // unchanged: silent
    p.setDefault("A", "x", false);  // defaults notify even when equal
    p.remove("A");
    p.remove("A");           // absent: still notifies
    p.setString("B", "y");   // other key: not this observer
    p.setLabel("A", "label");          // silent
    p.setLabelAndNotify("A", "label");  // kind 2

    const std::vector<std::pair<wxString, int>> expected = {{"A", 1}, {"A", 1}, {"A", 0}, {"A", 0}, {"A", 2}};
    EXPECT_EQ(r.calls, expected);

    p.setString("C", "");  // empty on absent key: created silently
    EXPECT_TRUE(p.has("C"));
    EXPECT_EQ(p.getString("missing"), "");
}

TEST(PreferencesTest, TypedReadsFollowDecimalRules)
{
    Preferences p;
    struct Case { const char* text; int asInt; bool asBool; };
    const Case cases[] = {
        {"1", 1, true}, {"01", 1, true}, {"2", 2, false}, {"true", 0, false}, {"", 0, false},
        {"12abc", 12, false}, {"  -7", -7, false}, {"abc", 0, false},
        {"99999999999999999999", 2147483647, false},
    };
    for (const Case& c : cases) {
        p.setString("K", c.text);
        EXPECT_EQ(p.getInt("K"), c.asInt) << c.text;
        EXPECT_EQ(p.getBool("K"), c.asBool) << c.text;
    }
    p.setLong("L", 1234567890L);
    EXPECT_EQ(p.getLong("L"), 1234567890L);
    p.setBool("B", true);
    EXPECT_EQ(p.getString("B"), "1");
    p.setCString("N", nullptr);
    EXPECT_EQ(p.getString("N"), "");
    EXPECT_EQ(Preferences::numberedKey("AUTOTEXT_", 0), "AUTOTEXT_0");
    EXPECT_EQ(Preferences::numberedKey("LAST_MEDIA_", 3), "LAST_MEDIA_3");
}

TEST(PreferencesTest, ResetsRestoreOnlyResettableDefaults)
{
    Preferences p;
    p.setDefaultLong("WINDOW_WIDTH", 1000, false);
    p.setDefaultLong("PLAYER_VOL", 100, true);
    p.setDefaultLong("PLAYER_VOL", 100, true);  // listed twice: harmless
    p.setDefault("LANGUAGE", "NONE", false);
    p.setString("WINDOW_WIDTH", "800");
    p.setString("PLAYER_VOL", "50");
    p.setString("LANGUAGE", "de");
    Recorder r;
    p.addObserver(&r, "PLAYER_VOL", false);

    p.resetAllToDefaults();
    EXPECT_EQ(p.getString("WINDOW_WIDTH"), "800");
    EXPECT_EQ(p.getString("LANGUAGE"), "de");
    EXPECT_EQ(p.getString("PLAYER_VOL"), "100");
    EXPECT_EQ(r.calls.size(), 1u);  // the second visit finds nothing to change

    p.remove("PLAYER_VOL");
    p.resetAllToDefaults();
    EXPECT_EQ(p.getString("PLAYER_VOL"), "100");

    p.setString("NO_DEFAULT", "v");
    p.resetToDefault("NO_DEFAULT");
    EXPECT_EQ(p.getString("NO_DEFAULT"), "");
}

TEST(PreferencesTest, ObserverOrderAndRemoval)
{
    Preferences p;
    std::vector<int> order;
    struct Tagged : PreferenceObserver {
        std::vector<int>* out; int tag;
        Tagged(std::vector<int>* o, int t) : out(o), tag(t) {}
        void preferenceChanged(const wxString&, int) override { out->push_back(tag); }
    } one(&order, 1), two(&order, 2), three(&order, 3);
    p.addObserver(&one, "K", false);
    p.addObserver(&two, "K", true);   // before one
    p.addObserver(&three, "K", false);
    p.addObserver(&three, "K", false);  // twice: called twice
    p.setString("K", "a");
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 3}));

    order.clear();
    p.removeObserverForKey(&three, "K");  // one registration only
    p.setString("K", "b");
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));

    order.clear();
    p.removeObserver(&two);
    p.removeObserver(&three);
    p.setString("K", "c");
    EXPECT_EQ(order, (std::vector<int>{1}));
}

// An observer that removes itself, or the next one, while it is being notified: no deadlock, the
// following observer still hears the change, and a removed observer is not called afterwards.
TEST(PreferencesTest, ObserversMayChangeRegistrationsDuringNotification)
{
    Preferences p;
    struct SelfRemover : PreferenceObserver {
        Preferences* store; int calls = 0;
        void preferenceChanged(const wxString&, int) override { ++calls; store->removeObserver(this); }
    } self;
    self.store = &p;
    Recorder next;
    struct Remover : PreferenceObserver {
        Preferences* store; PreferenceObserver* victim; int calls = 0;
        void preferenceChanged(const wxString& key, int) override
        {
            ++calls;
            store->removeObserverForKey(victim, key);
            store->addObserver(this, "OTHER", false);
        }
    } remover;
    Recorder victim;
    remover.store = &p;
    remover.victim = &victim;

    p.addObserver(&self, "K", false);
    p.addObserver(&next, "K", false);
    p.addObserver(&remover, "K", false);
    p.addObserver(&victim, "K", false);

    p.setString("K", "1");
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(next.calls.size(), 1u);
    EXPECT_EQ(remover.calls, 1);
    EXPECT_TRUE(victim.calls.empty());

    p.setString("K", "2");
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(next.calls.size(), 2u);
}

// Nested notification: an observer that sets another value from inside its call.
TEST(PreferencesTest, ObserverMaySetValuesInsideNotification)
{
    Preferences p;
    struct Chain : PreferenceObserver {
        Preferences* store;
        void preferenceChanged(const wxString& key, int) override
        {
            if (key == "A")
                store->setString("B", store->getString("A") + "!");
        }
    } chain;
    chain.store = &p;
    Recorder r;
    p.addObserver(&chain, "A", false);
    p.addObserver(&r, "B", false);
    p.setString("A", "x");
    EXPECT_EQ(p.getString("B"), "x!");
    EXPECT_EQ(r.calls.size(), 1u);
}

TEST(PreferencesTest, LoadParsesLinesAsStored)
{
    TempDir dir;
    const wxFileName f = fileIn(dir, "prefs.pref");
    // LF, CR and CRLF line ends; a value holding "="; a line without "="; lines with an empty key;
    // a repeated key; a last line without terminator.
    ASSERT_TRUE(writeFile(dir.file("prefs.pref"),
                          "A=b=c\n=skipped\r\n\rNOVALUE\rDUP=1\r\nDUP=2\r\nU=\xC3\xA4\xE2\x89\xA0\nLAST=end"));
    Preferences p(f);
    p.setDefault("KEEP", "default", false);
    Recorder r;
    p.addObserver(&r, "A", false);
    EXPECT_EQ(p.load(), Preferences::LoadResult::Loaded);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(p.getString("A"), "b=c");
    EXPECT_TRUE(p.has("NOVALUE"));
    EXPECT_EQ(p.getString("NOVALUE"), "");
    EXPECT_FALSE(p.has(""));
    EXPECT_EQ(p.getString("DUP"), "2");
    EXPECT_EQ(p.getString("U"), wxString::FromUTF8("\xC3\xA4\xE2\x89\xA0"));
    EXPECT_EQ(p.getString("LAST"), "end");
    EXPECT_EQ(p.getString("KEEP"), "default");

    Preferences missing(fileIn(dir, "none.pref"));
    EXPECT_EQ(missing.load(), Preferences::LoadResult::Missing);
}

TEST(PreferencesTest, LoadHonoursByteOrderMarks)
{
    TempDir dir;
    struct Case { const char* name; std::string bytes; };
    const std::string utf16le("\xFF\xFE" "K\0=\0\xE4\0", 8);
    const std::string utf16be("\xFE\xFF" "\0K\0=\0\xE4", 8);
    const std::string utf8bom("\xEF\xBB\xBFK=\xC3\xA4");
    const std::string utf32le("\xFF\xFE\0\0K\0\0\0=\0\0\0\xE4\0\0\0", 16);
    for (const auto& c : {Case{"le", utf16le}, Case{"be", utf16be}, Case{"u8", utf8bom}, Case{"u32", utf32le}}) {
        ASSERT_TRUE(writeFile(dir.file(c.name), c.bytes));
        Preferences p(fileIn(dir, c.name));
        EXPECT_EQ(p.load(), Preferences::LoadResult::Loaded) << c.name;
        EXPECT_EQ(p.getString("K"), wxString(wchar_t(0xE4))) << c.name;
    }
}

TEST(PreferencesTest, SaveWritesSortedCrlfUtf8OwnerOnly)
{
    TempDir dir;
    const wxFileName f = fileIn(dir, "prefs.pref");
    Preferences p(f);
    p.setString("B", "2");
    p.setString("A_B", "x");
    p.setString("A", "1");
    p.setString("STATIC_PAGE_WITH_KEY ", "351");
    p.setString("E", wxString::FromUTF8("\xC3\xA4"));
    p.setLabel("B", "not written");
    ASSERT_TRUE(p.save());
    EXPECT_EQ(readFile(dir.file("prefs.pref")),
              "A=1\r\nA_B=x\r\nB=2\r\nE=\xC3\xA4\r\nSTATIC_PAGE_WITH_KEY =351\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("prefs.pref").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Preferences back(f);
    back.load();
    EXPECT_EQ(back.getString("STATIC_PAGE_WITH_KEY "), "351");
    EXPECT_FALSE(back.has("STATIC_PAGE_WITH_KEY"));

    Preferences empty(fileIn(dir, "empty.pref"));
    ASSERT_TRUE(empty.save());
    EXPECT_EQ(readFile(dir.file("empty.pref")), "");
}

TEST(PreferencesTest, SortsByUtf16CodeUnits)
{
    TempDir dir;
    Preferences p(fileIn(dir, "s.pref"));
    // U+1F600 is a surrogate pair in UTF-16 (D83D...) and so sorts before U+FF01.
    p.setString(wxString(wchar_t(0xFF01)), "a");
    p.setString(wxString(wchar_t(0x1F600)), "b");
    ASSERT_TRUE(p.save());
    EXPECT_EQ(readFile(dir.file("s.pref")), "\xF0\x9F\x98\x80=b\r\n\xEF\xBC\x81=a\r\n");
}

// Whatever a value holds, the file stays valid UTF-8 and every setting comes back at the next start.
TEST(PreferencesTest, ValuesUtf8CannotEncodeKeepTheFileReadable)
{
    TempDir dir;
    const wxFileName f = fileIn(dir, "prefs.pref");
    const struct {
        const char* key;
        std::wstring value;
        const char* stored;  // UTF-8 of what comes back
    } cases[] = {
        {"LONE_HIGH", std::wstring(L"a") + wchar_t(0xD800) + L"b", "a\xEF\xBF\xBD" "b"},
        {"LONE_LOW", std::wstring(1, wchar_t(0xDC01)), "\xEF\xBF\xBD"},
        {"PAIR", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xF0\x9F\x98\x80"},
        {"HIGH_AT_END", std::wstring(L"x") + wchar_t(0xDBFF), "x\xEF\xBF\xBD"},
    };
    Preferences p(f);
    p.setString("OTHER", "kept");
    for (const auto& c : cases)
        p.setString(c.key, wxString(c.value));
    ASSERT_TRUE(p.save());

    Preferences back(f);
    ASSERT_EQ(back.load(), Preferences::LoadResult::Loaded);
    EXPECT_EQ(back.getString("OTHER"), "kept");
    for (const auto& c : cases)
        EXPECT_EQ(back.getString(c.key).utf8_string(), std::string(c.stored)) << c.key;
}

// A value with line breaks or backslashes survives save and load and injects no key; values without
// them are stored byte for byte.
TEST(PreferencesTest, LineBreaksInValuesAreEscaped)
{
    TempDir dir;
    const wxFileName f = fileIn(dir, "prefs.pref");
    Preferences p(f);
    const wxString tricky = "line1\r\nINJECTED=1\nback\\slash\\n\rend";
    p.setString("TRICKY", tricky);
    p.setString("PLAIN", "C:/dir a=b");
    ASSERT_TRUE(p.save());
    const std::string bytes = readFile(dir.file("prefs.pref"));
    EXPECT_EQ(bytes, "PLAIN=C:/dir a=b\r\nTRICKY=line1\\r\\nINJECTED=1\\nback\\\\slash\\\\n\\rend\r\n");

    Preferences back(f);
    back.load();
    EXPECT_EQ(back.getString("TRICKY"), tricky);
    EXPECT_FALSE(back.has("INJECTED"));
    EXPECT_EQ(back.getString("PLAIN"), "C:/dir a=b");
    // An unknown escape stands for itself.
    EXPECT_EQ(Preferences::unescapeValue("a\\tb\\"), "a\\tb\\");
}

// An undecodable file is kept aside, never read half and never overwritten by the next save.
TEST(PreferencesTest, UndecodableFileIsKeptAside)
{
    TempDir dir;
    const wxFileName f = fileIn(dir, "prefs.pref");
    const std::string broken = "WINDOW_WIDTH=1200\r\nNAME=\xFF\xFE\xFF\x80\r\n";
    ASSERT_TRUE(writeFile(dir.file("prefs.pref"), broken));
    Preferences p(f);
    p.setDefaultLong("WINDOW_WIDTH", 1000, false);
    EXPECT_EQ(p.load(), Preferences::LoadResult::KeptAside);
    EXPECT_EQ(p.getString("WINDOW_WIDTH"), "1000");
    EXPECT_EQ(p.keptAsidePath(), wxString::FromUTF8(dir.file("prefs.pref.bad")));
    EXPECT_EQ(readFile(dir.file("prefs.pref.bad")), broken);

    ASSERT_TRUE(p.save());
    EXPECT_EQ(readFile(dir.file("prefs.pref")), "WINDOW_WIDTH=1000\r\n");
    EXPECT_EQ(readFile(dir.file("prefs.pref.bad")), broken);

    // A second bad file does not overwrite the first one kept aside.
    ASSERT_TRUE(writeFile(dir.file("prefs.pref"), "\xC0\xAF"));  // overlong form
    Preferences again(f);
    EXPECT_EQ(again.load(), Preferences::LoadResult::KeptAside);
    EXPECT_EQ(readFile(dir.file("prefs.pref.bad")), broken);
    EXPECT_EQ(readFile(dir.file("prefs.pref.bad.1")), "\xC0\xAF");
}

// A write that fails half-way (here: the file-size limit) leaves the old file as it was and no
// temporary file behind.
TEST(PreferencesTest, FailedSaveLeavesOldFile)
{
    TempDir dir;
    const wxFileName f = fileIn(dir, "prefs.pref");
    ASSERT_TRUE(writeFile(dir.file("prefs.pref"), "OLD=1\r\n"));
    Preferences p(f);
    for (int i = 0; i < 200; ++i)
        p.setString(Preferences::numberedKey("KEY_", i), "some value");

    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = p.save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(dir.file("prefs.pref")), "OLD=1\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);

    Preferences nowhere(fileIn(dir, "missing-folder/prefs.pref"));
    nowhere.setString("A", "1");
    EXPECT_FALSE(nowhere.save());
}

TEST(PreferencesTest, PutAllAndSearches)
{
    Preferences p;
    StringMap table;
    table["OK"] = "OK";
    table["YES"] = "Yes";
    p.setString("YES", "old");
    Recorder r;
    p.addObserver(&r, "YES", false);
    p.putAll(table);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(p.getString("YES"), "Yes");
    EXPECT_EQ(p.getString("ok"), "");
    EXPECT_EQ(p.findKeyByValue("Yes"), "YES");
    EXPECT_EQ(p.findKeyByValue("nothing"), "");
    p.setLabel("YES", "label");
    EXPECT_EQ(p.findKeyByLabel("label"), "YES");
    EXPECT_TRUE(p.hasLabel("YES"));
    p.remove("YES");
    EXPECT_FALSE(p.hasLabel("YES"));
}

// A batch changes the values at once and notifies once at its end: each key and kind once, in the order
// of the first change, as one round; nested batches deliver with the outermost; what observers write
// while they hear of the batch notifies at once, inside the same round.
TEST(PreferencesTest, BatchNotifiesOnceAtItsEndAsOneRound)
{
    Preferences p;
    Recorder r;
    for (const char* key : {"A", "B", "C"})
        p.addObserver(&r, key, false);
    struct Echo : PreferenceObserver {
        Preferences* store = nullptr;
        wxString seenB;
        void preferenceChanged(const wxString& key, int) override
        {
            if (key == "B") {
                seenB = store->getString("A");  // the whole batch is written before anyone hears of it
                store->setString("C", "from echo");
            }
        }
    } echo;
    echo.store = &p;
    p.addObserver(&echo, "B", false);

    const unsigned long before = p.notificationRounds();
    {
        Preferences::Batch batch(p);
        p.setString("B", "1");
        p.setString("A", "1");
        {
            Preferences::Batch inner(p);
            p.setString("B", "2");
            p.setDefault("A", "0", false);
            p.setLabelAndNotify("A", "label");
        }
        EXPECT_TRUE(r.calls.empty()) << "an inner batch delivers nothing";
        EXPECT_EQ(p.getString("B"), "2") << "reads inside a batch see the new values";
        p.remove("Z");
    }
    const std::vector<std::pair<wxString, int>> expected = {{"B", 1}, {"C", 1}, {"A", 1}, {"A", 2}};
    EXPECT_EQ(r.calls, expected);
    EXPECT_EQ(echo.seenB, "0");
    EXPECT_EQ(p.getString("C"), "from echo");
    EXPECT_EQ(p.notificationRounds(), before + 1);

    // Outside a batch every write is a round of its own; an empty batch is none.
    p.setString("A", "x");
    p.setString("A", "y");
    { Preferences::Batch nothing(p); }
    EXPECT_EQ(p.notificationRounds(), before + 3);
}
