// The transcript-to-recording association store and its JSON file.
#include "player/MediaAssoc.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <sys/stat.h>

using velloro::test::readFile;
using velloro::test::TempDir;
using velloro::test::writeFile;

namespace {

// Every test keeps the store in the same file name inside its own temporary folder, so readFile
// and writeFile can reach the file beside the store.
wxString path(const TempDir& dir)
{
    return wxString::FromUTF8(dir.file("transcript-media.assoc"));
}

// Collects the keys in the store's own order, so one assertion can compare the whole order.
std::vector<wxString> transcripts(const MediaAssoc& store)
{
    std::vector<wxString> out;
    for (const MediaAssoc::Entry& e : store.entries())
        out.push_back(e.transcript);
    return out;
}

TEST(MediaAssocTest, SetKeepsOneEntryPerTranscriptMostRecentFirst)
{
    TempDir dir;
    MediaAssoc store(path(dir));
    store.set("/t/a.rtf", "/m/a.mp3", 1000);
    store.set("/t/b.rtf", "/m/b.mp3", 2000);
    // Setting an existing key replaces its media and position and moves it to the front, so the
    // count stays at two.
    store.set("/t/a.rtf", "/m/a2.wav", 3000);
    ASSERT_EQ((std::vector<wxString>{"/t/a.rtf", "/t/b.rtf"}), transcripts(store));
    const MediaAssoc::Entry a = store.get("/t/a.rtf");
    EXPECT_EQ("/m/a2.wav", a.media);
    EXPECT_EQ(3000, a.position);
    // Keys are exact: a path differing in letter case is another transcript.
    store.set("/t/A.rtf", "", 0);
    EXPECT_EQ(3u, store.entries().size());
    // A missing key yields an entry with position -1 and empty strings; -1 is what tells it apart
    // from a stored entry.
    const MediaAssoc::Entry none = store.get("/t/c.rtf");
    EXPECT_EQ(-1, none.position);
    EXPECT_TRUE(none.media.empty());
    EXPECT_TRUE(none.transcript.empty());
}

TEST(MediaAssocTest, SetNeverKeepsMoreThanFiveHundred)
{
    TempDir dir;
    MediaAssoc store(path(dir));
    // Positions run 0 to 500, so the 501st set pushes out /t/0.rtf, the first one set; /t/1.rtf
    // becomes the oldest.
    for (int i = 0; i < 501; ++i)
        store.set(wxString::Format("/t/%d.rtf", i), "/m/x.mp3", i);
    EXPECT_EQ(500u, store.entries().size());
    EXPECT_EQ("/t/500.rtf", store.entries().front().transcript);
    EXPECT_EQ("/t/1.rtf", store.entries().back().transcript) << "the oldest entry is the one dropped";
    EXPECT_EQ(-1, store.get("/t/0.rtf").position);
}

TEST(MediaAssocTest, SavesTheJsonShapeAndLoadsItBackInOrder)
{
    TempDir dir;
    MediaAssoc store(path(dir));
    store.set("C:\\old\\t.rtf", "C:\\old\\m.mp3", 5);
    store.set(wxString::FromUTF8("/home/é/Интервью \"1\".rtf"), wxString::FromUTF8("/home/é/录音.mp3"), 61000);
    // Set last, so it comes first in the saved array, which is written newest first.
    store.set("/t/declined.rtf", "", 0);
    ASSERT_TRUE(store.save());

    const std::string text = readFile(dir.file("transcript-media.assoc"));
    // One line, the library's default separators, UTF-8 as it stands, backslashes and quotes escaped.
    EXPECT_EQ(std::string::npos, text.find('\n'));
    EXPECT_EQ(0u, text.find("[{\"transcript\": \"/t/declined.rtf\", \"media\": \"\", \"position\": 0}, {"));
    EXPECT_NE(std::string::npos, text.find("\"C:\\\\old\\\\t.rtf\""));
    // The Cyrillic name appears as raw UTF-8, with only its quotes escaped.
    EXPECT_NE(std::string::npos, text.find("Интервью \\\"1\\\".rtf"));
    EXPECT_NE(std::string::npos, text.find("\"position\": 61000"));

    MediaAssoc again(path(dir));
    ASSERT_TRUE(again.load());
    // Loading keeps the file's order, so the newest entry is again first.
    EXPECT_EQ(transcripts(store), transcripts(again));
    const MediaAssoc::Entry e = again.get(wxString::FromUTF8("/home/é/Интервью \"1\".rtf"));
    EXPECT_EQ(wxString::FromUTF8("/home/é/录音.mp3"), e.media);
    EXPECT_EQ(61000, e.position);
}

TEST(MediaAssocTest, SavedFileIsPrivateAndReplacesTheOldOneWhole)
{
    TempDir dir;
    // A file that already exists makes save replace it rather than create it.
    ASSERT_TRUE(writeFile(dir.file("transcript-media.assoc"), "[]"));
    MediaAssoc store(path(dir));
    store.set("/t/a.rtf", "/m/a.mp3", 1);
    ASSERT_TRUE(store.save());
    struct stat st {};
    ASSERT_EQ(0, ::stat(dir.file("transcript-media.assoc").c_str(), &st));
    // Only the owner's read and write bits are set.
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    // Only one directory entry remains, so whatever save wrote on the way is gone.
    EXPECT_EQ(1, files);
}

TEST(MediaAssocTest, AFailedSaveReportsFalseAndLeavesWhatWasThere)
{
    // The target's folder does not exist.
    TempDir dir;
    // The parent folder is missing, so nothing can be written and save must return false.
    MediaAssoc missingFolder(wxString::FromUTF8(dir.file("gone/transcript-media.assoc")));
    missingFolder.set("/t/new.rtf", "/m/new.mp3", 1);
    EXPECT_FALSE(missingFolder.save());

    // The target cannot be replaced (a folder stands in its place): it stays as it was.
    std::filesystem::create_directory(dir.file("transcript-media.assoc"));
    ASSERT_TRUE(writeFile(dir.file("transcript-media.assoc/inside"), "keep"));
    MediaAssoc blocked(path(dir));
    blocked.set("/t/new.rtf", "/m/new.mp3", 1);
    EXPECT_FALSE(blocked.save());
    // The folder in the target's place and its contents are untouched.
    EXPECT_EQ("keep", readFile(dir.file("transcript-media.assoc/inside")));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(1, files) << "no temporary file is left behind";
}

TEST(MediaAssocTest, SixHundredEntriesLoadWholeAndTheNextSetKeepsTheCount)
{
    TempDir dir;
    // The file is built with jansson directly, because set alone could never go past the cap.
    json_t* root = json_array();
    for (int i = 0; i < 600; ++i) {
        json_t* o = json_object();
        json_object_set_new(o, "transcript", json_string(wxString::Format("/t/%d.rtf", i).utf8_str()));
        json_object_set_new(o, "media", json_string("/m/x.mp3"));
        json_object_set_new(o, "position", json_integer(i));
        json_array_append_new(root, o);
    }
    char* text = json_dumps(root, 0);
    json_decref(root);
    ASSERT_TRUE(writeFile(dir.file("transcript-media.assoc"), text));
    free(text);

    MediaAssoc store(path(dir));
    ASSERT_TRUE(store.load());
    // Loading does not trim to the cap: all 600 entries stay, in file order.
    ASSERT_EQ(600u, store.entries().size());
    EXPECT_EQ("/t/0.rtf", store.entries().front().transcript);
    EXPECT_EQ(599, store.get("/t/599.rtf").position);
    // A set over the cap drops only the oldest entry, /t/599.rtf, and does not cut the list back
    // to 500.
    store.set("/t/new.rtf", "/m/new.mp3", 1);
    EXPECT_EQ(600u, store.entries().size());
    EXPECT_EQ("/t/598.rtf", store.entries().back().transcript);
}

TEST(MediaAssocTest, MalformedElementsAreSkipped)
{
    TempDir dir;
    // Elements that are not objects, or whose transcript or media is missing or not a string, are
    // dropped. A missing, text or fractional position becomes 0; extra keys are ignored.
    const std::string text = R"([
        5, "text", null, [],
        {"transcript": "/t/no-media.rtf", "position": 3},
        {"media": "/m/no-transcript.mp3", "position": 3},
        {"transcript": 17, "media": "/m/x.mp3", "position": 1},
        {"transcript": "/t/media-number.rtf", "media": 42, "position": 1},
        {"transcript": "/t/media-null.rtf", "media": null},
        {"transcript": "/t/no-position.rtf", "media": ""},
        {"transcript": "/t/text-position.rtf", "media": "/m/a.mp3", "position": "12"},
        {"transcript": "/t/real-position.rtf", "media": "/m/a.mp3", "position": 1.5},
        {"transcript": "/t/huge-position.rtf", "media": "/m/a.mp3", "position": 99999999999},
        {"transcript": "/t/ok.rtf", "media": "/m/ok.mp3", "position": 42, "extra": true}
    ])";
    ASSERT_TRUE(writeFile(dir.file("transcript-media.assoc"), text));
    MediaAssoc store(path(dir));
    ASSERT_TRUE(store.load());
    EXPECT_EQ((std::vector<wxString>{"/t/no-position.rtf", "/t/text-position.rtf", "/t/real-position.rtf",
                                     "/t/huge-position.rtf", "/t/ok.rtf"}),
              transcripts(store));
    EXPECT_EQ(0, store.get("/t/no-position.rtf").position);
    EXPECT_EQ(0, store.get("/t/text-position.rtf").position);
    EXPECT_EQ(0, store.get("/t/real-position.rtf").position);
    // 99999999999 does not fit in an int, so it is clamped to INT_MAX.
    EXPECT_EQ(INT_MAX, store.get("/t/huge-position.rtf").position);
    EXPECT_EQ(42, store.get("/t/ok.rtf").position);
}

TEST(MediaAssocTest, UnreadableFilesYieldFalseAndAreKeptAside)
{
    struct Case {
        const char* name;
        const char* content;
    };
    // An empty file, a top-level object instead of an array, truncated JSON and invalid UTF-8 each
    // count as unreadable.
    for (const Case& c : {Case{"empty", ""}, Case{"object", "{\"transcript\": \"/t/a.rtf\", \"media\": \"\"}"},
                          Case{"broken", "[{\"transcript\": \"/t/a.rtf\""}, Case{"not utf-8", "[\"\xff\xfe\"]"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(writeFile(dir.file("transcript-media.assoc"), c.content));
        MediaAssoc store(path(dir));
        // The entry set before load shows that a failed load leaves the list in memory alone.
        store.set("/t/kept.rtf", "/m/kept.mp3", 1);
        EXPECT_FALSE(store.load());
        EXPECT_EQ(1u, store.entries().size()) << "the list stays as it was";
        // The unreadable file is renamed with a .bad suffix and its bytes are unchanged, so the
        // next save does not overwrite it.
        EXPECT_EQ(c.content, readFile(dir.file("transcript-media.assoc.bad")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("transcript-media.assoc")));
    }
}

TEST(MediaAssocTest, AMissingFileYieldsFalseAndAnEmptyList)
{
    TempDir dir;
    MediaAssoc store(path(dir));
    // A file that is absent is not unreadable: load returns false, but nothing is moved aside.
    EXPECT_FALSE(store.load());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("transcript-media.assoc.bad")));
}

}  // namespace
