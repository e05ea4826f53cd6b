/*
 * Tests RecentFilesList, which keeps up to four paths, newest first, and reads and writes them as
 * values under a prefix plus a number. It does this through reader, writer and remover callbacks.
 * FakeStore builds those callbacks on one std::map so that whole store contents can be compared.
 * The callbacks capture this, so the store must outlive them.
 */
#include <gtest/gtest.h>

#include <map>

#include "widgets/dialogs/RecentFilesList.h"

namespace {

// A store as the menu sees it: keys to values, absent keys read as empty text.
struct FakeStore {
    std::map<wxString, wxString> values;
    RecentFilesList::Reader reader()
    {
        return [this](const wxString& k) {
            auto it = values.find(k);
            // Absent keys read as empty text, which load skips like an empty value.
            return it == values.end() ? wxString() : it->second;
        };
    }
    RecentFilesList::Writer writer()
    {
        return [this](const wxString& k, const wxString& v) { values[k] = v; };
    }
    RecentFilesList::Remover remover()
    {
        return [this](const wxString& k) { values.erase(k); };
    }
};

std::vector<wxString> list(std::initializer_list<const char*> items)
{
    std::vector<wxString> v;
    for (const char* s : items)
        v.emplace_back(s);
    return v;
}

TEST(RecentFilesListTest, AddMovesToFrontKeepsFourAndIsCaseSensitive)
{
    RecentFilesList l("LAST_MEDIA_");
    for (const char* p : {"/a", "/b", "/c", "/d", "/e"})
        l.add(p);
    EXPECT_EQ(l.files(), list({"/e", "/d", "/c", "/b"}));
    l.add("/c");
    // Re-adding an existing path moves it to the front without a duplicate. "/C" differs from "/c"
    // in case, so it counts as new and pushes "/b" out.
    EXPECT_EQ(l.files(), list({"/c", "/e", "/d", "/b"}));
    l.add("/C");
    EXPECT_EQ(l.files(), list({"/C", "/c", "/e", "/d"}));
    EXPECT_EQ(l.key(3), "LAST_MEDIA_3");
}

TEST(RecentFilesListTest, LoadSkipsEmptyAndRepeatedValuesAndWritesNothing)
{
    FakeStore store;
    store.values = {{"LAST_MEDIA_1", "a"}, {"LAST_MEDIA_2", ""}, {"LAST_MEDIA_3", "b"}, {"LAST_MEDIA_4", "a"}};
    const auto before = store.values;
    RecentFilesList l("LAST_MEDIA_");
    l.load(store.reader());
    EXPECT_EQ(l.files(), list({"a", "b"}));
    EXPECT_EQ(store.values, before);
}

TEST(RecentFilesListTest, SaveRemovesKeysPastTheListSoNothingComesBackAfterRestart)
{
    FakeStore store;
    store.values = {{"LAST_MEDIA_1", "a"}, {"LAST_MEDIA_2", "b"}, {"LAST_MEDIA_3", "a"}, {"LAST_MEDIA_4", "c"},
                    {"OTHER", "x"}};
    RecentFilesList l("LAST_MEDIA_");
    l.load(store.reader());
    ASSERT_EQ(l.files(), list({"a", "b", "c"}));
    l.add("b");
    // "b" moves to the front, so keys 1 to 3 get b, a and c. Key 4, now past the list, is removed,
    // and OTHER, outside the prefix, is left alone.
    l.save(store.writer(), store.remover());
    EXPECT_EQ(store.values, (std::map<wxString, wxString>{
                                {"LAST_MEDIA_1", "b"}, {"LAST_MEDIA_2", "a"}, {"LAST_MEDIA_3", "c"}, {"OTHER", "x"}}));

    // "Restart": a fresh list from the same store.
    RecentFilesList again("LAST_MEDIA_");
    again.load(store.reader());
    EXPECT_EQ(again.files(), list({"b", "a", "c"}));
}

TEST(RecentFilesListTest, ReplaceFirst)
{
    RecentFilesList l("P");
    EXPECT_FALSE(l.replaceFirst("p"));
    EXPECT_TRUE(l.empty());
    l.add("b");
    l.add("a");
    // replaceFirst returns false on an empty list and adds nothing. Otherwise the first entry
    // becomes the new value and any other copies of it go, as {a, p} becoming {p} shows.
    EXPECT_TRUE(l.replaceFirst("p"));
    EXPECT_EQ(l.files(), list({"p", "b"}));
    l.clear();
    l.add("p");
    l.add("a");
    l.replaceFirst("p");
    EXPECT_EQ(l.files(), list({"p"}));
    l.add("a");
    EXPECT_TRUE(l.replaceFirst(""));  // no empty entry: the first one just goes
    EXPECT_EQ(l.files(), list({"p"}));
}

}  // namespace
