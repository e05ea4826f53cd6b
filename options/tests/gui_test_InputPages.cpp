// The hotkey page and the foot-switch page in the side bar: capturing hotkeys with real keys, the
// questions and refusals, the collapsed and expanded page, the pedal rows of a connected device, and
// the gallery shots of both pages.
#include <algorithm>
#include <cstdio>
#include <map>
#include <typeinfo>

#include <gtk/gtk.h>

#include <wx/filename.h>
#include <wx/image.h>

#include "OptionsTestSupport.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "i18n/Translations.h"
#include "input/FootSwitch.h"
#include "input/Hotkeys.h"
#include "options/FootSwitchOptPanel.h"
#include "options/HidingBar.h"
#include "options/HotkeyOptPanel.h"
#include "options/InputPages.h"
#include "options/KeyPicker.h"
#include "testsupport/BuildPlaces.h"
#include "widgets/LvButton.h"
#include "widgets/LvLabel.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalWindowStack.h"

using namespace optionstest;

namespace {

const FootSwitchDevice& knownRow(const std::string& name)
{
    for (const FootSwitchDevice& d : knownFootSwitches())
        if (d.name == name)
            return d;
    throw std::runtime_error(name);
}

class InputPagesTest : public OptionsTest {
protected:
    void SetUp() override
    {
        registerInputPages();
        OptionsTest::SetUp();
        hotkeyPage = dynamic_cast<HotkeyOptPanel*>(bar->page(OptionPageSlot::Hotkeys));
        footPage = dynamic_cast<FootSwitchOptPanel*>(bar->page(OptionPageSlot::FootSwitch));
        ASSERT_NE(hotkeyPage, nullptr);
        ASSERT_NE(footPage, nullptr);
    }
    void TearDown() override
    {
        OptionsTest::TearDown();
        HidingBar::unregisterPages();
    }
    // Clicks the action's field, presses and releases the key, and waits until the page has answered
    // (until `answered` holds; by default until the field stops listening).
    void capture(const wxString& action, int keyCode, const std::function<bool()>& answered = {})
    {
        KeyPicker* picker = hotkeyPage->picker(action);
        click(picker);
        ASSERT_TRUE(waitUntil([&] { return picker->isCapturing(); }, 10000,
                              "the field of " + action.utf8_string() + " listens"));
        key(keyCode);
        EXPECT_TRUE(waitUntil(answered ? answered : [&] { return !picker->isCapturing(); }, 10000,
                              "the page answers the key " + std::to_string(keyCode) + " for " + action.utf8_string()));
    }
    wxString value(const wxString& action) { return stores->hotkeys->getString(action); }
    bool shown(wxWindow* w) { return w->IsShown() && w->GetScreenRect().height > 0; }

    HotkeyOptPanel* hotkeyPage = nullptr;
    FootSwitchOptPanel* footPage = nullptr;
};

}  // namespace

TEST_F(InputPagesTest, CapturingHotkeys)
{
    hotkeyPage->setExpanded(true);
    // A free key: stored in the program's form and shown by name.
    capture(PLAY_HOTKEY, WXK_F10);
    EXPECT_EQ(value(PLAY_HOTKEY), "349");
    EXPECT_EQ(hotkeyPage->picker(PLAY_HOTKEY)->textCtrl()->GetValue(), "F10");
    EXPECT_FALSE(hotkeyPage->picker(PLAY_HOTKEY)->isCapturing());

    // A key held by an action with a field: the move question; YES moves it.
    {
        BoxAnswerer answerer({MessageDlg::ID_YES});
        capture(PLAY_HOTKEY, WXK_F3, [&] { return !answerer.seen.empty() && value(PLAY_HOTKEY) == "342"; });
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_TRUE(answerer.seen[0].text.Contains("The shortcut F3 is already in use for Rewind.\nMove hotkey?"))
            << answerer.seen[0].text;
    }
    EXPECT_EQ(value(PLAY_HOTKEY), "342");
    EXPECT_EQ(value(REWIND_HOTKEY), "");
    EXPECT_EQ(hotkeyPage->picker(REWIND_HOTKEY)->textCtrl()->GetValue(), "");

    // Refused: a plain letter (the field listens again), and F1, held by an action without a field.
    const struct { int key; const char* reason; } refused[] = {{'A', "not a candidate"}, {WXK_F1, "help key"}};
    for (const auto& r : refused) {
        BoxAnswerer answerer({MessageDlg::ID_OK});
        capture(STOP_HOTKEY, r.key, [&] { return !answerer.seen.empty() && !hasModalWindow(); });
        ASSERT_EQ(answerer.seen.size(), 1u) << r.reason;
        EXPECT_EQ(answerer.seen[0].text, "This is not usable as hotkey - try another one") << r.reason;
        EXPECT_EQ(value(STOP_HOTKEY), "341") << r.reason;
        hotkeyPage->picker(STOP_HOTKEY)->cancelCapture();
    }

    // Delete empties the action's hotkey.
    capture(STOP_HOTKEY, WXK_DELETE);
    EXPECT_EQ(value(STOP_HOTKEY), "");
    EXPECT_EQ(hotkeyPage->picker(STOP_HOTKEY)->textCtrl()->GetValue(), "");
}

TEST_F(InputPagesTest, HotkeyPageRowsAndReset)
{
    // Collapsed: five playback rows, no category title.
    EXPECT_FALSE(hotkeyPage->isExpanded());
    EXPECT_TRUE(shown(hotkeyPage->picker(PLAYPAUSE_HOTKEY)));
    EXPECT_TRUE(shown(hotkeyPage->picker(PLAY_ON_POS_HOTKEY)));
    EXPECT_FALSE(hotkeyPage->picker(PLAY_HOTKEY)->IsShown());
    EXPECT_FALSE(hotkeyPage->picker(SAVE_KEY)->IsShown());
    EXPECT_EQ(hotkeyPage->showMoreButton()->getLabel(), "show more...");

    click(hotkeyPage->showMoreButton());
    EXPECT_TRUE(hotkeyPage->isExpanded());
    EXPECT_EQ(hotkeyPage->showMoreButton()->getLabel(), "show less");
    EXPECT_TRUE(hotkeyPage->picker(SAVE_KEY)->IsShown());
    EXPECT_TRUE(hotkeyPage->picker(STATIC_PAGE_WITH_KEY)->IsShown());
    EXPECT_EQ(hotkeyPage->picker(STATIC_PAGE_WITH_KEY)->hotkeyKey(), "STATIC_PAGE_WITH_KEY ");

    // Autotext rows follow the stored texts at once.
    EXPECT_EQ(hotkeyPage->autotextLabel(2)->getFullText(), "Text 3");
    stores->prefs->setString(Preferences::numberedKey(AUTOTEXT_, 2), "Hello");
    EXPECT_EQ(hotkeyPage->autotextLabel(2)->getFullText(), "Text 3: Hello");
    EXPECT_EQ(hotkeyPage->autotextLabel(2)->GetToolTipText(), "Text 3: Hello");
    stores->prefs->setString(Preferences::numberedKey(AUTOTEXT_, 2), "");
    EXPECT_EQ(hotkeyPage->autotextLabel(2)->getFullText(), "Text 3");

    // Reset: speakers holding defaults (in any word order) are named; NO gives the actions their keys.
    stores->hotkeys->setString(SAVE_KEY, "");
    stores->hotkeys->setString("SPEAKER_KEY_1", "SHIFT+ALT+8");
    stores->hotkeys->setLabel("SPEAKER_KEY_1", "Speaker 2");
    {
        BoxAnswerer answerer({MessageDlg::ID_NO});
        click(hotkeyPage->defaultButton());
        EXPECT_TRUE(answerer.waitSeen(1));
        ASSERT_EQ(answerer.seen.size(), 1u);
        const auto& rows = answerer.seen[0].rows;
        EXPECT_NE(std::find(rows.begin(), rows.end(), "Speaker"), rows.end());
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const wxString& r) { return r.Contains("Speaker 2"); }));
    }
    EXPECT_EQ(value(SAVE_KEY), "CTRL+83");
    EXPECT_EQ(value(KEY_REDO2), "ALT+SHIFT+8");
    EXPECT_EQ(value("SPEAKER_KEY_1"), "");
}

namespace {
// What a page shows, control by control in creation order: kind, text, tooltip, shown, place and size;
// then its keyboard ring as positions in that order, and its own size.
std::vector<std::string> pageShape(wxWindow* page, KeyNavable* navable)
{
    std::vector<std::string> shape;
    std::vector<wxWindow*> children;
    for (wxWindow* child : page->GetChildren()) {
        children.push_back(child);
        const wxRect r = child->GetRect();
        wxString text = child->GetLabel();
        if (auto* label = dynamic_cast<LvLabel*>(child))
            text = label->getFullText();
        else if (auto* picker = dynamic_cast<KeyPicker*>(child))
            text = picker->hotkeyKey() + "=" + picker->textCtrl()->GetValue();
        const wxString kind = dynamic_cast<KeyPicker*>(child) ? "KeyPicker"
                              : dynamic_cast<LvLabel*>(child) ? "LvLabel"
                              : dynamic_cast<LvButton*>(child) ? "LvButton"
                                                              : typeid(*child).name();
        shape.push_back(wxString::Format("%s '%s' tip '%s' %s %d,%d %dx%d", kind, text,
                                         child->GetToolTipText(), child->IsShown() ? "shown" : "hidden", r.x, r.y,
                                         r.width, r.height)
                            .utf8_string());
    }
    std::string ring = "ring:";
    for (wxWindow* w : navable->getFocusRing()->entries()) {
        const auto at = std::find(children.begin(), children.end(), w);
        ring += " " + (at == children.end() ? std::string("?") : std::to_string(at - children.begin()));
    }
    shape.push_back(ring);
    shape.push_back(wxString::Format("page %dx%d", page->GetSize().x, page->GetSize().y).utf8_string());
    return shape;
}

// The main window's bar builds the hotkey page a few rows per turn of the loop; null before it starts.
HotkeyOptPanel* hotkeyPageUnderWay(HidingBar* bar)
{
    for (wxWindow* child : bar->getContentPanel()->GetChildren())
        if (auto* page = dynamic_cast<HotkeyOptPanel*>(child))
            return page->isComplete() ? nullptr : page;
    return nullptr;
}
}  // namespace

// Built a few rows per turn of the loop, with the stored texts and hotkeys changed while its rows come,
// the hotkey page is the page built at once from the changed state: the same rows in the same order,
// texts, tooltips, places, keyboard ring and size.
TEST_F(InputPagesTest, TheHotkeyPageBuiltInSlicesIsThePageBuiltAtOnce)
{
    makeLateBar();
    bar->resumePageBuilding();
    ASSERT_TRUE(waitUntil([&] { return hotkeyPageUnderWay(bar) != nullptr; }, 20000, "the hotkey page comes in slices"));
    stores->prefs->setString(Preferences::numberedKey(AUTOTEXT_, 0), "First words");
    stores->prefs->setString(Preferences::numberedKey(AUTOTEXT_, 9), "Last words");
    stores->hotkeys->setString(SAVE_KEY, "CTRL+ALT+83");
    stores->hotkeys->setString(PLAYPAUSE_HOTKEY, "CTRL+ALT+80");
    ASSERT_TRUE(waitUntil([&] { return bar->pagesBuilt(); }, 30000, "the side bar's pages are built"));
    bar->Show();
    drain();
    auto* sliced = dynamic_cast<HotkeyOptPanel*>(bar->page(OptionPageSlot::Hotkeys));
    ASSERT_NE(sliced, nullptr);
    EXPECT_TRUE(sliced->isComplete());
    EXPECT_EQ(sliced->autotextLabel(0)->getFullText(), "Text 1: First words");
    const std::vector<std::string> slicedShape = pageShape(sliced, sliced);

    makeLateBar();
    bar->buildPages();
    bar->Show();
    drain();
    auto* atOnce = dynamic_cast<HotkeyOptPanel*>(bar->page(OptionPageSlot::Hotkeys));
    ASSERT_NE(atOnce, nullptr);
    const std::vector<std::string> atOnceShape = pageShape(atOnce, atOnce);
    size_t actions = 10;
    for (const auto& category : HotkeyOptPanel::categories())
        actions += category.second.size();
    EXPECT_EQ(std::count_if(atOnceShape.begin(), atOnceShape.end(),
                            [](const std::string& line) { return line.rfind("KeyPicker ", 0) == 0; }),
              static_cast<long>(actions));
    EXPECT_EQ(slicedShape, atOnceShape);
}

// The bar opened while the hotkey page is still coming shows it complete at once: every row with its
// field in the keyboard ring, laid out in the bar.
TEST_F(InputPagesTest, TheBarOpenedWhileTheHotkeyPageComesShowsItComplete)
{
    makeLateBar();
    bar->resumePageBuilding();
    ASSERT_TRUE(waitUntil([&] { return hotkeyPageUnderWay(bar) != nullptr; }, 20000, "the hotkey page comes in slices"));
    HotkeyOptPanel* page = hotkeyPageUnderWay(bar);
    bar->Show();
    EXPECT_TRUE(page->isComplete());
    EXPECT_TRUE(bar->pagesBuilt());
    EXPECT_EQ(bar->page(OptionPageSlot::Hotkeys), page);
    const std::vector<wxWindow*>& ring = bar->getFocusRing()->entries();
    for (const auto& category : HotkeyOptPanel::categories())
        for (const wxString& action : category.second) {
            KeyPicker* picker = page->picker(action);
            ASSERT_NE(picker, nullptr) << action;
            EXPECT_NE(std::find(ring.begin(), ring.end(), FocusRing::ringWindow(picker)), ring.end()) << action;
        }
    for (int n = 0; n < 10; ++n)
        EXPECT_NE(page->picker(Preferences::numberedKey(AUTOTEXTKEY_, n)), nullptr) << n;
    EXPECT_NE(std::find(ring.begin(), ring.end(), FocusRing::ringWindow(page->defaultButton())), ring.end());
    drain();
    EXPECT_TRUE(shown(page->picker(PLAYPAUSE_HOTKEY)));
    EXPECT_TRUE(shown(page->defaultButton()));
    EXPECT_FALSE(page->isExpanded());
}

// "set to default" with every hotkey changed writes them as one change: one round of notifications, in
// which each key's observers hear of it once, all keys written by then; every field shows its default.
TEST_F(InputPagesTest, SetToDefaultWritesEveryKeyAsOneChange)
{
    Preferences& store = *stores->hotkeys;
    const std::map<wxString, wxString> defaults = defaultHotkeys();
    int n = 0;
    for (const auto& entry : defaults)
        store.setString(entry.first, wxString::Format("CTRL+ALT+SHIFT+%d", 340 + (n++ % 12)));
    struct Listener : PreferenceObserver {
        const std::map<wxString, wxString>* defaults = nullptr;
        Preferences* store = nullptr;
        size_t calls = 0;
        size_t early = 0;  // calls made while some key still held its changed value
        void preferenceChanged(const wxString&, int) override
        {
            ++calls;
            for (const auto& entry : *defaults)
                if (store->getString(entry.first) != entry.second) {
                    ++early;
                    break;
                }
        }
    } listener;
    listener.defaults = &defaults;
    listener.store = &store;
    for (const auto& entry : defaults)
        store.addObserver(&listener, entry.first, false);

    const unsigned long rounds = store.notificationRounds();
    click(hotkeyPage->defaultButton());
    EXPECT_EQ(store.notificationRounds(), rounds + 1);
    EXPECT_EQ(listener.calls, defaults.size());
    EXPECT_EQ(listener.early, 0u);
    for (const auto& category : HotkeyOptPanel::categories())
        for (const wxString& action : category.second)
            EXPECT_EQ(hotkeyPage->picker(action)->textCtrl()->GetValue(), hotkeyDisplayText(action)) << action;
}

TEST_F(InputPagesTest, FootSwitchPageFollowsTheDevice)
{
    EXPECT_FALSE(footPage->IsShown());
    EXPECT_FALSE(bar->footSwitchSeparator()->IsShown());

    footPage->setFootSwitch(&knownRow("VEC - OFFICE"), false);
    drain();
    EXPECT_TRUE(footPage->IsShown());
    EXPECT_TRUE(bar->footSwitchSeparator()->IsShown());
    EXPECT_EQ(footPage->deviceLabel()->getFullText(), "VEC - OFFICE");
    ASSERT_EQ(footPage->rowCount(), 3u);
    const std::pair<wxString, wxString> rows[] = {{FS_FUNCTION01, "Rewind"}, {FS_FUNCTION02, "Play"},
                                                  {FS_FUNCTION03, "Fast forward"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(footPage->rowKey(253 + i), rows[i].first);
        EXPECT_EQ(footPage->choice(253 + i)->getValue(), rows[i].second) << i;
    }

    // Choosing in the Center row stores the action key; a value written elsewhere shows at once.
    DropDownCtrl* center = footPage->choice(254);
    center->setValue(stores->hotkeys->getLabel(TIMESTAMP_HOTKEY));
    wxCommandEvent chosen(wxEVT_TEXT, 254);
    footPage->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(stores->prefs->getString(FS_FUNCTION02), "TIMESTAMP_HOTKEY");
    stores->prefs->setString(FS_FUNCTION01, "STOP_HOTKEY");
    EXPECT_EQ(footPage->choice(253)->getValue(), stores->hotkeys->getLabel(STOP_HOTKEY));

    // A one-pedal device: one row without a label on the centre pedal's key; four pedals: four rows.
    footPage->setFootSwitch(&knownRow("VEC - SCIENCEII"), false);
    ASSERT_EQ(footPage->rowCount(), 1u);
    EXPECT_EQ(footPage->rowKey(254), FS_FUNCTION02);
    footPage->setFootSwitch(&knownRow("OLYMPUS - RS-31"), false);
    EXPECT_EQ(footPage->rowCount(), 4u);
    EXPECT_EQ(footPage->rowKey(256), FS_FUNCTION04);

    footPage->setFootSwitch(nullptr, true);
    EXPECT_FALSE(footPage->IsShown());
    EXPECT_FALSE(bar->footSwitchSeparator()->IsShown());
    EXPECT_EQ(footPage->rowCount(), 0u);
    stores->prefs->setString(FS_FUNCTION01, "PLAY_HOTKEY");  // no row left to notify
}

TEST_F(InputPagesTest, GalleryOfBothPages)
{
    wxFileName::Mkdir(velloro::test::galleryDir("options"), 0700, wxPATH_MKDIR_FULL);
    footPage->setFootSwitch(&knownRow("OLYMPUS - RS-31"), false);
    stores->prefs->setString(Preferences::numberedKey(AUTOTEXT_, 2), "Hello");
    const std::pair<OptionPanel*, const char*> shots[] = {{hotkeyPage, "hotkeys"}, {footPage, "footswitch"}};
    for (const auto& shot : shots) {
        bar->scrollTo(shot.first->GetPosition().y, 1);
        const wxImage image = grabScreen(bar);
        ASSERT_TRUE(image.IsOk());
        EXPECT_TRUE(image.SaveFile(wxString::Format("%s/input-page-%s.png", velloro::test::galleryDir("options"),
            shot.second),
                                   wxBITMAP_TYPE_PNG));
        const wxPoint inPage = shot.first->GetScreenPosition() - bar->GetScreenPosition() + wxPoint(5, 5);
        EXPECT_EQ(wxColour(image.GetRed(inPage.x, inPage.y), image.GetGreen(inPage.x, inPage.y),
                           image.GetBlue(inPage.x, inPage.y)),
                  wxColour(116, 116, 116))
            << shot.second;
        // The key fields are white while idle.
        if (shot.first == hotkeyPage) {
            const wxRect field = hotkeyPage->picker(PLAYPAUSE_HOTKEY)->GetScreenRect();
            const wxPoint p = field.GetTopLeft() - bar->GetScreenPosition() + wxPoint(2, 2);
            EXPECT_EQ(wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y)), *wxWHITE);
        }
    }
    click(hotkeyPage->showMoreButton());
    EXPECT_TRUE(hotkeyPage->isExpanded());
    bar->scrollTo(hotkeyPage->GetPosition().y, 1);
    EXPECT_TRUE(grabScreen(bar).SaveFile(wxString(velloro::test::galleryDir("options"))
        + "/input-page-hotkeys-expanded.png",
                                          wxBITMAP_TYPE_PNG));
}

// Every name on the hotkey page (the actions' and the text elements') keeps its room from its key
// field, in the languages whose names are long (German) and right to left (Persian puts them at the
// field's side): no ink of a name within four pixels of its field. (The direction is the toolkit's, set
// as the desktop's language sets it.)
TEST_F(InputPagesTest, ActionNamesKeepTheirRoomFromTheKeyFields)
{
    struct Case {
        const char* language;
        GtkTextDirection direction;
    };
    const Case cases[] = {{"en", GTK_TEXT_DIR_LTR}, {"de", GTK_TEXT_DIR_LTR}, {"fa", GTK_TEXT_DIR_RTL}};
    struct LeftToRightAgain {
        ~LeftToRightAgain() { gtk_widget_set_default_direction(GTK_TEXT_DIR_LTR); }
    } leftToRightAgain;
    const wxColour page(116, 116, 116);
    auto ink = [&page](const wxColour& c) {
        return velloro::test::colourDistance(c, page) > 60;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        gtk_widget_set_default_direction(c.direction);
        mergeTranslations(c.language, *stores->translations);
        registerHotkeyDefaults(*stores->hotkeys, *stores->translations);
        makeLateBar();  // its pages are built with the language's names when it shows
        bar->Show(true);
        hotkeyPage = dynamic_cast<HotkeyOptPanel*>(bar->page(OptionPageSlot::Hotkeys));
        ASSERT_NE(hotkeyPage, nullptr);
        hotkeyPage->setExpanded(true);
        std::vector<wxString> actions;
        for (const auto& category : HotkeyOptPanel::categories())
            actions.insert(actions.end(), category.second.begin(), category.second.end());
        for (int n = 0; n < 10; ++n)
            actions.push_back(Preferences::numberedKey(AUTOTEXTKEY_, n));
        int rows = 0;
        int least = 1000;
        for (const wxString& action : actions) {
            KeyPicker* picker = hotkeyPage->picker(action);
            ASSERT_NE(picker, nullptr) << action;
            auto* name = dynamic_cast<LvLabel*>(picker->GetPrevSibling());
            ASSERT_NE(name, nullptr) << "the name before the field of " << action;
            reveal(picker);
            const wxRect nameRect(velloro::test::positionIn(frame, name), name->GetSize());
            const int fieldLeft = velloro::test::positionIn(frame, picker).x;
            const wxRect band(nameRect.x, nameRect.y, fieldLeft - nameRect.x, nameRect.height);
            const wxImage shot = velloro::test::windowPixels(frame, band);
            ASSERT_TRUE(shot.IsOk()) << action;
            int last = -1;
            for (int x = 0; x < shot.GetWidth(); ++x)
                for (int y = 0; y < shot.GetHeight(); ++y)
                    if (ink(velloro::test::pixelAt(shot, wxPoint(x, y))))
                        last = x;
            ASSERT_GE(last, 0) << "no ink of the name \"" << name->getFullText() << "\"";
            const int room = shot.GetWidth() - 1 - last;
            least = std::min(least, room);
            ++rows;
            EXPECT_GE(room, 4) << "the name \"" << name->getFullText() << "\" comes within " << room
                               << " px of its field";
        }
        std::printf("[ ROOM     ] %s: %d names, the nearest %d px from its field\n", c.language, rows, least);
        if (c.direction == GTK_TEXT_DIR_RTL) {
            reveal(hotkeyPage->picker(PLAYPAUSE_HOTKEY));
            wxFileName::Mkdir(velloro::test::galleryDir("options"), 0700, wxPATH_MKDIR_FULL);
            EXPECT_TRUE(grabScreen(bar).SaveFile(wxString::Format("%s/input-page-hotkeys-%s.png",
                velloro::test::galleryDir("options"),
                                                                  c.language),
                                                 wxBITMAP_TYPE_PNG));
        }
    }
}
