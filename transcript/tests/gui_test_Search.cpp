// The search bar on a shown transcript panel with real clicks and keys: finding overlapping hits in
// turn, case folding in Cyrillic, replacing one and all hits as one undo step, highlighting all hits,
// the hotkeys and Escape, and the bar's picture.
#include <wx/dcclient.h>
#include <wx/image.h>

#include "testsupport/BuildPlaces.h"
#include "transcript/SearchBar.h"
#include "transcript/tests/PanelTestSupport.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvLabel.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/LvTextCtrl.h"

using namespace paneltest;

namespace {

// Hands key-down events to the global catchers before any window sees them, as the application does.
struct CatcherFilter : wxEventFilter {
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_KEY_DOWN && !GlobalEventCatcher::dispatchGlobal(event, nullptr))
            return Event_Processed;
        return Event_Skip;
    }
};

// Notes the text of every message box the moment it is shown.
struct ShownBoxes : wxEventFilter {
    std::vector<wxString> texts;
    ShownBoxes() { wxEvtHandler::AddFilter(this); }
    ~ShownBoxes() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown())
            if (auto* box = dynamic_cast<MessageDlg*>(event.GetEventObject()))
                if (auto* text = dynamic_cast<LvLabel*>(box->FindWindow(MessageDlg::kTextLabelId)))
                    texts.push_back(text->getFullText());
        return Event_Skip;
    }
};

bool anyMessageBoxShown()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<MessageDlg*>(window) && window->IsShown())
            return true;
    return false;
}

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSpeakers();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxEvtHandler::AddFilter(&filter);
        stores = std::make_unique<PanelStores>();
        stores->translations.setString("CASE_SENSE_LABEL", wxString::FromUTF8("A ≠ a"));
        stores->translations.setString("MARK_ALL_LABEL", "Highlight all");
        stores->translations.setString("REPLACE_LABEL", "Replace ");
        stores->translations.setString("REPLACE_ALL_LABEL", "Replace all");
        window = std::make_unique<PanelWindow>();
        panel = window->panel;
        bar = new SearchBar(window->frame, nullptr, panel);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(bar, 0, wxEXPAND);
        column->Add(window->frame->GetSizer(), 1, wxEXPAND);
        window->frame->SetSizer(column, false);
        window->frame->Layout();
    }
    void TearDown() override
    {
        window.reset();
        wxEvtHandler::RemoveFilter(&filter);
        clearSpeakers();
        stores.reset();
    }
    void setText(const wxString& text)
    {
        panel->SetValue(text);
        panel->SetInsertionPoint(0);
        drain();
    }
    // A click on a bar control, as its button event.
    void click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        bar->GetEventHandler()->ProcessEvent(event);
    }
    // The search text typed into the field of the bar shown.
    void typeSearch(const wxString& text)
    {
        bar->showBar(true);
        wxTextCtrl* field = bar->searchField()->getTextField();
        ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == field && velloro::test::selectsAll(field); },
                              10000, "the bar shown gives its search field the keyboard focus and the field selects its text"));
        ASSERT_TRUE(velloro::test::focus(bar->searchField()->getTextField()));
        type(text);
        ASSERT_EQ(bar->searchField()->getValue(), text);
    }
    // The search text as the field reports it after an edit (the same text-updated event as typing).
    void enter(const wxString& text)
    {
        bar->showBar(true);
        bar->searchField()->setValue(text);
        drain();
    }
    long selectionStart()
    {
        long from = -1, to = -1;
        panel->GetSelection(&from, &to);
        return panel->HasSelection() ? from : -1;
    }

    CatcherFilter filter;
    std::unique_ptr<PanelStores> stores;
    std::unique_ptr<PanelWindow> window;
    TextPanel* panel = nullptr;
    SearchBar* bar = nullptr;
};

}  // namespace

TEST_F(SearchTest, NextVisitsOverlappingHitsInTurnAndWraps)
{
    setText("aaaa");
    typeSearch("aa");
    EXPECT_EQ(selectionStart(), 0);
    std::vector<long> seen;
    for (int i = 0; i < 3; ++i) {
        click(SearchBar::NEXT_ID);
        seen.push_back(selectionStart());
    }
    EXPECT_EQ(seen, (std::vector<long>{1, 2, 0}));
    click(SearchBar::PREVIOUS_ID);  // previous from 0 searches from the end at once
    EXPECT_EQ(selectionStart(), 2);
}

TEST_F(SearchTest, FoldsCyrillicCaseUnlessTheCaseBoxIsTicked)
{
    setText(wxString::FromUTF8("Первая строка. Вторая СТРОКА."));
    enter(wxString::FromUTF8("строка"));
    EXPECT_EQ(selectionStart(), 7);
    click(SearchBar::NEXT_ID);
    EXPECT_EQ(selectionStart(), 22);
    EXPECT_EQ(panel->GetStringSelection(), wxString::FromUTF8("СТРОКА"));
    bar->caseBox()->setValue(true);
    click(SearchBar::NEXT_ID);
    EXPECT_EQ(selectionStart(), 7);
    click(SearchBar::NEXT_ID);
    EXPECT_EQ(selectionStart(), 7);  // the capitals no longer match
}

TEST_F(SearchTest, ReplaceAllReplacesEachOldHitOnceAsOneUndoStep)
{
    setText("a b a");
    enter("a");
    panel->SetInsertionPoint(3);
    bar->replaceField()->setValue("aa");
    {
        ShownBoxes boxes;
        click(SearchBar::REPLACE_ALL_ID);
        // While the text is rewritten a box without buttons says what is replaced; it is gone after.
        EXPECT_EQ(boxes.texts, std::vector<wxString>{"Replace :\na => aa"});
        EXPECT_FALSE(anyMessageBoxShown());
    }
    EXPECT_EQ(panel->GetValue(), "aa b aa");
    EXPECT_EQ(panel->GetInsertionPoint(), 4);  // still right after the b
    panel->Undo();
    EXPECT_EQ(panel->GetValue(), "a b a");

    // Equal texts do nothing; no hit replaces nothing.
    bar->replaceField()->setValue("a");
    click(SearchBar::REPLACE_ALL_ID);
    EXPECT_EQ(panel->GetValue(), "a b a");
    enter("q");
    bar->replaceField()->setValue("z");
    click(SearchBar::REPLACE_ALL_ID);
    EXPECT_EQ(panel->GetValue(), "a b a");
}

TEST_F(SearchTest, ReplaceAllKeepsTheLooksAroundTheHitsAndUndoRestoresThem)
{
    // A speaker name and a stamp in their own looks next to the hits, and a hit that begins in a name
    // and ends in plain text.
    const wxFont bold(wxFontInfo(12).FaceName("Liberation Sans").Bold());
    panel->writeLiteralText("Ann:", bold, wxColour(200, 0, 0), false, true);
    panel->WriteText("plan ");
    panel->insertTimestamp(false, true, 61000);
    panel->WriteText("plan");
    panel->Newline();
    panel->WriteText("no hit here");
    panel->Newline();
    panel->writeLiteralText("Bo:pl", bold, wxColour(0, 0, 200), false, false);
    panel->WriteText("an, n:plan");
    drain();
    panel->GetCommandProcessor()->ClearCommands();
    const std::vector<std::string> before = looksOf(panel);
    enter("plan");
    bar->replaceField()->setValue("schedule");
    click(SearchBar::REPLACE_ALL_ID);
    EXPECT_EQ(panel->GetValue(), "Ann: schedule #00:01:01-0# schedule\nno hit here\nBo:schedule, n:schedule");
    const std::vector<std::string> after = looksOf(panel);
    // The name, the stamp and the text between keep their looks; each replacement takes the look of
    // the first character it replaced.
    auto look = [](const std::string& entry) { return entry.substr(entry.find('\'', entry.find('\'') + 1) + 2); };
    ASSERT_EQ(after.size(), panel->GetValue().length());
    EXPECT_EQ(look(after[0]), look(before[0]));    // A of Ann:
    EXPECT_EQ(look(after[5]), look(before[5]));    // the first replacement, in the plain look
    EXPECT_EQ(look(after[14]), look(before[10]));  // the stamp's first character
    EXPECT_EQ(look(after[27]), look(before[23]));  // the second replacement
    EXPECT_EQ(look(after[51]), look(before[43]));  // a hit that begins in the blue name: all of it blue
    EXPECT_EQ(look(after[58]), look(before[43]));
    EXPECT_EQ(look(after[59]), look(before[47]));  // the plain text after it
    EXPECT_EQ(look(after[63]), look(before[51]));
    panel->Undo();
    EXPECT_EQ(looksOf(panel), before);
    panel->Redo();
    EXPECT_EQ(looksOf(panel), after);
}

TEST_F(SearchTest, ReplaceTakesTheCurrentHitAndSelectsTheNext)
{
    setText("one two one two");
    enter("two");
    bar->replaceField()->setValue("2");
    click(SearchBar::REPLACE_ID);
    EXPECT_EQ(panel->GetValue(), "one 2 one two");
    EXPECT_EQ(selectionStart(), 10);
    panel->Undo();
    EXPECT_EQ(panel->GetValue(), "one two one two");
}

TEST_F(SearchTest, EscapeAndTheHotkeysActOnlyInsideTheBar)
{
    setText("xx yy xx");
    typeSearch("xx");
    EXPECT_TRUE(bar->IsShown());
    key(WXK_ESCAPE);
    ASSERT_FALSE(bar->IsShown());
    EXPECT_TRUE(waitUntil([this] { return wxWindow::FindFocus() == panel; }, 10000,
                          "the hidden bar hands the keyboard focus back to the transcript"));
    // In the transcript Escape is the editor's key: the hidden bar stays hidden, shown it stays shown.
    bar->Show();
    ASSERT_TRUE(velloro::test::focus(panel));
    key(WXK_ESCAPE);
    EXPECT_TRUE(bar->IsShown());
}

TEST_F(SearchTest, MarkAllPaintsEveryVisibleHitYellowAndTheBarHasItsLook)
{
    setText("alpha beta alpha gamma alpha");
    enter("alpha");
    panel->SelectNone();
    bar->markAllBox()->setValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, SearchBar::MARK_ALL_ID);
    bar->GetEventHandler()->ProcessEvent(tick);
    EXPECT_TRUE(panel->isMarkAll());
    panel->Refresh();

    // The editor is read from its own X window (a grab of the whole screen may still show what an
    // earlier test's window left there).
    wxImage shot;
    auto yellowAt = [&](long position) {
        wxRect r;
        if (!panel->GetCaretPositionForIndex(position, r))
            return false;
        const wxPoint p = panel->GetPhysicalPoint(wxPoint(r.x - 2, r.y + r.height - 3));
        if (p.x < 0 || p.y < 0 || p.x >= shot.GetWidth() || p.y >= shot.GetHeight())
            return false;
        const wxColour c = velloro::test::pixelAt(shot, p);
        return c.Red() == 250 && c.Green() > 180 && c.Blue() < 40;
    };
    // Read again until the first hit shows yellow (the panel paints on the toolkit's next frame).
    waitUntil([&] {
        shot = velloro::test::windowPixels(panel);
        return shot.IsOk() && yellowAt(2);
    }, 10000, "the first hit is painted yellow");
    ASSERT_TRUE(shot.IsOk());
    velloro::test::captureClientArea(window->frame, velloro::test::galleryDir("transcript") + "/search_bar.png");
    EXPECT_TRUE(yellowAt(2));   // in the first alpha
    EXPECT_TRUE(yellowAt(13));  // in the second
    EXPECT_FALSE(yellowAt(8));  // in beta
    const wxImage barShot = velloro::test::windowPixels(bar);
    ASSERT_TRUE(barShot.IsOk());
    EXPECT_EQ(velloro::test::pixelAt(barShot, wxPoint(10, bar->GetClientSize().y / 2)), wxColour(116, 116, 116));
}
