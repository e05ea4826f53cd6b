#include "app/MainFrameRules.h"
#include "testsupport/TestSupport.h"

#include <climits>
#include <memory>
#include <set>

#include "core/HotkeyKeys.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "transcript/formats/TranscriptHandlers.h"

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/richtext/richtextbuffer.h>

using namespace MainFrameRules;

namespace {

// The hotkey store with its defaults, for the matching tests; restored afterwards.
class HotkeyStoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        stores_ = std::make_unique<velloro::test::ScopedStores>(velloro::test::ScopedStores::HOTKEYS);
        registerHotkeyDefaults(*hotkeyStore, translations_);
    }
    void TearDown() override { stores_.reset(); }

    static wxKeyEvent key(int code, bool ctrl = false, bool shift = false, bool alt = false)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetControlDown(ctrl);
        event.SetShiftDown(shift);
        event.SetAltDown(alt);
        return event;
    }

    std::unique_ptr<velloro::test::ScopedStores> stores_;
    Preferences translations_;
};

}  // namespace

TEST(MainFrameRules, OpensByExtensionAnyCase)
{
    installTranscriptHandlers();
    const struct {
        const char* path;
        bool transcript;
    } cases[] = {
        {"/a/notes.TXT", true}, {"/a/notes.Rtf", true}, {"/a/sub.srt", true}, {"/a/doc.xml", true},
        {"/a/speech.mp3", false}, {"/a/noextension", false}, {"/a/letter.doc", false}, {"/a.rtf/file", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTranscriptPath(c.path), c.transcript) << c.path;
    EXPECT_TRUE(isExportPath("/a/sub.SRT"));
    EXPECT_FALSE(isExportPath("/a/notes.rtf"));
    EXPECT_FALSE(isExportPath("/a/notes.txt"));
    EXPECT_FALSE(isExportPath("/a/none"));
    wxRichTextBuffer::CleanUpHandlers();
}

TEST(MainFrameRules, SaveAsAppendsTheFilterExtensionWhenItDiffers)
{
    const struct {
        const char* chosen;
        const char* extension;
        const char* written;
    } cases[] = {
        {"/d/notes", "rtf", "/d/notes.rtf"},
        {"/d/notes.txt", "rtf", "/d/notes.txt.rtf"},
        {"/d/notes.RTF", "rtf", "/d/notes.RTF.rtf"},
        {"/d/Report.rtf", "rtf", "/d/Report.rtf"},
        {"/d/a.b", "txt", "/d/a.b.txt"},
        {"/d.x/plain", "srt", "/d.x/plain.srt"},
        {"", "rtf", ""},    // nothing chosen: a failure, never a write
        {"/d/", "rtf", ""},  // a folder, no file name
    };
    for (const auto& c : cases)
        EXPECT_EQ(saveAsPath(c.chosen, c.extension), c.written) << c.chosen << " + " << c.extension;

    EXPECT_EQ(proposedSaveName("interview.final.mp3"), "interview.final");
    EXPECT_EQ(proposedSaveName("noext"), "");
}

TEST(MainFrameRules, OpenFiltersFollowTheChoiceOfKinds)
{
    const OpenFilters filters = buildOpenFilters();
    EXPECT_EQ(filters.transcripts, "SHOW_ALL_TRANSCRIPT_FILES|*.txt;*.rtf");
    EXPECT_EQ(openFilterText(filters, false, false), "SHOW_ALL_FILES|*.*");
    EXPECT_EQ(openFilterText(filters, true, false), filters.transcripts);
    EXPECT_EQ(openFilterText(filters, false, true), filters.media);
    EXPECT_EQ(openFilterText(filters, true, true), filters.transcriptsAndMedia + "|" + filters.transcripts + "|" + filters.media);
    // 53 audio, 61 video and 2 dictation patterns; "*.mp2" and "*.ogg" stand in two lists.
    EXPECT_EQ(mediaPatterns().Freq(';') + 1, 116);
    EXPECT_TRUE(mediaPatterns().StartsWith("*.3ga;"));
    EXPECT_TRUE(mediaPatterns().EndsWith(";*.dss;*.ds2"));
}

TEST(MainFrameRules, TitleAndPositionSteps)
{
    EXPECT_EQ(titleText(83400, 3912300, "interview.mp3"), "00:01:23-4 / 01:05:12-3 - interview.mp3 Velloro v7.0.10");
    EXPECT_EQ(titleText(0, 0, ""), "00:00:00-0 / 00:00:00-0 -  Velloro v7.0.10");
    const std::pair<long, int> steps[] = {{4150, 4100}, {4199, 4100}, {4200, 4200}, {50, 0}, {0, 0}};
    for (const auto& [ms, step] : steps)
        EXPECT_EQ(positionStep(ms), step) << ms;
}

TEST(MainFrameRules, AutosaveIntervalFromStoredMinutes)
{
    const struct {
        const char* stored;
        int ms;
    } cases[] = {
        {"5", 300000},      {"10", 600000},  {" +2", 120000}, {"0.05", 3000}, {"1.5", 90000},
        {"0.001", 1000},    {"0", 0},        {"-3", 0},       {"abc", 0},     {"", 0},
        {"0.0", 0},         {".5", 30000},   {"3x", 180000},  {"99999999999999", INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(autosaveIntervalMs(c.stored), c.ms) << '"' << c.stored << '"';
}

TEST(MainFrameRules, MinimumSizesAndViewModes)
{
    const struct {
        bool page;
        int editorMin;
        int window;
        int side;
    } cases[] = {{true, 400, 1101, 778}, {true, 200, 1033, 710}, {false, 400, 1024, 710}, {false, -1, 1024, 710}};
    for (const auto& c : cases) {
        const MinimumSizes sizes = minimumSizes(c.page, c.editorMin);
        EXPECT_EQ(sizes.windowWidth, c.window) << c.page << " " << c.editorMin;
        EXPECT_EQ(sizes.editorSide, c.side) << c.page << " " << c.editorMin;
        EXPECT_EQ(sizes.windowHeight, 720);
    }
    EXPECT_EQ(startSize(1000, 500), std::make_pair(1024, 720));
    EXPECT_EQ(startSize(0, 0), std::make_pair(1024, 720));
    EXPECT_EQ(startSize(1400, 900), std::make_pair(1400, 900));
    EXPECT_EQ(nextViewMode(0), 1);
    EXPECT_EQ(nextViewMode(1), 2);
    EXPECT_EQ(nextViewMode(2), 0);
}

TEST(MainFrameRules, WindowFitsIntoTheWorkArea)
{
    const Rect area{0, 0, 1280, 690};  // a 1280x720 screen with a 30-pixel panel at the bottom
    const struct {
        Rect window, fitted;
    } cases[] = {
        {{128, 0, 1024, 720}, {128, 0, 1024, 690}},      // taller than the area: as high as the area
        {{128, 20, 1024, 600}, {128, 20, 1024, 600}},    // fits: stays
        {{128, 200, 1024, 600}, {128, 90, 1024, 600}},   // under the panel: moved up
        {{-50, -10, 1024, 600}, {0, 0, 1024, 600}},      // off the top-left corner
        {{900, 0, 1400, 800}, {0, 0, 1280, 690}},        // larger both ways
    };
    for (const auto& c : cases) {
        const Rect r = fitToWorkArea(c.window, area);
        EXPECT_EQ(r, c.fitted) << c.window.x << "," << c.window.y << " " << c.window.width << "x" << c.window.height << " -> "
                               << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    // A panel at the top or the left, and an area not known.
    EXPECT_EQ(fitToWorkArea({0, 0, 1024, 720}, {40, 25, 1240, 695}), (Rect{40, 25, 1024, 695}));
    EXPECT_EQ(fitToWorkArea({5, 6, 1024, 720}, {0, 0, 0, 0}), (Rect{5, 6, 1024, 720}));
}

// At start the window stands in the middle of the work area, not of the screen: a panel at any edge
// moves it, and a window larger than the area is fitted into it.
TEST(MainFrameRules, TheWindowStartsCentredInTheWorkArea)
{
    const struct {
        Rect window, area, centred;
    } cases[] = {
        {{50, 50, 1024, 720}, {0, 0, 1280, 1024}, {128, 152, 1024, 720}},     // no panel
        {{0, 0, 1024, 720}, {0, 0, 1280, 994}, {128, 137, 1024, 720}},        // a task bar at the bottom
        {{0, 0, 1024, 720}, {0, 30, 1280, 994}, {128, 167, 1024, 720}},       // a panel at the top
        {{0, 0, 1024, 720}, {48, 0, 1232, 1024}, {152, 152, 1024, 720}},      // a dock at the left
        {{0, 0, 1024, 720}, {1280, 0, 1920, 1080}, {1728, 180, 1024, 720}},   // the second screen
        {{9, 9, 1400, 900}, {0, 0, 1280, 690}, {0, 0, 1280, 690}},            // larger than the area
        {{9, 9, 1025, 721}, {0, 0, 1280, 1024}, {127, 151, 1025, 721}},       // odd sizes round down
        {{5, 6, 1024, 720}, {0, 0, 0, 0}, {5, 6, 1024, 720}},                 // the area is not known
    };
    for (const auto& c : cases) {
        const Rect r = centreInWorkArea(c.window, c.area);
        EXPECT_EQ(r, c.centred) << c.window.width << "x" << c.window.height << " in " << c.area.x << "," << c.area.y << " "
                                << c.area.width << "x" << c.area.height << " -> " << r.x << "," << r.y << " " << r.width
                                << "x" << r.height;
    }
}

TEST(MainFrameRules, CaretPlaceSkipsEmptyParagraphs)
{
    // Paragraphs: "abc" 0..3, empty 4..4, "de" 5..7, "fgh" 8..11.
    const std::vector<std::pair<long, long>> ranges = {{0, 3}, {4, 4}, {5, 7}, {8, 11}};
    const struct {
        long caret;
        int paragraph;
        long offset;
    } cases[] = {
        {-1, 0, -1},  // before the first character
        {1, 0, 1},    {4, 1, -1},  // the beginning of "de" (the empty paragraph is not counted)
        {9, 2, 1},    {11, 3, 0},  // after the last paragraph: the count, offset 0
    };
    for (const auto& c : cases) {
        const CaretPlace place = caretPlace(ranges, c.caret);
        EXPECT_EQ(place.paragraph, c.paragraph) << c.caret;
        EXPECT_EQ(place.offset, c.offset) << c.caret;
    }
}

TEST(MainFrameRules, HotkeyCandidates)
{
    const struct {
        int code;
        bool ctrl, shift, alt, meta;
        bool candidate;
    } cases[] = {
        {'S', true, false, false, false, true},      {'Z', true, false, false, false, false},
        {WXK_LEFT, true, false, false, false, false}, {WXK_BACK, true, false, false, false, false},
        {'Z', true, true, false, false, true},       {'A', false, false, true, false, true},
        {'A', false, true, false, false, false},      {'A', false, false, false, false, false},
        {WXK_F8, false, false, false, false, true},   {WXK_F12, false, true, false, false, true},
        {WXK_F13, false, false, false, false, false}, {'A', false, false, false, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isHotkeyCandidate(c.code, c.ctrl, c.shift, c.alt, c.meta), c.candidate)
            << c.code << " ctrl " << c.ctrl << " shift " << c.shift << " alt " << c.alt << " meta " << c.meta;
}

TEST_F(HotkeyStoreFixture, DefaultKeysFindTheirActions)
{
    const struct {
        wxKeyEvent event;
        Action action;
    } cases[] = {
        {key(WXK_F8), Action::Timestamp},     {key(WXK_F9), Action::Play},       {key(WXK_F4), Action::PlayPause},
        {key(WXK_F3), Action::Rewind},         {key(WXK_F5), Action::Forward},    {key(WXK_F6), Action::PlayOnPosition},
        {key(WXK_F2), Action::Stop},           {key('S', true), Action::Save},    {key('S', true, true), Action::SaveAs},
        {key('O', true), Action::Load},        {key('N', true), Action::New},     {key(WXK_F11), Action::ViewMode},
        {key(WXK_F8, true), Action::CopyTime}, {key('J', true), Action::Jump},    {key('M', true), Action::FocusComment},
        {key('E', true), Action::FocusEditor}, {key('Q', true), Action::None},    {key(WXK_F1), Action::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchAction(c.event), c.action) << c.event.GetKeyCode() << " ctrl " << c.event.ControlDown();
    EXPECT_TRUE(isSkipKey(key(WXK_F3)));
    EXPECT_FALSE(isSkipKey(key(WXK_F8)));
}

TEST_F(HotkeyStoreFixture, AKeyBoundTwiceRunsTheFirstActionOfTheTable)
{
    hotkeyStore->setString(JUMP_KEY, "348");  // F9, also the play key
    EXPECT_EQ(matchAction(key(WXK_F9)), Action::Jump);
    hotkeyStore->setString(JUMP_KEY, "");  // an empty hotkey matches nothing
    EXPECT_EQ(matchAction(key(WXK_F9)), Action::Play);
    // The same key on every action: each clearing hands it to the next action of the table.
    const wxKeyEvent pressed = key('K', true, false, true);
    for (const Binding& binding : actionTable())
        hotkeyStore->setString(*binding.key, "CTRL+ALT+75");
    for (const Binding& binding : actionTable()) {
        EXPECT_EQ(matchAction(pressed), binding.action) << *binding.key;
        hotkeyStore->setString(*binding.key, "");
    }
    EXPECT_EQ(matchAction(pressed), Action::None);
    EXPECT_EQ(globalHotkeyAction(165), Action::Rewind);
    EXPECT_EQ(globalHotkeyAction(170), Action::None);
}

// The one table holds every action of the main window once, each under a key of its own; a key given
// to any of them reaches exactly that action, read from the store at each press.
TEST_F(HotkeyStoreFixture, EveryActionAnswersTheKeyItIsGiven)
{
    std::set<Action> actions;
    std::set<wxString> names;
    for (const Binding& binding : actionTable()) {
        EXPECT_NE(binding.action, Action::None) << *binding.key;
        EXPECT_TRUE(actions.insert(binding.action).second) << *binding.key;
        EXPECT_TRUE(names.insert(*binding.key).second) << *binding.key;
    }
    EXPECT_EQ(actions.size(), static_cast<size_t>(Action::FocusEditor));  // every action but None

    for (const Binding& binding : actionTable())
        hotkeyStore->setString(*binding.key, "");
    const wxKeyEvent pressed = key('K', true, false, true);
    EXPECT_EQ(matchAction(pressed), Action::None);
    for (const Binding& binding : actionTable()) {
        hotkeyStore->setString(*binding.key, "CTRL+ALT+75");
        EXPECT_EQ(matchAction(pressed), binding.action) << *binding.key;
        EXPECT_EQ(matchAction(key('K', true)), Action::None) << *binding.key;  // the modifiers must agree
        hotkeyStore->setString(*binding.key, "");
    }
    EXPECT_EQ(matchAction(pressed), Action::None);
}
