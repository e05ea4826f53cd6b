// The layout check: in each of the program's eleven languages the real program starts at its minimum
// size (1024 x 720) with the side bar open, every option page built (the hotkey page expanded by a
// click, the shipped text elements stored, a foot switch connected), and the dialogs and pop-ups are
// opened over it; then the whole window tree is walked. Every visible text gets its room (or wraps),
// no two visible siblings overlap, no control lies outside its parent, no priority sizer hides a
// control, and no scroll bar shows where the layout has none. A failure names language, window and
// control. The main window of every language and the expanded hotkey page in German and Russian go
// to the gallery (build/gallery/app).
#include "app/CommandLine.h"
#include "app/LvApp.h"
#include "app/MainFrame.h"
#include "core/UserMessages.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/TextPanel.h"

#include "autotext/AutoTextOptPanel.h"
#include "core/PreferenceKeys.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "input/FootSwitch.h"
#include "options/HidingBar.h"
#include "options/HotkeyOptPanel.h"
#include "options/OptionPanel.h"
#include "player/Player.h"
#include "stats/StatisticPanel.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/TextCtrls.h"
#include "widgets/LvButton.h"
#include "widgets/LvLabel.h"
#include "widgets/ScrollPanel.h"
#include "widgets/Sizers.h"
#include "widgets/TextWrap.h"
#include "widgets/dialogs/ColourDlg.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/FontDlg.h"
#include "widgets/dialogs/JumpDlg.h"
#include "widgets/dialogs/LvLastFilesMenuPopup.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/PopupCtrl.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using velloro::test::destroyAndWait;
using velloro::test::TempDir;
using velloro::test::drain;
using velloro::test::isMapped;
using velloro::test::waitUntil;
using velloro::test::writeFile;

namespace {

// What a window is, for the failure messages: its class, its text, and the classes above it.
std::string describe(wxWindow* w)
{
    wxString text;
    if (auto* label = dynamic_cast<LvLabel*>(w))
        text = label->getFullText();
    else if (auto* button = dynamic_cast<LvButton*>(w))
        text = button->getLabel();
    else if (auto* drop = dynamic_cast<DropDownCtrl*>(w))
        text = drop->getValue();
    else
        text = w->GetLabel();
    wxString path;
    int depth = 0;
    for (wxWindow* p = w->GetParent(); p && depth < 4; p = p->GetParent(), ++depth)
        path = wxString(p->GetClassInfo()->GetClassName()) + (path.empty() ? "" : " > ") + path;
    const wxRect r = w->GetRect();
    return wxString::Format("%s \"%s\" at (%d,%d %dx%d) in %s", w->GetClassInfo()->GetClassName(), text, r.x, r.y,
                            r.width, r.height, path)
        .utf8_string();
}

bool isScrollContent(wxWindow* w)
{
    wxWindow* viewport = w->GetParent();
    auto* scroll = viewport ? dynamic_cast<ScrollPanel*>(viewport->GetParent()) : nullptr;
    return scroll && scroll->getContentPanel() == w;
}

// Walks a window tree and collects every fault of the layout (see the file's head).
class LayoutWalk {
public:
    explicit LayoutWalk(std::string where) : where_(std::move(where)) {}

    void walk(wxWindow* w)
    {
        checkText(w);
        checkScrollBar(w);
        if (w->GetSizer())
            checkSizer(w, w->GetSizer());
        std::vector<wxWindow*> shown;
        for (wxWindow* child : w->GetChildren()) {
            if (child->IsTopLevel() || !child->IsShown() || child->GetSize().x <= 0 || child->GetSize().y <= 0)
                continue;
            shown.push_back(child);
            checkInside(w, child);
        }
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                if (shown[i]->GetRect().Intersects(shown[j]->GetRect()))
                    fault("overlaps " + describe(shown[j]), shown[i]);
        for (wxWindow* child : shown)
            walk(child);
    }

    const std::vector<std::string>& faults() const { return faults_; }
    int textsSeen() const { return texts_; }

private:
    void fault(const std::string& what, wxWindow* w) { faults_.push_back(where_ + ": " + describe(w) + ": " + what); }

    void checkText(wxWindow* w)
    {
        if (auto* label = dynamic_cast<LvLabel*>(w)) {
            ++texts_;
            // A shortening label (the user's own texts) shows its full text as tooltip.
            const bool shortened = label->GetLabelText() != TextWrap::withoutSoftHyphens(label->getFullText());
            if (shortened && label->wrapWidth() <= 0 && (!label->GetToolTip() || label->GetToolTip()->GetTip() != label->getFullText()))
                fault("text shortened without its full text as tooltip", w);
            if (!shortened || label->wrapWidth() > 0) {
                const wxSize best = label->neededSize();
                if (label->GetSize().x < best.x || label->GetSize().y < best.y)
                    fault(wxString::Format("needs %dx%d (wrapped at %d: \"%s\")", best.x, best.y, label->wrapWidth(),
                                           label->GetLabelText())
                              .utf8_string(),
                          w);
            }
        }
        else if (auto* button = dynamic_cast<LvButton*>(w)) {
            if (button->getLabel().empty())
                return;
            ++texts_;
            const wxSize text = TextWrap::textSize(w, w->GetFont(), button->shownLabel());
            if (w->GetSize().x < text.x + 4 || w->GetSize().y < text.y + 2)
                fault(wxString::Format("label needs %dx%d", text.x + 4, text.y + 2).utf8_string(), w);
        }
        else if (auto* drop = dynamic_cast<DropDownCtrl*>(w)) {
            ++texts_;
            const int need = drop->widthFor(drop->getValue());
            if (w->GetSize().x < need)
                fault(wxString::Format("choice needs %d px", need).utf8_string(), w);
        }
    }

    void checkScrollBar(wxWindow* w)
    {
        auto* scroll = dynamic_cast<ScrollPanel*>(w);
        if (!scroll)
            return;
        const bool barShown = scroll->getScrollBar()->IsShown();
        if (!scroll->isScrollBarAllowed() && barShown)
            fault("shows a scroll bar that its layout switched off", w);
        if (scroll->isScrollBarAllowed() && barShown && scroll->virtualSize().y <= scroll->visibleSize().y)
            fault("shows a scroll bar with nothing to scroll", w);
    }

    void checkSizer(wxWindow* owner, wxSizer* sizer)
    {
        const bool priority = dynamic_cast<LvPriorityBoxSizer*>(sizer) != nullptr;
        for (wxSizerItem* item : sizer->GetChildren()) {
            if (priority && !item->IsShown() && (item->IsWindow() || item->IsSizer()))
                fault("a control is hidden by its priority sizer", owner);
            if (item->IsSizer())
                checkSizer(owner, item->GetSizer());
        }
    }

    void checkInside(wxWindow* parent, wxWindow* child)
    {
        // The content of a scrolling panel is one pixel wider than its view and reaches past its
        // top and bottom edges; the rows in that content only need to fit across it.
        if (isScrollContent(child))
            return;
        const wxSize room = parent->GetClientSize();
        const wxRect r = child->GetRect();
        const bool across = r.x >= 0 && r.GetRight() < room.x;
        const bool down = r.y >= 0 && r.GetBottom() < room.y;
        if (!across || (!down && !isScrollContent(parent)))
            fault(wxString::Format("lies outside its parent's %dx%d", room.x, room.y).utf8_string(), child);
    }

    std::string where_;
    std::vector<std::string> faults_;
    int texts_ = 0;
};

class LayoutCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        lv::player::Player::setNullOutput(true);
        MessageDlg::installAsUserMessages();
        wxEvtHandler::AddFilter(&filter);
    }

    void TearDown() override
    {
        stop();
        wxEvtHandler::RemoveFilter(&filter);
        UserMessages::reset();
        ::unsetenv("XDG_DATA_HOME");
    }

    // Starts the program in the language, with the side bar open and nothing new to announce.
    void start(const wxString& language)
    {
        const std::string folder = data.path() + "/velloro";
        ::mkdir(folder.c_str(), 0700);
        writeFile(folder + "/prefs.pref", ("LANGUAGE=" + language + "\r\nSHOW_BAR_LEFT=1\r\nLAST_VERSION=" + APP_VERSION +
                                           "\r\nNEWS_HINT_VERSION=" + APP_VERSION + "\r\n")
                                              .utf8_string());
        char name[] = "velloro";
        char* argv[] = {name};
        StartOptions options;
        wxString text;
        ASSERT_EQ(parseCommandLine(1, argv, options, text), CommandLineResult::Run) << text;
        frame = LvApp::startUp(options);
        ASSERT_NE(frame, nullptr);
        filter.setMainWindow(frame);
        ASSERT_TRUE(waitUntil([&] { return isMapped(frame); }, 10000, "the main window shows"));
        frame->SetSize(frame->GetMinSize());
        frame->Raise();
        drain();
    }

    void stop()
    {
        if (!frame)
            return;
        frame->transcript()->GetBuffer().Modify(false);
        frame->comment()->GetBuffer().Modify(false);
        destroyAndWait(frame);
        frame = nullptr;
        LvApp::shutDown();
        // Each language starts as a first run of its own.
        wxFileName::Rmdir(wxString::FromUTF8(data.path() + "/velloro"), wxPATH_RMDIR_RECURSIVE);
    }

    // Clicks the window's centre as the user does, after scrolling the side bar to it.
    void click(wxWindow* w)
    {
        HidingBar* bar = frame->sideBar();
        const int y = w->GetScreenPosition().y - bar->getContentPanel()->GetScreenPosition().y;
        bar->scrollTo(std::max(0, y - 60), SCROLL_TO_TOP);
        velloro::test::click(w);
    }

    // Lets every deferred relayout happen before the walk: what is queued, and the toolkit's next frame.
    void layOutNow(wxWindow* top)
    {
        drain();
        velloro::test::waitForLayout(top);
    }

    // Walks the window's tree; a window with texts must have shown some (the walk reached them).
    void walk(wxWindow* top, const std::string& where, bool hasTexts = true)
    {
        layOutNow(top);
        LayoutWalk check(where);
        check.walk(top);
        if (hasTexts) {
            EXPECT_GT(check.textsSeen(), 0) << where;
        }
        for (const std::string& f : check.faults())
            ADD_FAILURE() << f;
    }

    // What the X server shows of the main window, into the gallery.
    void shot(const wxString& name)
    {
        wxFileName::Mkdir(velloro::test::galleryDir("app"), 0700, wxPATH_MKDIR_FULL);
        frame->Refresh();
        frame->Update();
        drain();
        EXPECT_TRUE(velloro::test::waitForLayout(frame)) << name << ": the window is drawn again";
        GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
        const wxSize size = frame->GetSize();
        GdkPixbuf* pixbuf = window ? gdk_pixbuf_get_from_window(window, 0, 0, size.x, size.y) : nullptr;
        ASSERT_NE(pixbuf, nullptr) << name;
        const wxString path = wxString(velloro::test::galleryDir("app")) + "/" + name + ".png";
        EXPECT_TRUE(gdk_pixbuf_save(pixbuf, path.utf8_str(), "png", nullptr, nullptr)) << name;
        g_object_unref(pixbuf);
    }

    void checkDialogs(const std::string& language)
    {
        wxString text = translationStore->getString("UPDATE_TIMESTAMPS");
        MessageDlg* box = MessageDlg::createYesNoCancel(frame, text);
        box->addText(translationStore->getString("RESET_HOTKEYS_KEEP"), 0, true);
        box->fitLayout();
        box->Show(true);
        ASSERT_TRUE(waitUntil([&] { return isMapped(box); }, 10000, language + " message box shows"));
        walk(box, language + " message box");
        box->Show(false);
        box->Destroy();

        for (LvMenuPopup* menu : std::vector<LvMenuPopup*>{frame->recentTranscripts(), frame->recentMedia(), frame->saveMenu()}) {
            if (auto* recent = dynamic_cast<LvLastFilesMenuPopup*>(menu))
                recent->addFile(wxString::FromUTF8(data.path() + "/docs/2024-03-12 Interview Berger.rtf"));
            menu->popup();
            ASSERT_TRUE(waitUntil([&] { return isMapped(menu); }, 10000, language + " menu shows"));
            walk(menu, language + " menu");
            menu->endModal();
        }

        auto* colours = new ColourDlg(frame, 400, 200, 229, 94);
        colours->Show(true);
        ASSERT_TRUE(waitUntil([&] { return isMapped(colours); }, 10000, language + " colour picker shows"));
        walk(colours, language + " colour picker", false);
        colours->endModal();

        auto* jump = new JumpDlg(frame, nullptr);
        jump->Show(true);
        ASSERT_TRUE(waitUntil([&] { return isMapped(jump); }, 10000, language + " jump dialog shows"));
        walk(jump, language + " jump dialog", false);
        jump->Show(false);
        jump->Destroy();

        auto* font = new FontDlg(frame, wxPoint(300, 200));
        font->Show(true);
        ASSERT_TRUE(waitUntil([&] { return isMapped(font); }, 10000, language + " font chooser shows"));
        walk(font, language + " font chooser");
        font->Show(false);
        font->Destroy();
        drain();
    }

    TempDir data;
    AppEventFilter filter;
    MainFrame* frame = nullptr;
};

// One test per language, so that each stays well within a window test's budget.
class LayoutCheckIn : public LayoutCheck, public ::testing::WithParamInterface<size_t> {};

TEST_P(LayoutCheckIn, EveryTextFitsAndEveryControlShows)
{
    const wxString& code = LANGUAGE_CODES[GetParam()];
    {
        const std::string language = code.utf8_string();
        SCOPED_TRACE(language);
        start(code);
        if (!frame)
            return;
        HidingBar* bar = frame->sideBar();
        ASSERT_TRUE(bar->IsShown());
        // The shipped text elements are stored: the hotkey page names them beside their numbers.
        ASSERT_TRUE(prefsStore->has(Preferences::numberedKey(AUTOTEXT_, 0))) << language;
        bar->setFootSwitch(&knownFootSwitches().front(), false);
        for (const FootSwitchDevice& device : knownFootSwitches())
            if (device.pedalCount() > 2) {
                bar->setFootSwitch(&device, false);
                break;
            }
        auto* hotkeys = dynamic_cast<HotkeyOptPanel*>(bar->page(OptionPageSlot::Hotkeys));
        ASSERT_NE(hotkeys, nullptr);
        click(hotkeys->showMoreButton());
        ASSERT_TRUE(waitUntil([&] { return hotkeys->isExpanded(); }, 5000, language + ": the hotkey page expands at its button"));
        EXPECT_EQ(bar->pagesInOrder().size(), size_t(OptionPageSlot::Count)) << language;

        walk(frame, language + " main window");

        // The statistics panel shows its rows whole, without a scroll bar.
        StatisticPanel* statistics = frame->statisticPanel();
        for (wxWindow* row : frame->statisticPanel()->GetChildren()) {
            auto* scroll = dynamic_cast<ScrollPanel*>(row);
            if (!scroll)
                continue;
            EXPECT_LE(scroll->virtualSize().y, scroll->visibleSize().y) << language << " statistics rows cut";
            EXPECT_FALSE(scroll->getScrollBar()->IsShown()) << language;
        }
        (void)statistics;

        // The gallery: the main window in every language (its sliders and statistics rows), and the
        // expanded hotkey page in the two languages with the longest texts.
        bar->scrollTo(0, SCROLL_TO_TOP);
        shot("main-window-" + code);
        if (code == LANGUAGE_CODE_DE || code == LANGUAGE_CODE_RU) {
            bar->scrollTo(hotkeys->GetPosition().y, SCROLL_TO_TOP);
            shot("hotkey-page-expanded-" + code);
        }
        checkDialogs(language);
        stop();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LayoutCheckIn, ::testing::Range<size_t>(0, LANGUAGE_CODES.size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return LANGUAGE_CODES[info.param].utf8_string();
                         });

}  // namespace
