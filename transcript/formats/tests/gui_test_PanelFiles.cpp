// The transcript panel with the real file handlers: a transcript written in the panel, saved and
// opened again in a new panel; the zoom limits a file sets; the template a file declares, which is
// offered and never adopted silently, and the one recognised in its stamps; a file that cannot be loaded.
#include "transcript/ParTimeManager.h"
#include "transcript/Speaker.h"
#include "transcript/formats/TranscriptHandlers.h"
#include "transcript/tests/PanelTestSupport.h"

using namespace paneltest;

namespace {

// Speakers are cleared and the formats registered before stores and window exist; TearDown undoes
// this in reverse: window first, then handlers, file hooks back to default, speakers, stores.
class PanelFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSpeakers();
        registerTranscriptFormats();
        stores = std::make_unique<PanelStores>();
        stores->prefs.setString(SAVE_WITH_TIMESTAMPS, "1");
        window = std::make_unique<PanelWindow>();
        panel = window->panel;
    }
    void TearDown() override
    {
        window.reset();
        wxRichTextBuffer::CleanUpHandlers();
        transcriptFileHooks() = TranscriptFileHooks();
        clearSpeakers();
        stores.reset();
    }
    // Replaces the panel by a new one, as a new start of the program would.
    void newPanel()
    {
        window.reset();
        window = std::make_unique<PanelWindow>();
        panel = window->panel;
    }
    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir.file(name);
        EXPECT_TRUE(velloro::test::writeFile(path, bytes));
        return path;
    }

    velloro::test::TempDir dir;
    std::unique_ptr<PanelStores> stores;
    std::unique_ptr<PanelWindow> window;
    TextPanel* panel = nullptr;
};

// Names in the registry's own order, so comparisons also check that order.
std::vector<std::string> speakerNames()
{
    std::vector<std::string> names;
    for (Speaker* s : SpeakerRegistry::instance().speakers())
        names.push_back(s->name());
    return names;
}

// RTF sizes are in half-points: 24 gives 12 pt, 2 gives 1 pt; zero or less writes no size. info is
// placed after the font table, e.g. an \info group.
std::string rtfWithSize(int halfPoints, const char* info = "")
{
    std::string size = halfPoints > 0 ? "\\fs" + std::to_string(halfPoints) + " " : "";
    return std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}") + info + "\\f0 " + size + "Some words\\par}";
}

}  // namespace

// Each Enter at the end appends the stamp for the media time, a blank paragraph and the next
// speaker in turn: 4200 ms becomes #00:00:04-2# under the template, and the speakers go Maria,
// Tom, Maria.
TEST_F(PanelFiles, ATranscriptWrittenInThePanelComesBackInANewPanel)
{
    for (const char* extension : {"rtf", "txt"}) {
        clearSpeakers();
        SpeakerRegistry::instance().addSpeaker("Maria")->setColour(200, 30, 30);
        SpeakerRegistry::instance().addSpeaker("Tom")->setColour(30, 30, 200);
        panel->clearContent();
        ASSERT_TRUE(window->focus());
        type("Maria: We came in March");
        panel->setMediaTime(4200);
        key(WXK_RETURN);
        type("and it was cold");
        panel->setMediaTime(9100);
        key(WXK_RETURN);
        const wxString written = panel->GetValue();
        ASSERT_EQ(written, "Maria: We came in March #00:00:04-2#\n\nTom and it was cold #00:00:09-1#\n\nMaria ");
        const std::string path = dir.file(std::string("interview.") + extension);
        ASSERT_TRUE(panel->SaveFile(path, wxRICHTEXT_TYPE_ANY));

        newPanel();
        // For RTF the registry is emptied, so both names must come from the file; for TXT they
        // stay from before the save.
        if (std::string(extension) == "rtf")
            clearSpeakers();
        // Any box would be answered No; none is expected for a file this panel wrote.
        DialogAnswer answer(MessageDlg::ID_NO);
        ASSERT_TRUE(panel->loadTranscript(path));
        EXPECT_EQ(answer.shown(), 0) << extension;
        // The last paragraph holds only the name and a blank; both come back as written.
        EXPECT_EQ(panel->GetValue(), written) << extension;
        EXPECT_EQ(speakerNames(), (std::vector<std::string>{"Maria", "Tom"})) << extension;
        // Paragraph 0 is Maria's line, 1 the blank, 2 Tom's line.
        EXPECT_EQ(SpeakerRegistry::instance().speakerForLine(2)->name(), "Tom") << extension;
        EXPECT_EQ(panel->smallestTimestamp(), 4200) << extension;
        // A freshly loaded file counts as unchanged.
        EXPECT_FALSE(panel->isTextChanged());
    }
}

// Each case gives the zoom step before the load and the zoom delta and lowest delta after it. In
// these cases a 1 pt file lifts the lowest delta to 0 and raises a delta below it, a file with no
// size counts as 12 pt, and a 10 pt file sets the lowest delta to -2.
TEST_F(PanelFiles, FontSizesOfAFileSetTheLowestZoom)
{
    struct Case {
        const char* name;
        std::string file;
        int stepBefore;
        int deltaAfter;
        int minAfter;
    } cases[] = {
        {"1 pt at step -2", rtfWithSize(2), -2, 0, 0},
        {"1 pt at step 2", rtfWithSize(2), 2, 8, 0},
        {"no size at step -2 counts as 12 pt", rtfWithSize(0), -2, -2, -2},
        {"10 pt at step -1", rtfWithSize(20), -1, -1, -2},
    };
    for (const Case& c : cases) {
        panel->clearContent();
        panel->setZoomStep(c.stepBefore);
        const std::string path = writeFile("sizes.rtf", c.file);
        ASSERT_TRUE(panel->loadTranscript(path)) << c.name;
        EXPECT_EQ(panel->getZoomDelta(), c.deltaAfter) << c.name;
        EXPECT_EQ(panel->minZoomDelta(), c.minAfter) << c.name;
        EXPECT_EQ(panel->GetValue(), "Some words") << c.name;
    }
    // A plain-text file leaves the zoom and the lowest zoom as they were.
    panel->clearContent();
    panel->setZoomStep(1);
    ASSERT_TRUE(panel->loadTranscript(writeFile("plain.txt", "Some words\r\n")));
    EXPECT_EQ(panel->getZoomDelta(), 4);
    EXPECT_EQ(panel->minZoomDelta(), -2);
}

// The file declares a template with "TS:" in \doccomm. In these cases a template equal to the
// current one raises no box; a different one raises one box, and only Yes adopts it.
TEST_F(PanelFiles, ATemplateDeclaredByAFileIsOfferedAndChecked)
{
    struct Case {
        const char* info;
        int answer;
        int boxes;
        const char* templateAfter;
    } cases[] = {
        {"{\\info{\\doccomm TS:#HH:MM:SS-m# }}", MessageDlg::ID_YES, 0, "#HH:MM:SS-m#"},
        {"{\\info{\\doccomm TS:[MM:SS] }}", MessageDlg::ID_NO, 1, "#HH:MM:SS-m#"},
        {"{\\info{\\doccomm TS:[MM:SS] }}", MessageDlg::ID_YES, 1, "[MM:SS]"},
        // A template that the writer would read as a command is not offered at all.
        {"{\\info{\\doccomm TS:HH%enter%MM }}", MessageDlg::ID_YES, 0, "#HH:MM:SS-m#"},
    };
    for (const Case& c : cases) {
        stores->prefs.setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
        const std::string path = writeFile("declared.rtf", rtfWithSize(24, c.info));
        DialogAnswer answer(c.answer);
        ASSERT_TRUE(panel->loadTranscript(path)) << c.info;  // a box is answered before the load returns
        drain();
        EXPECT_EQ(answer.shown(), c.boxes) << c.info;
        EXPECT_EQ(stores->prefs.getString(TIMESTAMP_FORMAT), c.templateAfter) << c.info;
    }
}

TEST_F(PanelFiles, ATemplateFoundInTheStampsOfAnOpenedFileIsOfferedAndTheEstimatorReadsTheWholeText)
{
    // n CRLF lines, each holding the given stamp text once.
    auto lines = [](const char* stamp, int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += std::string("word ") + stamp + " more\r\n";
        return text;
    };
    struct Case {
        std::string text;
        int answer;
        int boxes;
        const char* says;
        const char* templateAfter;
        // One record a line: records equals the line count. With "12:34", ten lines give a box
        // offering MM:SS, nine a box saying no meaningful template was found; lines without stamps
        // give no box.
        size_t records;
    } cases[] = {
        {lines("12:34", 10), MessageDlg::ID_YES, 1, "MM:SS", "MM:SS", 10},
        {lines("12:34", 9), MessageDlg::ID_OK, 1, "No meaningful", "#HH:MM:SS-m#", 9},
        {lines("no stamp", 4), MessageDlg::ID_YES, 0, "", "#HH:MM:SS-m#", 4},
    };
    for (const Case& c : cases) {
        stores->prefs.setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
        const std::string path = writeFile("stamps.txt", c.text);
        DialogAnswer answer(c.answer);
        ASSERT_TRUE(panel->loadTranscript(path)) << c.says;  // a box is answered before the load returns
        drain();
        EXPECT_EQ(answer.shown(), c.boxes) << c.says;
        EXPECT_TRUE(answer.text().Contains(c.says)) << answer.text();
        EXPECT_EQ(stores->prefs.getString(TIMESTAMP_FORMAT), c.templateAfter) << c.says;
        // One record a line: the estimator was handed the whole text of the file.
        ASSERT_TRUE(ParTimeManager::instance()->waitUntilCurrent(10000));
        EXPECT_EQ(ParTimeManager::instance()->paragraphs().size(), c.records) << c.says;
    }
}

TEST_F(PanelFiles, AFileThatCannotBeLoadedChangesNothingAfterTheLoad)
{
    // The panel text and the unknown file both hold stamp-like "12:34", yet no box appears for
    // either failed load.
    panel->SetValue("kept 12:34");
    SpeakerRegistry::instance().addSpeaker("Kept");
    DialogAnswer answer(MessageDlg::ID_OK);
    EXPECT_FALSE(panel->loadTranscript(dir.file("missing.rtf")));
    EXPECT_FALSE(panel->loadTranscript(writeFile("unknown.abc", "12:34 12:34")));
    drain();
    EXPECT_EQ(answer.shown(), 0);
    EXPECT_EQ(speakerNames(), std::vector<std::string>{"Kept"});
    // Only rtf and txt count as known here; abc, which has no registered handler, does not.
    EXPECT_TRUE(TextPanel::isKnownExtension("rtf"));
    EXPECT_TRUE(TextPanel::isKnownExtension("txt"));
    EXPECT_FALSE(TextPanel::isKnownExtension("abc"));
}
