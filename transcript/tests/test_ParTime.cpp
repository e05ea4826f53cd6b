// The paragraph-time estimator: the analysis of transcript texts, the readers of the table, and the
// background worker.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/ParTimeManager.h"
#include "transcript/SpeakerRegistry.h"
#include "testsupport/TestSupport.h"

namespace {

using Table = ParTimeManager::Table;
using Entries = std::vector<std::pair<int, int>>;

Table build(const std::string& text, int length, std::vector<std::string> speakers = {}, int offset = 0,
            const std::string& tmpl = "#HH:MM:SS-m#")
{
    ParTimeManager::Input in;
    in.text = text;
    in.mediaLength = length;
    in.tmpl = tmpl;
    in.offset = offset;
    in.speakerNames = std::move(speakers);
    Table t;
    EXPECT_TRUE(ParTimeManager::buildTable(in, t));
    return t;
}

void expectSegment(const ParTimeManager::Segment& s, const Entries& words, double msPerWord)
{
    EXPECT_EQ(s.words, words);
    EXPECT_DOUBLE_EQ(s.msPerWord, msPerWord);
    EXPECT_EQ(s.offset, 0);
}

bool sameTable(const Table& a, const Table& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].number != b[i].number || a[i].start != b[i].start || a[i].segments.size() != b[i].segments.size())
            return false;
        for (size_t k = 0; k < a[i].segments.size(); ++k)
            if (a[i].segments[k].words != b[i].segments[k].words ||
                a[i].segments[k].msPerWord != b[i].segments[k].msPerWord)
                return false;
    }
    return true;
}

// ---- the analysis ---------------------------------------------------------------------------------------

TEST(ParTimeAnalysis, WordsOfOneLine)
{
    Table t = build("Hello world", 10000);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].number, 1);
    EXPECT_EQ(t[0].start, 0);
    ASSERT_EQ(t[0].segments.size(), 1u);
    expectSegment(t[0].segments[0], {{0, 5}, {5, 6}}, 5000.0);
    EXPECT_EQ(t[0].duration(), 10000);

    t = build("Hello world", -1);
    ASSERT_EQ(t.size(), 1u);
    expectSegment(t[0].segments[0], {{0, 5}, {5, 6}}, 370.3);
    EXPECT_EQ(t[0].duration(), 740);

    EXPECT_TRUE(build("", 1000).empty());
}

TEST(ParTimeAnalysis, StampsCutTheTextIntoIntervals)
{
    // The text before the first stamp is empty: the line starts at the stamp's time.
    Table t = build("#00:00:10-0# a b", 20000);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].start, 10000);
    ASSERT_EQ(t[0].segments.size(), 1u);
    expectSegment(t[0].segments[0], {{12, 2}, {14, 2}}, 5000.0);

    // A line cut by a stamp keeps one record; the blank before the stamp is not counted.
    t = build("a b #00:00:10-0# c d e", 40000);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].start, 0);
    ASSERT_EQ(t[0].segments.size(), 2u);
    expectSegment(t[0].segments[0], {{0, 1}, {1, 2}}, 5000.0);
    expectSegment(t[0].segments[1], {{15, 2}, {17, 2}, {19, 2}}, 10000.0);
    EXPECT_EQ(t[0].duration(), 40000);

    // A first stamp equal to the start time is merged into the first interval.
    t = build("#00:00:00-0# a #00:00:05-0# b", 10000);
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(t[0].segments.size(), 2u);
    expectSegment(t[0].segments[0], {{12, 2}}, 5000.0);
    expectSegment(t[0].segments[1], {{26, 2}}, 5000.0);
}

TEST(ParTimeAnalysis, StampsOutOfOrder)
{
    // 10 s, 30 s, 20 s, 40 s: intervals 0-10, 10-20 (with the text of the 30 s stamp), 20-40, 40-60.
    Table t = build("a #00:00:10-0# b #00:00:30-0# c #00:00:20-0# d #00:00:40-0# e", 60000);
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(t[0].segments.size(), 4u);
    expectSegment(t[0].segments[0], {{0, 1}}, 10000.0);
    expectSegment(t[0].segments[1], {{13, 2}, {28, 2}}, 5000.0);
    expectSegment(t[0].segments[2], {{42, 2}}, 20000.0);
    expectSegment(t[0].segments[3], {{56, 2}}, 20000.0);

    // 10 s then 5 s: the first interval runs to the 5 s stamp and holds the text of the 10 s stamp.
    t = build("a #00:00:10-0# b #00:00:05-0# c", 20000);
    ASSERT_EQ(t[0].segments.size(), 2u);
    expectSegment(t[0].segments[0], {{0, 1}, {14, 2}}, 2500.0);
    expectSegment(t[0].segments[1], {{28, 2}}, 15000.0);

    // 10 s, 20 s, 5 s: the interval from 20 s back to 5 s has a negative time, its word takes 0 ms.
    t = build("a #00:00:10-0# b #00:00:20-0# c #00:00:05-0# d", 30000);
    ASSERT_EQ(t[0].segments.size(), 4u);
    EXPECT_DOUBLE_EQ(t[0].segments[2].msPerWord, 0.0);
    EXPECT_DOUBLE_EQ(t[0].segments[3].msPerWord, 25000.0);
}

TEST(ParTimeAnalysis, LinesAndRecords)
{
    // CR LF line ends and empty lines make no records.
    Table t = build("A\r\n\r\nB", 1000);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].number, 1);
    EXPECT_EQ(t[1].number, 2);

    // A line of blanks or of a stamp alone has a record without segments.
    t = build("a\n   \n#00:00:05-0#\nb", 10000);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_TRUE(t[1].segments.empty());
    EXPECT_TRUE(t[2].segments.empty());
    EXPECT_EQ(t[2].start, 5000);
    EXPECT_EQ(t[3].start, 5000);
    expectSegment(t[3].segments[0], {{0, 1}}, 5000.0);

    // Positions count characters, not bytes.
    t = build("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 x", 3000);
    expectSegment(t[0].segments[0], {{0, 3}, {3, 2}, {5, 2}}, 1000.0);
}

TEST(ParTimeAnalysis, PauseMarks)
{
    Table t = build("a (...) b", 10000);
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(t[0].segments.size(), 3u);
    expectSegment(t[0].segments[0], {{0, 1}}, 7000.0 / 3);
    expectSegment(t[0].segments[1], {{1, 3}}, 3000.0);
    expectSegment(t[0].segments[2], {{7, 2}}, 7000.0 / 3);
    EXPECT_EQ(t[0].duration(), 7666);

    // Three words and three pauses count six entries; the two timed pauses take 3000 ms first, and the
    // pause of 0 s takes the word rate.
    t = build("a (2s) b (.) c (0s)", 10000);
    ASSERT_EQ(t[0].segments.size(), 6u);
    const double rate = (10000.0 - 3000.0) / 6;
    EXPECT_DOUBLE_EQ(t[0].segments[0].msPerWord, rate);
    EXPECT_DOUBLE_EQ(t[0].segments[1].msPerWord, 2000.0);
    EXPECT_DOUBLE_EQ(t[0].segments[3].msPerWord, 1000.0);
    EXPECT_DOUBLE_EQ(t[0].segments[5].msPerWord, rate);
    expectSegment(t[0].segments[5], {{14, 2}}, rate);

    // A word glued to a pause on each side.
    t = build("x(..)y", 10000);
    ASSERT_EQ(t[0].segments.size(), 3u);
    expectSegment(t[0].segments[0], {{0, 1}}, (10000.0 - 2000.0) / 3);
    expectSegment(t[0].segments[1], {{1, 2}}, 2000.0);
    expectSegment(t[0].segments[2], {{1, 1}}, (10000.0 - 2000.0) / 3);

    // An absurd pause saturates instead of overflowing.
    t = build("a (99999999999999999999s) b", 10000);
    EXPECT_DOUBLE_EQ(t[0].segments[1].msPerWord, 2147483647.0);
}

TEST(ParTimeAnalysis, SpeakerPrefixIsNoWord)
{
    Table t = build("Interviewer: hello there", 10000, {"I:", "Interviewer"});
    ASSERT_EQ(t.size(), 1u);
    expectSegment(t[0].segments[0], {{13, 5}, {18, 6}}, 5000.0);
    // Only the first matching speaker in list order, and only once.
    t = build("I: I: x", 10000, {"I:", "B:"});
    expectSegment(t[0].segments[0], {{2, 3}, {5, 2}}, 5000.0);
}

TEST(ParTimeAnalysis, OffsetAndTemplate)
{
    // Stamps are read minus the user's offset.
    Table t = build("a #00:00:12-0# b", 20000, {}, 2000);
    expectSegment(t[0].segments[0], {{0, 1}}, 10000.0);
    expectSegment(t[0].segments[1], {{13, 2}}, 10000.0);

    // Another template; the default template's stamps are then ordinary words.
    t = build("a [00:10] b #00:00:20-0#", 20000, {}, 0, "[MM:SS]");
    expectSegment(t[0].segments[0], {{0, 1}}, 10000.0);
    expectSegment(t[0].segments[1], {{8, 2}, {10, 13}}, 5000.0);
}

TEST(ParTimeAnalysis, DegenerateTemplatesFindNoStamps)
{
    for (const std::string& tmpl : {std::string(), std::string("#-#"), std::string(200, 'H')}) {
        Table t = build("a #00:00:10-0# b", 3000, {}, 0, tmpl);
        ASSERT_EQ(t.size(), 1u) << tmpl;
        EXPECT_EQ(t[0].segments[0].words.size(), 3u) << tmpl;
    }
    // A template whose pattern backtracks badly still ends, with a table or with none.
    ParTimeManager::Input in;
    in.text = "x " + std::string(20000, '7') + " y";
    in.tmpl = std::string(32, 'H') + "#";
    in.mediaLength = 1000;
    Table t;
    if (ParTimeManager::buildTable(in, t)) {
        // No "#" follows the digits, so there is no stamp: three words in one segment.
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].segments[0].words.size(), 3u);
    }
}

TEST(ParTimeAnalysis, StopRequestEndsTheAnalysis)
{
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "word #00:00:" + std::to_string(10 + i) + "-0# ";
    ParTimeManager::Input in;
    in.text = text;
    in.tmpl = "#HH:MM:SS-m#";
    Table t;
    EXPECT_FALSE(ParTimeManager::buildTable(in, t, [] { return true; }));
}

// ---- the readers ----------------------------------------------------------------------------------------

class ParTimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs.setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
        SpeakerRegistry::instance().setNotify(false);
        SpeakerRegistry::instance().removeAllSpeakers();
        SpeakerRegistry::instance().setNotify(true);
        manager = ParTimeManager::create();
    }
    void TearDown() override
    {
        manager.reset();
        SpeakerRegistry::instance().setNotify(false);
        SpeakerRegistry::instance().removeAllSpeakers();
        SpeakerRegistry::instance().setNotify(true);
    }
    velloro::test::ScopedStores stores{velloro::test::ScopedStores::PREFS};
    Preferences& prefs = stores.prefs();
    std::shared_ptr<ParTimeManager> manager;
};

TEST_F(ParTimeManagerTest, EmptyBeforeTheFirstAnalysis)
{
    EXPECT_TRUE(manager->paragraphs().empty());
    EXPECT_TRUE(manager->paragraphsBetween(0, 100000).empty());
    EXPECT_EQ(manager->wordAt(0), (ParTimeManager::WordPosition{-1, -1, -1}));
    EXPECT_EQ(manager->timeAt(0, 0), 0);
    EXPECT_EQ(manager->timeAt(3, 5), 0);
}

TEST_F(ParTimeManagerTest, WordAtAndTimeAt)
{
    manager->analyse("Hello world", 10000);
    ASSERT_EQ(manager->paragraphs().size(), 1u);
    struct WordCase {
        int ms;
        ParTimeManager::WordPosition expected;
    } words[] = {
        {0, {5, 0, 0}},
        {4999, {5, 0, 0}},
        {5000, {11, 5, 0}},
        {7500, {11, 5, 0}},
        {10000, {11, 5, 0}},  // the very end of the span stays on the last entry
        {10001, {-1, -1, -1}},
        {-1, {-1, -1, -1}},
    };
    for (const auto& c : words)
        EXPECT_EQ(manager->wordAt(c.ms), c.expected) << c.ms;

    struct TimeCase {
        int paragraph, position, ms;
    } times[] = {
        {0, -1, 0}, {0, 0, 0}, {0, 3, 0}, {0, 5, 0}, {0, 6, 5000}, {0, 9, 5000}, {0, 11, 5000},
        {0, 12, 10000},  // beyond the last entry: the paragraph's end
        {1, 0, 10000},   // beyond the last paragraph: the sum of all durations
        {-1, 0, 0},
    };
    for (const auto& c : times)
        EXPECT_EQ(manager->timeAt(c.paragraph, c.position), c.ms) << c.paragraph << "," << c.position;
}

TEST_F(ParTimeManagerTest, ReadersOnEdgeTables)
{
    // timeAt counts from 0, not from the first record's start.
    manager->analyse("#00:00:10-0# a b", 20000);
    EXPECT_EQ(manager->timeAt(0, 13), 0);
    EXPECT_EQ(manager->timeAt(0, 15), 5000);

    // A segment of rate 0 (known length shorter than the last stamp) still names one of its entries.
    manager->analyse("#00:00:10-0# a b", 5000);
    EXPECT_EQ(manager->paragraphs()[0].duration(), 0);
    const auto w = manager->wordAt(10000);
    EXPECT_EQ(w.paragraph, 0);
    EXPECT_TRUE(w.start == 12 || w.start == 14);
    EXPECT_EQ(w.end, w.start + 2);

    // The later of two records that hold the time wins, also one without segments.
    manager->analyse("a\n#00:00:05-0#", -1);
    ASSERT_EQ(manager->paragraphs().size(), 2u);
    EXPECT_EQ(manager->wordAt(5000), (ParTimeManager::WordPosition{-1, -1, 1}));
    EXPECT_EQ(manager->wordAt(4999), (ParTimeManager::WordPosition{1, 0, 0}));
}

TEST_F(ParTimeManagerTest, ParagraphsBetweenIncludesTouchingRecords)
{
    manager->analyse("a\n#00:00:10-0# b\n#00:00:20-0# c", 30000);
    ASSERT_EQ(manager->paragraphs().size(), 3u);
    auto starts = [](const Table& t) {
        std::vector<int> s;
        for (const auto& p : t)
            s.push_back(p.start);
        return s;
    };
    EXPECT_EQ(starts(manager->paragraphsBetween(10000, 10000)), (std::vector<int>{0, 10000}));
    EXPECT_EQ(starts(manager->paragraphsBetween(12000, 15000)), (std::vector<int>{10000}));
    EXPECT_EQ(starts(manager->paragraphsBetween(25000, 90000)), (std::vector<int>{20000}));
    EXPECT_TRUE(manager->paragraphsBetween(30001, 40000).empty());
}

TEST_F(ParTimeManagerTest, TakesTemplateOffsetAndSpeakersFromTheProgram)
{
    prefs.setString(TIMESTAMP_FORMAT, "[MM:SS]");  // the manager observes the template
    prefs.setString(OFFSET, "1");
    prefs.setString(OFFSET_TIME, "1000");
    prefs.setString(OFFSET_NEG, "0");
    SpeakerRegistry::instance().addSpeaker("Anna");
    manager->analyse("Anna: a [00:11] b", 20000);
    const Table t = manager->paragraphs();
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(t[0].segments.size(), 2u);
    expectSegment(t[0].segments[0], {{6, 1}}, 10000.0);  // the stamp says 11 s, minus the 1 s offset
    expectSegment(t[0].segments[1], {{14, 2}}, 10000.0);
}

// ---- the worker -----------------------------------------------------------------------------------------

std::string bigText(char word, int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "#00:%02d:%02d-0#", i / 60 % 60, i % 60);
        text += std::string(stamp) + " " + std::string(3, word) + " w w w (..) w w\n";
    }
    return text;
}

TEST_F(ParTimeManagerTest, StressAlternatingTextsEndsWithTheLastOne)
{
    const std::string a = bigText('a', 400), b = bigText('b', 7);
    std::atomic<bool> reading{true};
    std::thread reader([&] {
        while (reading) {
            manager->wordAt(3000);
            manager->timeAt(2, 4);
            manager->paragraphsBetween(0, 5000);
        }
    });
    for (int i = 0; i < 300; ++i)
        manager->update(i % 2 ? b : a, 600000);
    manager->update(a, 600000);
    manager->update(b, 600000);
    ASSERT_TRUE(manager->waitUntilCurrent(60000));
    reading = false;
    reader.join();

    ParTimeManager::Input in;
    in.text = b;
    in.mediaLength = 600000;
    in.tmpl = "#HH:MM:SS-m#";
    Table expected;
    ASSERT_TRUE(ParTimeManager::buildTable(in, expected));
    EXPECT_TRUE(sameTable(manager->paragraphs(), expected));
    EXPECT_EQ(manager->paragraphs().size(), 7u);
}

TEST_F(ParTimeManagerTest, DirectAnalysisIsNotOverwrittenByAnOlderQueuedOne)
{
    const std::string big = bigText('a', 3000);
    for (int i = 0; i < 20; ++i) {
        manager->update(big, 600000);
        manager->analyse("just two", 1000);
        ASSERT_TRUE(manager->waitUntilCurrent(60000));
        ASSERT_EQ(manager->paragraphs().size(), 1u) << i;
    }
}

TEST_F(ParTimeManagerTest, ShutdownStopsAndJoinsTheWorker)
{
    manager->update(bigText('a', 3000), 600000);
    manager->shutdown();
    manager->shutdown();  // twice is harmless
    manager->update("ignored", 1000);
    manager->waitUntilCurrent(0);
    // Either the analysis was stopped (no table) or it had finished (the whole table); "ignored" was
    // never analysed.
    const size_t n = manager->paragraphs().size();
    EXPECT_TRUE(n == 0 || n == 3000) << n;
}

TEST(ParTimeManagerInstance, OneSharedManager)
{
    std::shared_ptr<ParTimeManager> seen[4];
    std::thread threads[4];
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread([&seen, i] { seen[i] = ParTimeManager::instance(); });
    for (auto& t : threads)
        t.join();
    for (const auto& s : seen)
        EXPECT_EQ(s.get(), seen[0].get());
}

}  // namespace

namespace {

TEST(ParTimeManagerInstance, ShutdownAtExitStopsTheSharedWorker)
{
    auto manager = ParTimeManager::instance();
    manager->update(bigText('s', 2000), 600000);
    ParTimeManager::shutdownInstance();
    manager->update("one line", 1000);  // after the shutdown: ignored
    manager->waitUntilCurrent(0);
    EXPECT_NE(manager->paragraphs().size(), 1u);
}

}  // namespace
