// Speaker records and the speaker registry: values, prefix matching, key numbers, history, events and
// observers.
#include <algorithm>
#include <functional>

#include "core/HotkeyKeys.h"
#include "transcript/tests/SpeakerTestSupport.h"

namespace {

using velloro::test::EventRecorder;
using velloro::test::SpeakerTest;

// Each case expects # plus two upper-case hex digits per component. For example, 73, 147 and 199
// give 49, 93 and C7, and the colour reads back as the same three numbers.
TEST_F(SpeakerTest, ColourText)
{
    struct Case {
        int r, g, b;
        const char* text;
    } cases[] = {{0, 0, 0, "#000000"}, {73, 147, 199, "#4993C7"}, {239, 124, 0, "#EF7C00"}, {255, 255, 255, "#FFFFFF"}};
    for (const auto& c : cases) {
        Speaker* s = reg().addStyledSpeaker("x", c.r, c.g, c.b, wxTextAttr());
        EXPECT_EQ(s->colourText(), c.text);
        EXPECT_EQ(s->colour(), wxColour(c.r, c.g, c.b));
    }
    // The out-of-range inputs are clamped: -4 becomes 0 (00) and 300 becomes 255 (FF), while 7
    // passes unchanged.
    Speaker* s = reg().addStyledSpeaker("x", -4, 300, 7, wxTextAttr());
    EXPECT_EQ(s->colourText(), "#00FF07");  // components stay in 0-255
}

// A match needs the exact, case-sensitive name followed by separator punctuation. The length
// counts bytes: the name, every separator character and one following space. For example, "Anna:
// Hello" gives 4 + 1 + 1 = 6, and the six-byte name followed by ";. " gives 6 + 2 + 1 = 9. A name
// that already ends in punctuation, such as "I:" or "Dr.", needs no further separator, and its
// following space is not counted. An empty name matches leading punctuation alone.
TEST_F(SpeakerTest, MatchPrefix)
{
    struct Case {
        const char* name;
        const char* paragraph;
        bool match;
        int length;
    } cases[] = {
        {"Anna", "Anna: Hello", true, 6},
        {"Anna", "Anna:Hello", true, 5},
        {"Anna", "Anna,", true, 5},
        {"Anna", "Annabel: Hi", false, 0},
        {"Anna", "Anna", false, 0},
        {"Anna", "anna: hi", false, 0},
        {"Anna", "Ann", false, 0},
        {"I:", "I: hello", true, 2},
        {"I:", "I:hello", true, 2},
        {"Dr.", "Dr. Smith", true, 3},
        {"Dr.", "Drx hello", false, 0},
        {"a+b (x)", "a+b (x): yes", true, 9},
        {"a+b (x)", "aab (x): yes", false, 0},  // pattern characters of the name are literal
        {"\xC3\x89lise", "\xC3\x89lise;. oui", true, 9},
        {"", ":; text", true, 3},
        {"", "text", false, 0},
    };
    for (const auto& c : cases) {
        Speaker* s = reg().addSpeaker(c.name);
        // Starting at -1 means a match that never set the length fails the check. For non-matches
        // the length is not looked at.
        int length = -1;
        EXPECT_EQ(s->matchPrefix(c.paragraph, length), c.match) << c.name << " / " << c.paragraph;
        if (c.match) {
            EXPECT_EQ(length, c.length) << c.name << " / " << c.paragraph;
        }
    }
}

// A plain addSpeaker gives a 12-point, normal-weight, non-underlined font and black text. Key
// names count up from SPEAKER_KEY_0 in the order speakers are added.
TEST_F(SpeakerTest, ConstructionDefaultsAndKeyNumbers)
{
    Speaker* a = reg().addSpeaker("A");
    Speaker* b = reg().addSpeaker("B");
    EXPECT_EQ(a->hotkeyPrefKey(), "SPEAKER_KEY_0");
    EXPECT_EQ(b->hotkeyPrefKey(), "SPEAKER_KEY_1");
    EXPECT_EQ(a->fontColour(), *wxBLACK);
    EXPECT_EQ(a->font().GetPointSize(), 12);
    EXPECT_EQ(a->font().GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_FALSE(a->font().GetUnderlined());
    for (int v : {a->red(), a->green(), a->blue()}) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 255);
    }
    // A removed speaker does not free its number, and its record stays usable.
    reg().removeSpeaker(a);
    // A and B took numbers 0 and 1, so C gets 2 even though A is gone; D later gets 3.
    EXPECT_EQ(reg().addSpeaker("C")->hotkeyPrefKey(), "SPEAKER_KEY_2");
    EXPECT_EQ(a->name(), "A");
    // Only B and C are still listed.
    EXPECT_EQ(reg().speakers().size(), 2u);

    wxTextAttr style;
    // addStyledSpeaker takes its font and text colour from the style, and its own colour from the
    // three given components.
    style.SetFont(wxFont(wxFontInfo(14).FaceName("Liberation Serif").Bold()));
    style.SetTextColour(*wxRED);
    Speaker* d = reg().addStyledSpeaker("D", 1, 2, 3, style);
    EXPECT_EQ(d->font().GetPointSize(), 14);
    EXPECT_EQ(d->font().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(d->fontColour(), *wxRED);
    EXPECT_EQ(d->hotkeyPrefKey(), "SPEAKER_KEY_3");
}

// Two rename events are sent for every setName, even with an unchanged name. setColour and setFont
// each send one event.
TEST_F(SpeakerTest, SettersSendTheirEventsEvenWithoutChange)
{
    Speaker* s = reg().addSpeaker("Anna");
    EventRecorder rec;
    struct NameAtEvent : SpeakerObserver {
        std::vector<std::string> names;
        // Records the name the speaker holds at each rename event. The first setName therefore
        // gives Anna, Anna; the second gives Anna at the first event and Berta at the second.
        void speakerChanged(int event, Speaker* sp) override
        {
            if (event == SPEAKER_RENAMING || event == SPEAKER_RENAMED)
                names.push_back(sp->name());
        }
    } names;
    reg().addObserver(&rec);
    reg().addObserver(&names);
    s->setName("Anna");
    s->setName("Berta");
    s->setColour(1, 2, 3);
    s->setFont(wxFont(wxFontInfo(10)), *wxBLUE);
    reg().removeObserver(&rec);
    reg().removeObserver(&names);
    EXPECT_EQ(rec.codes(), (std::vector<int>{3, 4, 3, 4, 5, 6}));
    EXPECT_EQ(names.names, (std::vector<std::string>{"Anna", "Anna", "Anna", "Berta"}));
    EXPECT_EQ(s->colourText(), "#010203");
    EXPECT_EQ(s->fontColour(), *wxBLUE);
}

TEST_F(SpeakerTest, DestroyedObserverIsNoLongerCalled)
{
    Speaker* s = reg().addSpeaker("Anna");
    EventRecorder stays;
    reg().addObserver(&stays);
    const int before = reg().observerCount();
    {
        EventRecorder gone;
        reg().addObserver(&gone);
        reg().addObserver(&gone);  // twice: both registrations go
        EXPECT_EQ(reg().observerCount(), before + 2);
    }
    // Leaving the scope took away both registrations of gone, so only stays hears the rename
    // below.
    EXPECT_EQ(reg().observerCount(), before);
    s->setName("Berta");
    reg().removeObserver(&stays);
    EXPECT_EQ(stays.codes(), (std::vector<int>{3, 4}));
}

// nextSpeaker follows the order of adding and wraps from the last speaker back to the first. A
// lone speaker is its own successor, an unlisted speaker comes back unchanged, and null gives
// null.
TEST_F(SpeakerTest, NextSpeaker)
{
    Speaker* a = reg().addSpeaker("A");
    EXPECT_EQ(reg().nextSpeaker(a), a);
    Speaker* b = reg().addSpeaker("B");
    Speaker* c = reg().addSpeaker("C");
    EXPECT_EQ(reg().nextSpeaker(a), b);
    EXPECT_EQ(reg().nextSpeaker(b), c);
    EXPECT_EQ(reg().nextSpeaker(c), a);
    reg().removeSpeaker(b);
    EXPECT_EQ(reg().nextSpeaker(b), b);  // not listed
    EXPECT_EQ(reg().nextSpeaker(nullptr), nullptr);
}

// speakerForLine gives the speaker of the latest entry at or before the line, or null before the
// first entry. A second entry for a line that already has one is refused.
TEST_F(SpeakerTest, HistoryLookups)
{
    Speaker* a = reg().addSpeaker("A");
    Speaker* b = reg().addSpeaker("B");
    EXPECT_FALSE(reg().hasHistory());
    EXPECT_EQ(reg().speakerForLine(5), nullptr);
    reg().addHistory(3, a);
    reg().addHistory(7, b);
    reg().addHistory(3, b);  // the line has an entry: it stays
    EXPECT_TRUE(reg().hasHistory());
    struct Case {
        int line;
        Speaker* expected;
    } cases[] = {{2, nullptr}, {3, a}, {6, a}, {7, b}, {1000, b}, {-5, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(reg().speakerForLine(c.line), c.expected) << c.line;
    reg().addHistory(9, a);
    // linesOf lists a speaker's lines in ascending order; the refused entry (3, b) never shows up
    // under b.
    EXPECT_EQ(reg().linesOf(a), (std::vector<int>{3, 9}));
    EXPECT_EQ(reg().linesOf(b), (std::vector<int>{7}));
}

// replaceHistoryFrom drops every entry at or after the line, then adds the given entries under the
// rule that a line keeps its existing entry. In these cases only speakers whose lines changed are
// told, with code 7.
TEST_F(SpeakerTest, ReplaceHistoryFromALine)
{
    Speaker* a = reg().addSpeaker("A");
    Speaker* b = reg().addSpeaker("B");
    Speaker* c = reg().addSpeaker("C");
    using Entries = std::vector<std::pair<int, Speaker*>>;
    struct Case {
        int from;
        Entries added;
        std::vector<int> linesA, linesB, linesC;
        std::vector<int> told;  // 7 went to these: 0 a, 1 b, 2 c
    } cases[] = {
        {5, {}, {2}, {4}, {}, {0}},                          // the later lines dropped
        {7, {{7, c}, {9, a}}, {2, 6, 9}, {4}, {7}, {0, 2}},  // read again from line 7
        {1, {}, {}, {}, {}, {0, 1}},                         // from the first line: all
        {3, {{2, c}, {3, b}}, {2}, {3}, {}, {0, 1}},         // line 2 has an entry: it stays
        {20, {{21, c}}, {2, 6, 8}, {4}, {21}, {2}},          // nothing dropped
    };
    for (const auto& test : cases) {
        reg().clearHistory();
        // Every case starts from the entries 2 a, 4 b, 6 a and 8 a.
        for (auto [line, speaker] : Entries{{2, a}, {4, b}, {6, a}, {8, a}})
            EXPECT_TRUE(reg().addHistory(line, speaker));
        const unsigned before = reg().historyVersion();
        EXPECT_FALSE(reg().addHistory(4, c));  // kept: the history has not changed
        EXPECT_EQ(reg().historyVersion(), before);
        EventRecorder rec;
        reg().addObserver(&rec);
        reg().replaceHistoryFrom(test.from, test.added);
        reg().removeObserver(&rec);
        // The version moves on at every replacement, including from 20, where nothing is dropped.
        EXPECT_NE(reg().historyVersion(), before) << test.from;
        EXPECT_EQ(reg().linesOf(a), test.linesA) << test.from;
        EXPECT_EQ(reg().linesOf(b), test.linesB) << test.from;
        EXPECT_EQ(reg().linesOf(c), test.linesC) << test.from;
        std::vector<int> told;
        for (const auto& event : rec.events)
            told.push_back(event.second == a ? 0 : event.second == b ? 1 : 2);
        // The events are sorted because only which speakers are told is checked, not in what
        // order.
        std::sort(told.begin(), told.end());
        EXPECT_EQ(told, test.told) << test.from;
    }
}

TEST_F(SpeakerTest, EventsOfTheListOperations)
{
    EventRecorder rec;
    reg().addObserver(&rec);

    Speaker* a = reg().addSpeaker("A");
    // addSpeaker sends the code that setColour sends (5) and then 0.
    EXPECT_EQ(rec.codes(), (std::vector<int>{5, 0}));
    rec.events.clear();

    Speaker* b = reg().addStyledSpeaker("B", 1, 2, 3, wxTextAttr());
    // A styled speaker also gets the font code 6 before the 0.
    EXPECT_EQ(rec.codes(), (std::vector<int>{5, 6, 0}));
    rec.events.clear();

    reg().addHistory(1, a);
    reg().addHistory(1, b);  // kept entry, but still 7 for b
    EXPECT_EQ(rec.events, (std::vector<std::pair<int, Speaker*>>{{7, a}, {7, b}}));
    rec.events.clear();

    reg().removeSpeaker(a);
    // Removing a speaker that has history first sends 7 for it, then 1.
    EXPECT_EQ(rec.events, (std::vector<std::pair<int, Speaker*>>{{7, a}, {1, a}}));
    rec.events.clear();
    reg().removeSpeaker(b);  // no history: only 1
    EXPECT_EQ(rec.codes(), (std::vector<int>{1}));
    rec.events.clear();
    reg().removeSpeaker(b);  // not listed any more: nothing
    EXPECT_TRUE(rec.events.empty());

    Speaker* c = reg().addSpeaker("C");
    Speaker* d = reg().addSpeaker("D");
    reg().addHistory(1, c);
    reg().addHistory(2, d);
    reg().addHistory(3, c);
    rec.events.clear();
    // c holds two entries and d holds one, yet each is told only once.
    reg().clearHistory();
    EXPECT_EQ(rec.events.size(), 2u);  // once per speaker
    EXPECT_FALSE(reg().hasHistory());

    reg().removeObserver(&rec);
}

// removeAllSpeakers sends 7 for each speaker with history, then 2 with no speaker, then 1 for each
// speaker from the last added back to the first. The list is emptied only after all of these
// events.
TEST_F(SpeakerTest, RemoveAllSpeakersAnnouncesThenRestartsTheKeys)
{
    Speaker* a = reg().addSpeaker("A");
    Speaker* b = reg().addSpeaker("B");
    Speaker* c = reg().addSpeaker("C");
    reg().addHistory(4, b);
    EventRecorder rec;
    struct ListedDuringEvent : SpeakerObserver {
        std::vector<size_t> sizes;
        void speakerChanged(int event, Speaker*) override
        {
            if (event == SPEAKERS_CLEARING || event == SPEAKER_REMOVING)
                sizes.push_back(SpeakerRegistry::instance().speakers().size());  // no deadlock
        }
    } listed;
    reg().addObserver(&rec);
    reg().addObserver(&listed);
    reg().removeAllSpeakers();
    reg().removeObserver(&rec);
    reg().removeObserver(&listed);
    EXPECT_EQ(rec.events,
              (std::vector<std::pair<int, Speaker*>>{{7, b}, {2, nullptr}, {1, c}, {1, b}, {1, a}}));
    // There are four sizes: the clearing event plus one removing event per speaker, each seen
    // while all three are still listed.
    EXPECT_EQ(listed.sizes, (std::vector<size_t>{3, 3, 3, 3}));
    EXPECT_TRUE(reg().speakers().empty());
    EXPECT_FALSE(reg().hasHistory());
    // A full removal restarts the key numbers at 0, unlike single removals.
    EXPECT_EQ(reg().addSpeaker("D")->hotkeyPrefKey(), "SPEAKER_KEY_0");
    EXPECT_EQ(c->name(), "C");  // records stay valid for whoever still holds them
}

// Events raised while notification is suspended are lost; setNotify(true) does not replay them,
// and later events arrive as usual.
TEST_F(SpeakerTest, NotificationSwitch)
{
    EventRecorder rec;
    reg().addObserver(&rec);
    reg().suspendNotify();
    EXPECT_FALSE(reg().notifying());
    Speaker* s = reg().addSpeaker("A");
    s->setName("B");
    reg().addHistory(1, s);
    reg().removeSpeaker(s);
    reg().setNotify(true);
    EXPECT_TRUE(rec.events.empty());
    reg().addSpeaker("C");
    EXPECT_EQ(rec.codes(), (std::vector<int>{5, 0}));
    reg().removeObserver(&rec);
}

// Each registration is a separate entry: two calls per event while the observer is registered
// twice, and each removeObserver takes away one entry.
TEST_F(SpeakerTest, ObserverRegisteredTwiceIsCalledTwice)
{
    EventRecorder rec;
    reg().addObserver(&rec);
    reg().addObserver(&rec);
    reg().notify(SPEAKER_COLOUR, nullptr);
    EXPECT_EQ(rec.events.size(), 2u);
    reg().removeObserver(&rec);
    reg().notify(SPEAKER_COLOUR, nullptr);
    EXPECT_EQ(rec.events.size(), 3u);
    reg().removeObserver(&rec);
    reg().notify(SPEAKER_COLOUR, nullptr);
    EXPECT_EQ(rec.events.size(), 3u);
}

TEST_F(SpeakerTest, ObserversChangingTheListDuringAWalk)
{
    // The first observer removes the second and itself and adds a third: the removed one is not
    // called, the added one only from the next event on.
    EventRecorder second, third;
    struct Remover : SpeakerObserver {
        EventRecorder* victim = nullptr;
        EventRecorder* newcomer = nullptr;
        int calls = 0;
        void speakerChanged(int, Speaker*) override
        {
            ++calls;
            SpeakerRegistry::instance().removeObserver(victim);
            SpeakerRegistry::instance().removeObserver(this);
            SpeakerRegistry::instance().addObserver(newcomer);
        }
    } first;
    first.victim = &second;
    first.newcomer = &third;
    reg().addObserver(&first);
    reg().addObserver(&second);
    reg().notify(SPEAKER_COLOUR, nullptr);
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(second.events.empty());
    EXPECT_TRUE(third.events.empty());
    reg().notify(SPEAKER_FONT, nullptr);
    EXPECT_EQ(first.calls, 1);
    // first removed itself during the colour event, so only third, added back then, hears the font
    // event.
    EXPECT_EQ(third.codes(), (std::vector<int>{6}));
    reg().removeObserver(&third);
}

TEST_F(SpeakerTest, ObserverMayUseTheRegistryDuringAddAndRemove)
{
    // Events 0 and 1 come with no lock held: an observer may read or even change the list.
    struct Reader : SpeakerObserver {
        std::vector<size_t> sizes;
        Speaker* next = nullptr;
        void speakerChanged(int event, Speaker* s) override
        {
            if (event == SPEAKER_ADDED || event == SPEAKER_REMOVING) {
                sizes.push_back(SpeakerRegistry::instance().speakers().size());
                next = SpeakerRegistry::instance().nextSpeaker(s);
            }
        }
    } reader;
    reg().addObserver(&reader);
    Speaker* a = reg().addSpeaker("A");
    reg().removeSpeaker(a);
    reg().removeObserver(&reader);
    EXPECT_EQ(reader.sizes, (std::vector<size_t>{1, 1}));  // listed when added and while leaving
}

// The walk goes through the SPEAKER_KEY_ names from 0 and stops at the first one with no hotkey
// string. Each key reached that has no label gets the translation with %d replaced by the key
// number plus one; for example, key 1 gets 2.
TEST_F(SpeakerTest, EnsureSpeakerHotkeysLabelsOnlyUnlabelledKeysUpToTheFirstGap)
{
    translations.setString("SPEAKER_INACTIVE_KEY_LABEL", "the inactive speaker %d");
    hotkeys.setString(SPEAKER_KEY_ + "0", "CTRL+49");
    hotkeys.setLabel(SPEAKER_KEY_ + "0", "Anna");
    hotkeys.setString(SPEAKER_KEY_ + "1", "CTRL+50");
    hotkeys.setString(SPEAKER_KEY_ + "3", "CTRL+52");  // after the gap at 2: not looked at
    reg().ensureSpeakerHotkeys();
    EXPECT_EQ(hotkeys.getLabel(SPEAKER_KEY_ + "0"), "Anna");
    EXPECT_EQ(hotkeys.getLabel(SPEAKER_KEY_ + "1"), "the inactive speaker 2");
    EXPECT_EQ(hotkeys.getLabel(SPEAKER_KEY_ + "3"), "");

    // A translation with other "%" signs is not used as a format.
    translations.setString("SPEAKER_INACTIVE_KEY_LABEL", "%s %d %n");
    // Giving key 2 a hotkey closes the gap, so the walk now reaches it.
    hotkeys.setString(SPEAKER_KEY_ + "2", "CTRL+51");
    reg().ensureSpeakerHotkeys();
    // Key 2 gets 2 + 1 = 3 in place of %d, while %s and %n are copied as plain text.
    EXPECT_EQ(hotkeys.getLabel(SPEAKER_KEY_ + "2"), "%s 3 %n");
}

}  // namespace
