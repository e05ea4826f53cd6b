// The format, language, autosave, media and information pages with real input.
#include <algorithm>

#include <sys/stat.h>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "OptionsTestSupport.h"
#include "core/CommonUtil.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "options/AutosaveOptPanel.h"
#include "options/FormatOptPanel.h"
#include "options/HidingBar.h"
#include "options/InfoOptPanel.h"
#include "options/LanguageOptPanel.h"
#include "options/MediaOptPanel.h"
#include "options/OptionPanel.h"
#include "options/OptionServices.h"
#include "options/SpeakerOptPanel.h"
#include "player/MediaDlg.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/TextCtrls.h"
#include "widgets/BitmapButton.h"
#include "widgets/LvButton.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvLabel.h"
#include "widgets/LvSpinner.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/PopupCtrl.h"

using namespace optionstest;

namespace {

class PagesTest : public OptionsTest {
protected:
    // Takes a choice of a drop-down as the user does: type its beginning into the field and press Enter.
    void choose(DropDownCtrl* list, const wxString& beginning)
    {
        clickIntoField(list->getTextCtrl());
        type(beginning);
        waitUntil([&] { return list->getTextCtrl()->getTextField()->GetValue().Lower().StartsWith(beginning.Lower()); },
                  10000, "the list's field shows \"" + beginning.utf8_string() + "\"");
        key(WXK_RETURN);
    }
};

// At a scale factor of 2 a page's information icon is drawn at twice its size, in both its looks: what
// lies around the disc shows the page's grey, never the mask colour nor a blend of it.
TEST(InfoIcon, AtScaleTwoShowsNoMaskColour)
{
    if (!runsAtScaleTwo())
        GTEST_SKIP() << "checked in the run at a scale factor of 2 (GDK_SCALE=2)";
    Stores stores;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "information icon", wxPoint(40, 40), wxSize(360, 160));
    frame->SetBackgroundColour(PANEL_COLOUR);
    auto* page = new OptionPanel(frame, wxID_ANY, "Autosave");
    page->setHint("What the page is for.");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(page, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    ASSERT_TRUE(waitUntil([&] { return velloro::test::isMapped(frame); }, 10000, "the page's frame is on the screen"));
    ASSERT_EQ(frame->GetContentScaleFactor(), 2.0);
    BitmapButton* icon = page->infoButton();
    ASSERT_TRUE(icon->IsShown());
    const wxColour grey = icon->GetBackgroundColour();
    for (const bool hovered : {false, true}) {
        SCOPED_TRACE(hovered ? "hovered" : "normal");
        // (The driver turns the toolkit's coordinates into the X server's pixels, twice as many here.)
        moveTo(hovered ? icon->GetScreenRect().GetPosition() + icon->GetSize() / 2
                       : frame->GetScreenPosition() + wxPoint(300, 120));
        ASSERT_TRUE(waitUntil([&] { return icon->isHovered() == hovered; }, 5000, "the icon follows the pointer"));
        icon->Refresh();
        drain();
        ASSERT_TRUE(velloro::test::waitForLayout(icon, 5000));
        const wxImage shown = devicePixels(icon);
        ASSERT_EQ(shown.GetSize(), 2 * icon->GetClientSize());
        EXPECT_EQ(maskColouredPixels(shown), 0);
        const int w = shown.GetWidth(), h = shown.GetHeight();
        for (const wxPoint corner : {wxPoint(0, 0), wxPoint(w - 1, 0), wxPoint(0, h - 1), wxPoint(w - 1, h - 1)})
            EXPECT_EQ(velloro::test::pixelAt(shown, corner), grey) << corner.x << "," << corner.y;
    }
    wxWeakRef<wxFrame> gone(frame);
    frame->Destroy();
    waitUntil([&gone] { return !gone; }, 10000, "the page's frame is destroyed");
}

TEST_F(PagesTest, FormatPageStoresThePaperAndTheFixedWidthHotkeyFlipsIt)
{
    FormatOptPanel* page = bar->formatPage();
    EXPECT_EQ(page->pageFormatChoice()->getValue(), "DIN A4");
    choose(page->pageFormatChoice(), "US");
    EXPECT_TRUE(waitUntil([] { return prefsStore->getString(PAGE_FORMAT) == "USLetter"; }, 10000, "US Letter is stored"));
    prefsStore->setString(PAGE_FORMAT, "A4");
    EXPECT_EQ(page->pageFormatChoice()->getValue(), "DIN A4");

    // F12 anywhere flips the fixed width; the box follows; the focused editor does not get the key.
    ASSERT_TRUE(focus(text));
    EXPECT_FALSE(page->staticWidthBox()->getValue());
    key(WXK_F12);
    EXPECT_EQ(prefsStore->getString(STATIC_PAGE_WIDTH), "1");
    EXPECT_TRUE(page->staticWidthBox()->getValue());
    key(WXK_F12);
    EXPECT_EQ(prefsStore->getString(STATIC_PAGE_WIDTH), "0");
    EXPECT_TRUE(text->GetValue().empty());

    click(page->newlineBox());
    EXPECT_EQ(prefsStore->getString(NEWLINE_ON_PARAEND), "0");
}

TEST_F(PagesTest, FormatBarWritesTheBasicFontAndAppliesItOnlyWhileTheEditorsAreEmpty)
{
    FormatOptPanel* page = bar->formatPage();
    const wxString before = prefsStore->getString(TEXTPANEL_BASIC_FONT);
    // Both editors empty: bold is stored and becomes their basic style, no message.
    {
        BoxAnswerer answers;
        page->formatBar()->toggleBold();
        drain();  // a box would have been answered by now
        EXPECT_TRUE(answers.seen.empty());
    }
    const wxFont bold = CommonUtil::fontFromString(prefsStore->getString(TEXTPANEL_BASIC_FONT));
    EXPECT_EQ(bold.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(bold.GetFaceName(), CommonUtil::fontFromString(before).GetFaceName());
    EXPECT_EQ(text->GetBasicStyle().GetFontWeight(), wxFONTWEIGHT_BOLD);
    // The comment holds text: the message, and the font is still stored; the editors keep theirs.
    comment->SetValue("note");
    {
        BoxAnswerer answers({MessageDlg::ID_OK});
        page->formatBar()->toggleItalic();
        answers.waitSeen(1);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_TRUE(answers.seen[0].text.Contains("next transcript"));
    }
    EXPECT_EQ(CommonUtil::fontFromString(prefsStore->getString(TEXTPANEL_BASIC_FONT)).GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_NE(text->GetBasicStyle().GetFontStyle(), wxFONTSTYLE_ITALIC);
    // A reset brings the defaults back and the bar shows them.
    prefsStore->resetAllToDefaults();
    EXPECT_FALSE(page->formatBar()->isBold());
}

// The size list that opens while a size is typed closes once its field is left: by Tab (which stops at
// the list's arrow first) and by a click into the editor, where the typed words then land. The tool
// bar's format bar and the format page's.
TEST_F(PagesTest, TheSizeListClosesWhenItsFieldIsLeft)
{
    for (TextCtrls* formatBar : {editorBar, bar->formatPage()->formatBar()}) {
        SCOPED_TRACE(formatBar == editorBar ? "the tool bar" : "the format page");
        BoxAnswerer answers;  // the format page tells that a new basic size waits for the next transcript
        DropDownCtrl* sizes = formatBar->sizeList();
        auto listShown = [sizes] { return sizes->getPopup() && sizes->getPopup()->IsShown(); };
        auto typeSize = [&](const wxString& typed) {
            clickIntoField(sizes->getTextCtrl());
            type(typed);
            return waitUntil(listShown, 10000, "the size list opens while a size is typed");
        };
        ASSERT_TRUE(typeSize("1"));
        key(WXK_TAB);
        EXPECT_FALSE(hasFocusIn(sizes->getTextCtrl()));
        EXPECT_FALSE(listShown()) << "Tab left the list open";
        ASSERT_TRUE(typeSize("2"));
        click(text);
        EXPECT_FALSE(listShown()) << "a click into the editor left the list open";
        type("words");
        EXPECT_TRUE(text->GetValue().EndsWith("words")) << text->GetValue();
    }
}

// The main window's bar builds its pages after the window shows; until then the fixed-width hotkey and
// the basic style of empty editors already work.
TEST_F(PagesTest, BeforeThePagesAreBuiltTheFixedWidthHotkeyAndTheBasicStyleWork)
{
    makeLateBar();
    ASSERT_TRUE(focus(text));
    key(WXK_F12);
    EXPECT_EQ(prefsStore->getString(STATIC_PAGE_WIDTH), "1");
    EXPECT_TRUE(text->GetValue().empty());

    wxFont bold = CommonUtil::fontFromString(prefsStore->getString(TEXTPANEL_BASIC_FONT));
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    prefsStore->setString(TEXTPANEL_BASIC_FONT, CommonUtil::fontToString(bold));
    EXPECT_EQ(text->GetBasicStyle().GetFontWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(comment->GetBasicStyle().GetFontWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(bar->pagesInOrder().empty());
}

TEST_F(PagesTest, LanguagePageListsTheLanguagesAndStoresTheChoice)
{
    LanguageOptPanel* page = bar->languagePage();
    EXPECT_EQ(prefsStore->getString(LANGUAGE), "NONE");
    EXPECT_EQ(page->languageChoice()->getValue(), "English");
    const wxArrayString& choices = page->languageChoice()->getChoices();
    const auto expected = LanguageOptPanel::languages();
    ASSERT_EQ(choices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(choices[i], expected[i].second) << i;
    for (const char* choice : {"Deu", "Deu"}) {  // the same language again still shows the message
        BoxAnswerer answers({MessageDlg::ID_OK});
        choose(page->languageChoice(), choice);
        answers.waitSeen(1);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_TRUE(answers.seen[0].text.Contains("after restarting"));
        EXPECT_EQ(prefsStore->getString(LANGUAGE), "de");
    }
    // The list follows the store.
    prefsStore->setString(LANGUAGE, "fr");
    EXPECT_EQ(page->languageChoice()->getValue(), LanguageOptPanel::nameForCode("fr"));
}

TEST_F(PagesTest, AutosaveIntervalWrapsAndFollowsTheStore)
{
    AutosaveOptPanel* page = bar->autosavePage();
    EXPECT_EQ(page->intervalField()->getTextField()->GetValue(), "05");
    prefsStore->setString(AUTOSAVE_TIME, "30");
    EXPECT_EQ(page->intervalField()->getValue(), 30);
    click(page->intervalSpinner()->getUpButton());
    EXPECT_TRUE(waitUntil([&] { return prefsStore->getString(AUTOSAVE_TIME) == "1"; }, 10000, "the interval wraps to 1"));
    EXPECT_EQ(page->intervalField()->getValue(), 1);
    click(page->intervalSpinner()->getDownButton());
    EXPECT_TRUE(waitUntil([&] { return prefsStore->getString(AUTOSAVE_TIME) == "30"; }, 10000, "the interval wraps to 30"));

    click(page->autosaveCheck());
    EXPECT_EQ(prefsStore->getString(AUTOSAVE), "0");
    EXPECT_FALSE(page->intervalField()->IsEnabled());
    prefsStore->setBool(AUTOSAVE, true);
    EXPECT_TRUE(page->autosaveCheck()->getValue());
    EXPECT_TRUE(page->intervalField()->IsEnabled());
}

// The folder buttons follow the interval's row at the distance they keep from each other: no empty band
// between the row and the first button.
TEST_F(PagesTest, TheAutosavePagesButtonsFollowItsRowWithoutAnEmptyBand)
{
    AutosaveOptPanel* page = bar->autosavePage();
    reveal(page->changeFolderButton());
    int rowBottom = 0;
    for (wxWindow* w : {static_cast<wxWindow*>(page->autosaveCheck()), static_cast<wxWindow*>(page->intervalField()),
                        static_cast<wxWindow*>(page->intervalSpinner())})
        rowBottom = std::max(rowBottom, w->GetRect().GetBottom());
    const wxRect first = page->showFolderButton()->GetRect();
    const wxRect second = page->changeFolderButton()->GetRect();
    EXPECT_EQ(first.GetTop() - rowBottom, second.GetTop() - first.GetBottom())
        << "the row ends at " << rowBottom << ", the first button spans " << first.GetTop() << ".." << first.GetBottom()
        << ", the second begins at " << second.GetTop();
}

TEST_F(PagesTest, AutosaveFolderChange)
{
    AutosaveOptPanel* page = bar->autosavePage();
    std::vector<wxString> moved;
    bool moveFails = false;
    wxString chosen;
    OptionServices::Handlers handlers;
    handlers.moveLockFolder = [&](const wxString& folder, wxString& error) {
        moved.push_back(folder);
        if (moveFails)
            error = "The lock file could not be moved.";
        return !moveFails;
    };
    handlers.chooseFolder = [&](const wxString&, const wxString&) { return chosen; };
    std::vector<wxString> opened;
    handlers.launchFolder = [&](const wxString& folder) {
        opened.push_back(folder);
        return true;
    };
    OptionServices::install(handlers);
    const wxString original = prefsStore->getString(AUTOSAVE_DIR);
    const wxString prefsFile = prefsStore->file().GetFullPath();

    // The folder in use: nothing happens, nothing is saved.
    chosen = original;
    click(page->changeFolderButton());
    EXPECT_TRUE(moved.empty());
    EXPECT_FALSE(wxFileExists(prefsFile));

    // Cancelled: nothing.
    chosen = "";
    click(page->changeFolderButton());
    EXPECT_TRUE(moved.empty());

    // Two missing levels: created owner-only, the lock file moves, the settings are saved.
    chosen = wxString::FromUTF8(stores->dir.file("backups/daily"));
    click(page->changeFolderButton());
    ASSERT_TRUE(wxDirExists(chosen));
    struct stat info {};
    ASSERT_EQ(stat(chosen.utf8_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(moved, std::vector<wxString>{chosen});
    EXPECT_EQ(prefsStore->getString(AUTOSAVE_DIR), chosen);
    EXPECT_TRUE(wxFileExists(prefsFile));

    // A failed move of the lock file is reported and changes nothing.
    moveFails = true;
    const wxString other = wxString::FromUTF8(stores->dir.file("other"));
    {
        BoxAnswerer answers({MessageDlg::ID_OK});
        chosen = other;
        click(page->changeFolderButton());
        answers.waitSeen(1);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].text, "The lock file could not be moved.");
    }
    EXPECT_EQ(prefsStore->getString(AUTOSAVE_DIR), wxString(stores->dir.file("backups/daily")));

    // A folder that cannot be written: the message, nothing stored.
    moveFails = false;
    const std::string locked = stores->dir.file("locked");
    ::mkdir(locked.c_str(), 0500);
    if (::access(locked.c_str(), W_OK) != 0) {  // (running as root every folder is writable)
        BoxAnswerer answers({MessageDlg::ID_OK});
        chosen = wxString::FromUTF8(locked);
        click(page->changeFolderButton());
        answers.waitSeen(1);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_TRUE(answers.seen[0].text.Contains("no write permissions"));
        EXPECT_EQ(prefsStore->getString(AUTOSAVE_DIR), wxString(stores->dir.file("backups/daily")));
    }

    // Showing the folder opens it with the desktop's handler; a missing folder is reported.
    click(page->showFolderButton());
    EXPECT_EQ(opened, std::vector<wxString>{prefsStore->getString(AUTOSAVE_DIR)});
    prefsStore->setString(AUTOSAVE_DIR, wxString::FromUTF8(stores->dir.file("gone")));
    {
        BoxAnswerer answers({MessageDlg::ID_OK});
        click(page->showFolderButton());
        answers.waitSeen(1);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_TRUE(answers.seen[0].text.Contains("backup copies was not found"));
    }
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(PagesTest, MediaPageSwitchesTheBackEndAlsoOnAReset)
{
    auto* media = new MediaDlg(frame);
    auto* page = new MediaOptPanel(bar->getContentPanel(), media, true);
    drain();
    EXPECT_EQ(page->backendChoice()->getValue(), media->getBackendType() == 2 ? "GStreamer" : "VLC");
    const auto& choices = page->backendChoice()->getChoices();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0], "GStreamer");
    EXPECT_EQ(choices[1], "VLC");

    prefsStore->setString(USE_WMP, "1");
    drain();  // the page switches the back end after the store's notification
    EXPECT_EQ(page->backendChoice()->getValue(), "GStreamer");
    EXPECT_EQ(media->getBackendType(), MediaDlg::isWmpAvailable() ? 2 : 1);
    prefsStore->resetAllToDefaults();
    drain();
    EXPECT_EQ(page->backendChoice()->getValue(), "VLC");
    if (MediaDlg::isVlcAvailable()) {
        EXPECT_EQ(media->getBackendType(), 1);
    }

    // The stay-on-top box writes and tells about the restart on every click.
    BoxAnswerer answers({MessageDlg::ID_OK});
    page->videoOnTopBox()->setValue(false);
    wxCommandEvent clickEvent(wxEVT_CHECKBOX, MediaOptPanel::VIDEO_ON_TOP_ID);
    page->GetEventHandler()->ProcessEvent(clickEvent);
    EXPECT_TRUE(answers.waitSeen(1));
    EXPECT_EQ(prefsStore->getString(VIDEO_ON_TOP), "0");
    EXPECT_EQ(answers.seen.size(), 1u);
    page->Destroy();
    media->Destroy();
    drain();
}

TEST_F(PagesTest, InfoPageShowsVersionAndPlayerAndResetsAfterAQuestion)
{
    InfoOptPanel* page = bar->infoPage();
    EXPECT_EQ(page->versionLabel()->getFullText(), "Velloro version 7.0.10");
    EXPECT_EQ(page->playerLabel()->getFullText(), "");
    page->setPlayerName("VLC");
    EXPECT_EQ(page->playerLabel()->getFullText(), "Used player: VLC");

    std::vector<wxString> opened;
    OptionServices::Handlers handlers;
    handlers.launchBrowser = [&](const wxString& url) {
        opened.push_back(url);
        return true;
    };
    OptionServices::install(handlers);
    click(page->button(InfoOptPanel::MANUAL_ID));
    click(page->button(InfoOptPanel::HELP_ID));
    EXPECT_EQ(opened, (std::vector<wxString>{translationStore->getString("MANUAL_LINK"),
                                             translationStore->getString("FAQ_URL")}));

    prefsStore->setString(SPEAKERCHANGE, "0");
    prefsStore->setString(TIMESTAMP_FORMAT, "[HH:MM:SS]");
    hotkeyStore->setString("PLAY_HOTKEY", "CTRL+ALT+49");
    // No: nothing is reset.
    {
        BoxAnswerer answers({MessageDlg::ID_NO});
        click(page->button(InfoOptPanel::RESET_ID));
        answers.waitSeen(1);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].text, "Set preferences to default?");
    }
    EXPECT_EQ(prefsStore->getString(SPEAKERCHANGE), "0");
    // Yes: hotkeys and resettable preferences come back; the summary names the five exceptions.
    {
        BoxAnswerer answers({MessageDlg::ID_YES, MessageDlg::ID_OK});
        click(page->button(InfoOptPanel::RESET_ID));
        answers.waitSeen(2);
        ASSERT_EQ(answers.seen.size(), 2u);
        const std::vector<wxString> bullets = {"Speaker", "Timestamp format", "Offset for timestamps",
                                               "Backup folder",
                                               "Fixed width and font for precise speaker overlapping"};
        std::vector<wxString> rows;  // the texts, without the bullet marks
        for (const wxString& row : answers.seen[1].rows)
            if (row != wxString::FromUTF8("•"))
                rows.push_back(row);
        ASSERT_GE(rows.size(), 6u);
        EXPECT_EQ(rows[0], "The settings have been reset with the following exceptions:");
        for (size_t i = 0; i < bullets.size(); ++i)
            EXPECT_EQ(rows[i + 1], bullets[i]) << i;
    }
    EXPECT_EQ(prefsStore->getString(SPEAKERCHANGE), "1");
    EXPECT_TRUE(bar->speakerPage()->speakerChangeBox()->getValue());
    EXPECT_EQ(prefsStore->getString(TIMESTAMP_FORMAT), "[HH:MM:SS]");
    EXPECT_NE(hotkeyStore->getString("PLAY_HOTKEY"), "CTRL+ALT+49");
}

}  // namespace
