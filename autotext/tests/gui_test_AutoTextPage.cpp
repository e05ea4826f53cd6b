// The autotext list under a real event loop: rows and the placeholder driven by real keys, the
// refusal of a taken mnemonic, removing an entry, imports that check the whole file and ask before
// replacing, exports through a temporary file, the shipped presets, and the page's gallery shot.
#include <memory>
#include <optional>

#include <gtest/gtest.h>
#include <wx/eventfilter.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "autotext/AutoTextCtrl.h"
#include "autotext/AutoTextOptPanel.h"
#include "autotext/AutoTextRegistry.h"
#include "autotext/SubstitutionFile.h"
#include "core/AppFonts.h"
#include "core/AppPaths.h"
#include "core/PreferenceKeys.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "widgets/BitmapButton.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/ScrollPanel.h"
#include "widgets/dialogs/LvLastFilesMenuPopup.h"
#include "widgets/dialogs/LvMenuPopup.h"
#include "widgets/dialogs/ModalEventFilter.h"
#include "widgets/dialogs/ToolPopup.h"

using velloro::test::drain;
using velloro::test::key;
using velloro::test::moveTo;
using velloro::test::type;
using velloro::test::waitUntil;

namespace {

// Stands in for the application's event filter: the global catchers see every event.
class TestFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        bool hotkeys = false;
        return modal.filter(event, nullptr, hotkeys);
    }
    ModalEventFilter modal;
};

wxString tkey(int n) { return Preferences::numberedKey(AUTOTEXT_, n); }

class AutoTextPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wxEvtHandler::AddFilter(&filter);
        delete wxLog::SetActiveTarget(new wxLogStderr);
        if (!AppFonts::controlFont.IsOk())
            AppFonts::init();
        stores.emplace(velloro::test::ScopedStores::PREFS | velloro::test::ScopedStores::TRANSLATIONS);
        prefs = &stores->prefs();
        translations = &stores->translations();
        const char* texts[][2] = {{"AUTOTEXT_PANEL_TITLE", "Predefined text elements"},
                                  {"AUTOTEXT_NEW", "New text element"},
                                  {"MNEMONIC", "Abbreviation"},
                                  {"AUTOTEXT_IMPORT", "Import text elements"},
                                  {"AUTOTEXT_EXPORT", "Export text elements"},
                                  {"LAST_OPENED", "Last opened: "},
                                  {"MNEMONIC_ALREADY_ASSIGNED", "The abbreviation is already assigned."}};
        for (const auto& t : texts)
            translations->setString(t[0], t[1]);
        AutoTextRegistry::instance().load();
        UserMessages::Handlers handlers;
        handlers.show = [this](wxWindow*, const wxString& text, const wxString&) { messages.push_back(text); };
        handlers.askYesNo = [this](wxWindow*, const wxString& text, bool) {
            questions.push_back(text);
            return answer;
        };
        UserMessages::install(handlers);
    }

    void TearDown() override
    {
        if (frame) {
            wxFrame* closing = frame;
            closing->Destroy();
            waitUntil([closing] { return !wxTheApp->IsScheduledForDestruction(closing); }, 10000,
                      "the page's window is deleted");
        }
        UserMessages::reset();
        AutoTextRegistry::instance().clear();
        stores.reset();
        wxEvtHandler::RemoveFilter(&filter);
    }

    AutoTextOptPanel* showPage()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "autotext", wxPoint(30, 30), wxSize(340, 330));
        auto* back = new wxPanel(frame);
        back->SetBackgroundColour(DARK_GREY_COLOUR);
        page = new AutoTextOptPanel(back, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND | wxALL, 8);
        back->SetSizer(sizer);
        page->loadEntries();
        frame->Show();
        frame->Raise();
        waitUntil([this] { return velloro::test::isMapped(frame); }, 10000, "the page's window is on the screen");
        frame->Layout();
        drain();
        return page;
    }

    void setEntries(const std::vector<std::pair<wxString, wxString>>& entries)
    {
        for (size_t n = 0; n < entries.size(); ++n) {
            prefs->setString(tkey(int(n)), entries[n].first);
            AutoTextRegistry::instance().assign(int(n), entries[n].second);
        }
    }

    // Gives the field the focus; a field that takes it selects its text a moment later, and what is
    // typed next replaces that.
    bool focus(LvTextCtrl* field)
    {
        if (wxWindow::FindFocus() == field->getTextField())
            return velloro::test::focus(field->getTextField());
        return velloro::test::focus(field->getTextField()) &&
               waitUntil([&] { return velloro::test::selectsAll(field->getTextField()); }, 10000,
                         "the field selects its text once it has the focus");
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (int n = 0; prefs->has(tkey(n)); ++n)
            out.push_back((prefs->getString(tkey(n)) + "|" + AutoTextRegistry::instance().mnemonicFor(n)).utf8_string());
        return out;
    }

    TestFilter filter;
    std::optional<velloro::test::ScopedStores> stores;
    Preferences* prefs = nullptr;
    Preferences* translations = nullptr;
    wxFrame* frame = nullptr;
    AutoTextOptPanel* page = nullptr;
    std::vector<wxString> messages, questions;
    bool answer = true;
    velloro::test::TempDir dir;
};

TEST_F(AutoTextPageTest, LoadsUpToTheFirstGapAndTheRowsStoreWhatIsConfirmed)
{
    setEntries({{"zero", "z"}, {"one", ""}});
    prefs->setString(tkey(3), "behind the gap");
    showPage();
    ASSERT_EQ(page->entryRows().size(), 2u);
    EXPECT_FALSE(page->isEmpty());
    EXPECT_EQ(page->entryRows()[0]->getMnemonic(), "z");

    // Text field: typing alone stores nothing, leaving the field stores the text.
    AutoTextCtrl* row = page->entryRows()[1];
    ASSERT_TRUE(focus(row->getTextField()));
    type(" more");
    EXPECT_EQ(prefs->getString(tkey(1)), "one");
    key(WXK_RETURN);
    EXPECT_NE(prefs->getString(tkey(1)), "one");
    EXPECT_EQ(prefs->getString(tkey(1)).Last(), 'e');
    EXPECT_TRUE(prefs->getString(tkey(1)).EndsWith(" more"));

    // Mnemonic field: whitespace is refused, a free mnemonic is assigned and stored in the store.
    ASSERT_TRUE(focus(row->getMnemonicField()));
    type("o n");
    key(WXK_RETURN);
    EXPECT_EQ(AutoTextRegistry::instance().mnemonicFor(1), "on");
    EXPECT_EQ(prefs->getString(Preferences::numberedKey(AUTOTEXT_MNEMONIC_, 1)), "on");
}

TEST_F(AutoTextPageTest, TakenMnemonicIsRefusedAndTheEntryKeepsItsOwn)
{
    setEntries({{"a", "abc"}, {"b", "own"}});
    showPage();
    AutoTextCtrl* row = page->entryRows()[1];
    ASSERT_TRUE(focus(row->getMnemonicField()));
    row->getMnemonicField()->getTextField()->SelectAll();
    type("abc");
    key(WXK_RETURN);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "The abbreviation is already assigned.");
    drain();  // the focus leaving for the message changes nothing either
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(row->getMnemonic(), "own");
    EXPECT_EQ(AutoTextRegistry::instance().mnemonicFor(1), "own");
    EXPECT_EQ(AutoTextRegistry::instance().indexOf("abc"), 0);

    // Another case of the same letters is another mnemonic; an empty field removes it.
    ASSERT_TRUE(focus(row->getMnemonicField()));
    row->getMnemonicField()->getTextField()->SelectAll();
    type("ABC");
    key(WXK_RETURN);
    EXPECT_EQ(AutoTextRegistry::instance().mnemonicFor(1), "ABC");
    ASSERT_TRUE(focus(row->getMnemonicField()));
    row->getMnemonicField()->getTextField()->SelectAll();
    key(WXK_DELETE);
    key(WXK_RETURN);
    EXPECT_EQ(AutoTextRegistry::instance().mnemonicFor(1), "");
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(AutoTextPageTest, TypingIntoThePlaceholderMakesANewEntry)
{
    setEntries({{"a", ""}});
    showPage();
    ASSERT_TRUE(focus(page->getPlaceholder()->getMnemonicField()));
    type("k");
    ASSERT_EQ(page->entryRows().size(), 2u);
    AutoTextCtrl* row = page->entryRows()[1];
    EXPECT_EQ(row->getIndex(), 1);
    EXPECT_TRUE(prefs->has(tkey(1)));
    EXPECT_EQ(row->getMnemonic(), "k");
    EXPECT_TRUE(page->getPlaceholder()->getMnemonic().empty());
    EXPECT_EQ(wxWindow::FindFocus(), row->getMnemonicField()->getTextField());
    type("w");
    key(WXK_TAB);
    EXPECT_EQ(AutoTextRegistry::instance().mnemonicFor(1), "kw");
}

TEST_F(AutoTextPageTest, RemovingAnEntryMovesTheLaterOnesDown)
{
    setEntries({{"A", "a"}, {"B", "b"}, {"C", "c"}});
    showPage();
    page->removeEntry(1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"A|a", "C|c"}));
    EXPECT_FALSE(AutoTextRegistry::instance().hasMnemonic("b"));
    EXPECT_EQ(AutoTextRegistry::instance().indexOf("c"), 1);
    EXPECT_FALSE(prefs->has(Preferences::numberedKey(AUTOTEXT_MNEMONIC_, 2)));
    ASSERT_EQ(page->entryRows().size(), 2u);
    EXPECT_EQ(page->entryRows()[1]->getText(), "C");
    EXPECT_EQ(page->spareRowCount(), 1u);
    page->removeEntry(1);
    page->removeEntry(0);
    EXPECT_TRUE(page->isEmpty());
    EXPECT_TRUE(texts().empty());
    page->addRow(0, true, 4);  // a parked row comes back first
    EXPECT_EQ(page->spareRowCount(), 2u);
}

TEST_F(AutoTextPageTest, ImportChecksTheWholeFileAndAsksBeforeReplacing)
{
    setEntries({{"keep", "k"}});
    showPage();
    const std::string good = dir.file("good.lvSubstitutions");
    ASSERT_TRUE(velloro::test::writeFile(good, R"([{"text": "one"}, 5, {"text": "two", "mnemonic": "t"}])"));
    const struct {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"broken.lvSubstitutions", R"([{"text": "one"}, {"text": )"},
        {"object.lvSubstitutions", R"({"text": "one"})"},
        {"bom.lvSubstitutions", "\xEF\xBB\xBF[]"},
        {"latin.pre", "AUTOTEXT_0=caf\xE9\n"},
        {"no-entry.pre", "LANGUAGE=de\r\nAUTOTEXT_1=gap\r\n"},  // no preset file: never empties the list
        {"note.txt", "[]"},
    };
    for (const auto& r : refused) {
        const std::string path = dir.file(r.name);
        ASSERT_TRUE(velloro::test::writeFile(path, r.bytes));
        EXPECT_FALSE(page->importChosenFile(wxString::FromUTF8(path))) << r.name;
        EXPECT_EQ(texts(), std::vector<std::string>{"keep|k"}) << r.name;
    }
    EXPECT_EQ(messages.size(), 5u);  // every refused file of a known kind is reported
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(page->getRecentMenu()->getFiles().empty());

    answer = false;
    EXPECT_FALSE(page->importChosenFile(wxString::FromUTF8(good)));
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(texts(), std::vector<std::string>{"keep|k"});

    answer = true;
    EXPECT_TRUE(page->importChosenFile(wxString::FromUTF8(good)));
    EXPECT_EQ(texts(), (std::vector<std::string>{"one|", "two|t"}));
    EXPECT_FALSE(AutoTextRegistry::instance().hasMnemonic("k"));
    EXPECT_EQ(page->entryRows().size(), 2u);
    ASSERT_EQ(page->getRecentMenu()->getFiles().size(), 1u);

    const std::string pre = dir.file("old.PRE");
    ASSERT_TRUE(velloro::test::writeFile(pre, "AUTOTEXT_0=p0\r\nAUTOTEXT_1=p1\r\nAUTOTEXT_3=p3\r\n"));
    EXPECT_TRUE(page->importChosenFile(wxString::FromUTF8(pre)));
    EXPECT_EQ(texts(), (std::vector<std::string>{"p0|", "p1|"}));
    EXPECT_EQ(page->getRecentMenu()->getFiles().front(), wxString::FromUTF8(pre));
    // Written by a Windows editor (byte-order mark) and by an old Mac (lone CR line ends).
    const std::string bom = dir.file("windows.pre");
    ASSERT_TRUE(velloro::test::writeFile(bom, "\xEF\xBB\xBF" "AUTOTEXT_0=w0\r\nAUTOTEXT_1=w1\r\n"));
    EXPECT_TRUE(page->importChosenFile(wxString::FromUTF8(bom)));
    EXPECT_EQ(texts(), (std::vector<std::string>{"w0|", "w1|"}));
    const std::string mac = dir.file("mac.pre");
    ASSERT_TRUE(velloro::test::writeFile(mac, "AUTOTEXT_0=m0\rAUTOTEXT_1=m1\rAUTOTEXT_2=m2"));
    EXPECT_TRUE(page->importChosenFile(wxString::FromUTF8(mac)));
    EXPECT_EQ(texts(), (std::vector<std::string>{"m0|", "m1|", "m2|"}));

    ASSERT_TRUE(velloro::test::writeFile(good, "[]"));
    EXPECT_TRUE(page->importChosenFile(wxString::FromUTF8(good)));
    EXPECT_TRUE(page->isEmpty());
    EXPECT_FALSE(prefs->has(tkey(0)));
}

TEST_F(AutoTextPageTest, ExportAddsTheExtensionBeforeAskingAndWritesTheExactFile)
{
    setEntries({{"Hello\nworld", "hw"}, {"plain", ""}});
    showPage();
    const wxString base = wxString::FromUTF8(dir.file("out"));
    EXPECT_TRUE(page->exportChosenFile(base));
    const std::string expected = R"([{"text": "Hello\nworld", "mnemonic": "hw"}, {"text": "plain"}])";
    EXPECT_EQ(velloro::test::readFile(dir.file("out.lvSubstitutions")), expected);
    EXPECT_TRUE(questions.empty());

    answer = false;  // the file now exists: asked, kept
    prefs->setString(tkey(1), "changed");
    EXPECT_FALSE(page->exportChosenFile(base + ".lvSubstitutions"));
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(velloro::test::readFile(dir.file("out.lvSubstitutions")), expected);

    const struct {
        const char* chosen;
        const char* written;
    } names[] = {{"/a/x.txt", "/a/x.txt.lvSubstitutions"},
                 {"/a/x.LVSUBSTITUTIONS", "/a/x.LVSUBSTITUTIONS.lvSubstitutions"},
                 {"/a/x.lvSubstitutions", "/a/x.lvSubstitutions"}};
    for (const auto& n : names)
        EXPECT_EQ(AutoTextOptPanel::withSubstitutionExtension(n.chosen), n.written);

    // A folder that cannot be written: reported, nothing left behind, not a recent file.
    const size_t recent = page->getRecentMenu()->getFiles().size();
    EXPECT_FALSE(page->exportChosenFile(wxString::FromUTF8(dir.file("missing/dir/out"))));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(page->getRecentMenu()->getFiles().size(), recent);
}

TEST_F(AutoTextPageTest, ShippedPresetsFillAnEmptyListInTheInterfaceLanguage)
{
    for (const char* name : {AutoTextOptPanel::kDefaultPresets, AutoTextOptPanel::kDefaultPresetsGerman}) {
        // Written in the program's own format: reading and writing again gives the same bytes.
        const std::string bytes = velloro::test::readFile(velloro::test::sourcePath("resources/presets") + "/" + name);
        const auto read = SubstitutionFile::parseSubstitutions(bytes);
        ASSERT_TRUE(read.ok()) << name;
        EXPECT_GE(read.entries.size(), 10u);
        EXPECT_EQ(SubstitutionFile::formatSubstitutions(read.entries), bytes) << name;
    }
    prefs->setString(LANGUAGE, "de");
    showPage();
    ASSERT_TRUE(page->importDefaults());
    EXPECT_EQ(AutoTextRegistry::instance().textFor("zb"), "zum Beispiel");
    EXPECT_FALSE(page->importDefaults());  // only into an empty list
    page->clearEntries();
    prefs->setString(LANGUAGE, "en");
    ASSERT_TRUE(page->importDefaults());
    EXPECT_EQ(AutoTextRegistry::instance().textFor("fex"), "for example");
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(messages.empty());
}

// A long list loads without a row for every entry: the rows in view (with one beyond each edge) and
// the first and last rows are built; scrolling builds the rows coming into view, in their place and
// stripes; Tab goes on to the next entry at the edge of the view; entries without a row are exported
// and removed like the others.
TEST_F(AutoTextPageTest, LongListBuildsTheRowsAsTheyComeIntoView)
{
    std::vector<std::pair<wxString, wxString>> entries;
    for (int n = 0; n < 160; ++n)
        entries.push_back({wxString::Format("text %d", n), wxString::Format("m%d", n)});
    setEntries(entries);
    showPage();
    const std::vector<AutoTextCtrl*>& rows = page->entryRows();
    ASSERT_EQ(rows.size(), 160u);
    EXPECT_LT(page->builtRowCount(), 30u);
    ASSERT_NE(rows[0], nullptr);
    ASSERT_NE(rows[159], nullptr);
    EXPECT_EQ(rows[159]->getText(), "text 159");
    EXPECT_EQ(rows[70], nullptr);

    const int height = rows[0]->GetSize().y;
    page->getScrollPanel()->scrollTo(70 * height, SCROLL_TO_TOP);
    ASSERT_TRUE(waitUntil([&] { return rows[71] != nullptr; }, 10000, "scrolling builds the rows coming into view"));
    drain();
    EXPECT_EQ(rows[71]->getText(), "text 71");
    EXPECT_EQ(rows[71]->getMnemonic(), "m71");
    EXPECT_EQ(rows[71]->GetPosition().y, 71 * height);
    EXPECT_EQ(rows[71]->getTextField()->GetBackgroundColour(), ROW_ODD_COLOUR);
    EXPECT_EQ(rows[72]->getTextField()->GetBackgroundColour(), ROW_EVEN_COLOUR);

    // The last row wholly in view; the one after it is built already, and Tab goes there.
    const wxRect view = page->getScrollPanel()->getViewport()->GetScreenRect();
    int last = 70;
    while (rows[size_t(last + 1)] && rows[size_t(last + 1)]->GetScreenRect().GetBottom() <= view.GetBottom())
        ++last;
    ASSERT_NE(rows[size_t(last + 1)], nullptr);
    ASSERT_TRUE(focus(rows[size_t(last)]->getTextField()));
    key(WXK_TAB);
    EXPECT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == rows[size_t(last + 1)]->getMnemonicField()->getTextField(); },
                          10000, "Tab goes on to the next entry below the view"));
    EXPECT_TRUE(waitUntil([&] { return rows[size_t(last + 2)] != nullptr; }, 10000, "the row after it is built"));

    const wxString file = wxString::FromUTF8(dir.file("long.lvSubstitutions"));
    ASSERT_EQ(rows[120], nullptr);
    EXPECT_TRUE(page->exportSubstitutions(file));
    const auto written = SubstitutionFile::parseSubstitutions(velloro::test::readFile(dir.file("long.lvSubstitutions")));
    ASSERT_EQ(written.entries.size(), 160u);
    EXPECT_EQ(written.entries[120].text, "text 120");
    EXPECT_EQ(written.entries[120].mnemonic, "m120");

    page->removeEntry(120);
    ASSERT_EQ(rows.size(), 159u);
    const std::vector<std::string> left = texts();
    ASSERT_EQ(left.size(), 159u);
    EXPECT_EQ(left[119], "text 119|m119");
    EXPECT_EQ(left[120], "text 121|m121");
    EXPECT_FALSE(AutoTextRegistry::instance().hasMnemonic("m120"));
    ASSERT_NE(rows[158], nullptr);
    EXPECT_EQ(rows[158]->getText(), "text 159");
    EXPECT_EQ(rows[71]->getText(), "text 71");
}

TEST_F(AutoTextPageTest, PointerOverARowOffersTheDeleteButton)
{
    setEntries({{"A", "a"}, {"B", "b"}, {"C", "c"}});
    showPage();
    AutoTextCtrl* second = page->entryRows()[1];
    moveTo(second->GetScreenRect().GetPosition() + wxPoint(10, second->GetSize().y / 2));
    ASSERT_TRUE(waitUntil([&] { return page->getToolPopup()->IsShown(); }, 10000, "the pointer over a row offers the button"));
    EXPECT_EQ(page->getHoveredRow(), second);

    // Along the row to the button beside it, then a click removes that entry.
    const wxRect popup = page->getToolPopup()->GetScreenRect();
    moveTo(wxPoint(popup.x - 4, popup.y + popup.height / 2));
    moveTo(popup.GetPosition() + wxPoint(popup.width / 2, popup.height / 2));
    EXPECT_EQ(page->getHoveredRow(), second);
    velloro::test::press();
    velloro::test::release();
    ASSERT_TRUE(waitUntil([&] { return page->entryRows().size() == 2; }, 10000, "the click on the button removes the entry"));
    EXPECT_EQ(texts(), (std::vector<std::string>{"A|a", "C|c"}));

    // Over the placeholder or out of the page the button goes away.
    moveTo(page->entryRows()[0]->GetScreenRect().GetPosition() + wxPoint(10, 5));
    ASSERT_TRUE(waitUntil([&] { return page->getToolPopup()->IsShown(); }, 10000, "the pointer over the first row offers the button"));
    moveTo(page->getPlaceholder()->GetScreenRect().GetPosition() + wxPoint(10, 8));
    EXPECT_TRUE(waitUntil([&] { return !page->getToolPopup()->IsShown(); }, 10000, "over the placeholder the button goes"));
    EXPECT_EQ(page->getHoveredRow(), nullptr);
}

// The menu is made when the pointer first comes onto its button: it opens there, under the button,
// with its import and export commands; away and back, it opens again.
TEST_F(AutoTextPageTest, TheMenuOpensWhenThePointerFirstComesOntoItsButton)
{
    showPage();
    EXPECT_FALSE(page->hasRecentMenu());
    wxWindow* button = page->getMenuButton();
    auto shownMenu = [&]() -> LvMenuPopup* {
        for (LvMenuPopup* menu : LvMenuPopup::allMenus())
            if (menu->getAnchor() == button && menu->IsShownOnScreen())
                return menu;
        return nullptr;
    };
    // Away from the button: off its side, then on to the page's corner.
    auto moveAway = [&] {
        moveTo(button, wxPoint(-8, button->GetClientSize().y / 2));
        moveTo(frame->GetScreenPosition() + wxPoint(5, frame->GetSize().y - 5));
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        moveAway();
        ASSERT_TRUE(waitUntil([&] { return shownMenu() == nullptr; }, 10000, "away from its button the menu is closed"));
        // Onto the button and on along it, as a hand moves the pointer.
        moveTo(button);
        moveTo(button, wxPoint(button->GetClientSize().x / 2 + 2, button->GetClientSize().y / 2 + 1));
        ASSERT_TRUE(waitUntil([&] { return shownMenu() != nullptr; }, 10000, "the menu opens on its button"));
        LvMenuPopup* menu = shownMenu();
        EXPECT_EQ(menu, page->getRecentMenu());
        EXPECT_EQ(menu->getItems().size(), 2u);
        EXPECT_GE(menu->GetScreenPosition().y, button->GetScreenPosition().y);
    }
    moveAway();
    EXPECT_TRUE(waitUntil([&] { return shownMenu() == nullptr; }, 10000, "away from its button the menu closes"));
}

TEST_F(AutoTextPageTest, GalleryShotWithStripedRowsAndTheDeletePopup)
{
    setEntries({{"with kind regards", "mfg"}, {"[inaudible %time%]", "ina"}, {"Interviewer:", "int"}});
    showPage();
    page->onRowHover(*[&] {
        static wxMouseEvent enter(wxEVT_ENTER_WINDOW);
        enter.SetEventObject(page->entryRows()[1]);
        return &enter;
    }());
    ASSERT_TRUE(waitUntil([&] { return velloro::test::isMapped(page->getToolPopup()); }, 10000, "the delete button shows"));
    drain();
    frame->Update();
    EXPECT_EQ(page->getHoveredRow(), page->entryRows()[1]);

    const wxImage image = velloro::test::captureClientArea(frame,
        velloro::test::galleryDir("autotext") + "/autotext-page.png");
    ASSERT_TRUE(image.IsOk());

    // Rows are striped white and light grey inside their fields.
    auto fieldColour = [&](AutoTextCtrl* row) {
        const wxPoint p = velloro::test::positionIn(frame, row->getTextField()) + wxPoint(row->getTextField()->GetSize().x - 6, 3);
        return velloro::test::pixelAt(image, p);
    };
    EXPECT_EQ(fieldColour(page->entryRows()[0]), ROW_EVEN_COLOUR);
    EXPECT_EQ(fieldColour(page->entryRows()[1]), ROW_ODD_COLOUR);
}

// Every cell shows its letters whole: the foot of a "g" reaches below the foot of an "x" by the
// font's descent, in the mnemonic as in the text (a field lower than its line cut the descenders off).
TEST_F(AutoTextPageTest, TheCellsShowTheirLettersWhole)
{
    setEntries({{"xxxx", "xx"}, {"gggg", "gg"}});
    showPage();
    drain();
    frame->Update();
    const wxImage image = velloro::test::captureClientArea(frame);
    ASSERT_TRUE(image.IsOk());
    const std::vector<AutoTextCtrl*>& rows = page->entryRows();
    ASSERT_GE(rows.size(), 2u);
    // The lowest line of ink in a cell (its text, left of its last column), counted from the top of its row.
    auto foot = [&](AutoTextCtrl* row, LvTextCtrl* cell) {
        const wxPoint at = velloro::test::positionIn(frame, cell);
        const wxSize size = cell->GetSize();
        const wxColour ground = cell->GetBackgroundColour();
        const int rowTop = velloro::test::positionIn(frame, row).y;
        int lowest = -1;
        for (int y = at.y; y < at.y + size.y; ++y)
            for (int x = at.x; x < at.x + size.x / 2; ++x) {
                if (velloro::test::colourDistance(velloro::test::pixelAt(image, wxPoint(x, y)), ground) > 150) {
                    lowest = y - rowTop;
                    break;
                }
            }
        return lowest;
    };
    for (const bool mnemonic : {true, false}) {
        SCOPED_TRACE(mnemonic ? "the mnemonic" : "the text");
        LvTextCtrl* xs = mnemonic ? rows[0]->getMnemonicField() : rows[0]->getTextField();
        LvTextCtrl* gs = mnemonic ? rows[1]->getMnemonicField() : rows[1]->getTextField();
        int descent = 0;
        gs->getTextField()->GetTextExtent("g", nullptr, nullptr, &descent);
        const int x = foot(rows[0], xs);
        const int g = foot(rows[1], gs);
        ASSERT_GE(x, 0) << "no ink of the x";
        EXPECT_GE(g - x, descent - 1) << "the g's foot at " << g << " px, the x's at " << x << " px in a row of "
                                      << rows[1]->GetSize().y << " px; the font's descent " << descent << " px";
    }
}

}  // namespace
