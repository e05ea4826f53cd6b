// The main window as a user finds it when the program starts: a later start that makes the window at
// the size the last one stored (WINDOW_WIDTH, WINDOW_HEIGHT, WINDOW_MAXIMIZED in prefs.pref) shows the
// statistics' three rows whole and at least three whole rows of the autotext list, in every language;
// a first start opens the window in the middle of the work area; a right-to-left text in a drop-down
// keeps its room from the arrow; and at a scale factor of 2 (the test app_scale_two runs them with
// GDK_SCALE=2) no stray line shows under a check box's label nor a mark before an autotext cell.
// Shots go to the gallery (build/gallery/app).
#include "app/AppEventFilter.h"
#include "app/CommandLine.h"
#include "app/LvApp.h"
#include "app/MainFrame.h"

#include "autotext/AutoTextCtrl.h"
#include "autotext/AutoTextOptPanel.h"
#include "core/SharedConstants.h"
#include "core/UserMessages.h"
#include "options/HidingBar.h"
#include "options/OptionPanel.h"
#include "options/TimeStampOptPanel.h"
#include "player/Player.h"
#include "stats/StatisticPanel.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/TextPanel.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvLabel.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/ScrollBar.h"
#include "widgets/ScrollPanel.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/MessageDlg.h"

#include <gtest/gtest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/filename.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using velloro::test::TempDir;
using velloro::test::waitUntil;
using velloro::test::writeFile;

namespace {

// The window manager the test runs under (scripts/with-wm.sh), "none" on a bare X server.
std::string windowManager()
{
    const char* wm = std::getenv("VELLORO_TEST_WM");
    return wm && *wm ? wm : "none";
}

std::string text(const wxRect& r)
{
    return wxString::Format("(%d,%d %dx%d)", r.x, r.y, r.width, r.height).utf8_string();
}

// Where a window lies on the screen, and the part of it that shows there: its rectangle cut by the
// client area of every window around it, up to the top-level window.
struct Placement {
    wxRect rect, shown;
};

Placement placementOf(wxWindow* window)
{
    return velloro::test::readInPlace(window, [window] {
        Placement placement{window->GetScreenRect(), window->GetScreenRect()};
        for (wxWindow* p = window->GetParent(); p; p = p->GetParent()) {
            placement.shown.Intersect(wxRect(p->ClientToScreen(wxPoint(0, 0)), p->GetClientSize()));
            if (p->IsTopLevel())
                break;
        }
        return placement;
    });
}

// The window shows on the screen from its top to its bottom, and across (a scrolling list's rows are one
// pixel wider than the list's view: that pixel may be cut).
bool shownWhole(wxWindow* window)
{
    const Placement p = placementOf(window);
    return window->IsShownOnScreen() && p.shown.GetTop() == p.rect.GetTop() &&
           p.shown.GetBottom() == p.rect.GetBottom() && p.shown.GetLeft() == p.rect.GetLeft() &&
           p.shown.width >= p.rect.width - 1;
}

// Every window below `root` of the class, in the order of the tree.
template <class T>
void collect(wxWindow* root, std::vector<T*>& found)
{
    for (wxWindow* child : root->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (auto* match = dynamic_cast<T*>(child))
            found.push_back(match);
        collect(child, found);
    }
}

// What the X server holds of the window's client area, in device pixels (twice the window's size at a
// scale factor of 2), and that factor.
struct DevicePixels {
    wxImage image;
    int scale = 1;
    wxColour at(int x, int y) const { return velloro::test::pixelAt(image, wxPoint(x, y)); }
};

DevicePixels devicePixels(wxWindow* frame)
{
    DevicePixels shot;
    GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
    if (!window)
        return shot;
    shot.scale = gdk_window_get_scale_factor(window);
    const wxSize size = frame->GetClientSize();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, 0, 0, size.x, size.y);
    if (!pixbuf)
        return shot;
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    shot.image.Create(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            shot.image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(pixbuf);
    return shot;
}

// The work area the window manager publishes on the root window (the screen less its panels), or the
// whole screen when there is none.
wxRect publishedWorkArea()
{
    const wxRect whole = wxDisplay(0u).GetGeometry();
    FILE* pipe = ::popen("xprop -root -notype _NET_WORKAREA 2>/dev/null", "r");
    if (!pipe)
        return whole;
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    int x, y, w, h;
    if (!read || std::sscanf(line, "_NET_WORKAREA = %d, %d, %d, %d", &x, &y, &w, &h) != 4)
        return whole;
    // The root window's property is in device pixels.
    const int scale = gdk_monitor_get_scale_factor(gdk_display_get_monitor(gdk_display_get_default(), 0));
    return wxRect(x / scale, y / scale, w / scale, h / scale);
}

// How the last start left the window, as the program stores it in prefs.pref.
struct Stored {
    int width = 0, height = 0;  // none at a first start
    bool maximized = false;
    std::string name() const
    {
        if (maximized)
            return "Maximized";
        return width > 0 ? std::to_string(width) + "x" + std::to_string(height) : "FirstStart";
    }
};

class StartLayout : public ::testing::Test {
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
        gtk_widget_set_default_direction(GTK_TEXT_DIR_LTR);
        wxEvtHandler::RemoveFilter(&filter);
        UserMessages::reset();
        ::unsetenv("XDG_DATA_HOME");
    }

    // Starts the program in the language with the window as a last start stored it, and waits until the
    // window shows at that size (maximized: until the window manager has maximized it).
    void start(const wxString& language, const Stored& stored, bool sideBar = false)
    {
        const std::string folder = data.path() + "/velloro";
        ::mkdir(folder.c_str(), 0700);
        wxString prefs = "LANGUAGE=" + language + "\r\nLAST_VERSION=" + APP_VERSION + "\r\nNEWS_HINT_VERSION=" +
                         APP_VERSION + "\r\nSHOW_BAR_LEFT=" + (sideBar ? "1" : "0") + "\r\n";
        if (stored.width > 0)
            prefs += wxString::Format("WINDOW_WIDTH=%d\r\nWINDOW_HEIGHT=%d\r\n", stored.width, stored.height);
        if (stored.width > 0 || stored.maximized)
            prefs += wxString::Format("WINDOW_MAXIMIZED=%d\r\n", stored.maximized ? 1 : 0);
        ASSERT_TRUE(writeFile(folder + "/prefs.pref", prefs.utf8_string()));
        frame = LvApp::startUp(StartOptions(), [this](MainFrame* made) { filter.setMainWindow(made); });
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(waitUntil([&] { return velloro::test::isMapped(frame); }, 20000, "the main window shows"));
        if (stored.maximized) {
            ASSERT_TRUE(waitUntil([&] { return frame->IsMaximized(); }, 20000, "the window manager maximizes the window"));
        } else if (stored.width > 0) {
            // As stored, or as much of it as the work area holds.
            const wxRect area = frame->workArea();
            const wxSize size(std::min(stored.width, area.width), std::min(stored.height, area.height));
            ASSERT_TRUE(waitUntil([&] { return frame->GetSize() == size; }, 20000,
                                  "the window takes the stored size " + stored.name() + " (" + std::to_string(size.x) + "x" +
                                      std::to_string(size.y) + " in the work area)"));
        }
        velloro::test::drain();
    }

    void stop()
    {
        if (!frame)
            return;
        frame->transcript()->GetBuffer().Modify(false);
        frame->comment()->GetBuffer().Modify(false);
        velloro::test::destroyAndWait(frame);
        frame = nullptr;
        LvApp::shutDown();
        // The next start is a first start again.
        wxFileName::Rmdir(wxString::FromUTF8(data.path() + "/velloro"), wxPATH_RMDIR_RECURSIVE);
    }

    // The statistics' three rows (their captions and figures) lie whole in the part of the panel that
    // shows, and the last row is drawn on the screen: its caption stands on the rows' white ground,
    // with ink in its lower half.
    void expectStatisticsRowsWhole(const std::string& where)
    {
        StatisticPanel* statistics = frame->statisticPanel();
        // (A window manager may map the window anew while it applies the stored size or state.)
        ASSERT_TRUE(waitUntil([&] { return statistics->IsShownOnScreen(); }, 10000, where + ": the statistics are on the screen"));
        std::vector<LvLabel*> rows;
        collect(statistics->getEtaLabel()->GetParent(), rows);
        ASSERT_EQ(rows.size(), 5u) << where << ": the heading, two figures and two captions";
        // A window manager that maximizes or resizes the window lays it out again meanwhile: the rows
        // are read once the layout has come to rest with all of them whole, or at the bound.
        if (!waitUntil([&] { return std::all_of(rows.begin(), rows.end(), [](LvLabel* row) { return shownWhole(row); }); },
                       10000, where + ": the statistics' rows show whole")) {
            for (LvLabel* row : rows) {
                const Placement p = placementOf(row);
                EXPECT_TRUE(shownWhole(row)) << where << ": \"" << row->getFullText() << "\" at " << text(p.rect)
                                             << ", of it shows " << text(p.shown) << "; statistics at "
                                             << text(placementOf(statistics).rect) << ", their rows need "
                                             << statistics->rowsHeight();
            }
        }
        // What the X server holds once the toolkit has drawn the window as it is laid out now (a window
        // manager's frame or size makes it draw again after it is mapped).
        EXPECT_TRUE(velloro::test::waitForLayout(frame)) << where << ": the window is drawn";
        const wxImage shot = velloro::test::windowPixels(frame);
        ASSERT_TRUE(shot.IsOk());
        LvLabel* last = statistics->getEtaLabel();
        const wxRect r(velloro::test::positionIn(frame, last), last->GetSize());
        for (const wxPoint& corner : {r.GetBottomLeft(), r.GetBottomRight()})
            EXPECT_EQ(velloro::test::pixelAt(shot, corner), *wxWHITE) << where << ": the last caption's corner " << corner.x
                                                                       << "," << corner.y;
        bool ink = false;
        for (int y = r.y + r.height / 2; y <= r.GetBottom() && !ink; ++y)
            for (int x = r.x; x <= r.GetRight() && !ink; ++x)
                ink = velloro::test::pixelAt(shot, wxPoint(x, y)).Red() < 200;
        EXPECT_TRUE(ink) << where << ": the lower half of the last caption shows its text";
    }

    // The autotext entries whose rows show whole in the list.
    int wholeAutotextRows() const
    {
        int whole = 0;
        for (AutoTextCtrl* row : frame->autotextPage()->entryRows())
            if (row && shownWhole(row))
                ++whole;
        return whole;
    }

    // The main window's client area as the X server shows it (device pixels), into the gallery.
    void galleryShot(const wxString& name)
    {
        wxFileName::Mkdir(velloro::test::galleryDir("app"), 0700, wxPATH_MKDIR_FULL);
        const DevicePixels shot = devicePixels(frame);
        ASSERT_TRUE(shot.image.IsOk()) << name;
        EXPECT_TRUE(shot.image.SaveFile(wxString(velloro::test::galleryDir("app")) + "/" + name + ".png",
            wxBITMAP_TYPE_PNG)) << name;
    }

    TempDir data;
    AppEventFilter filter;
    MainFrame* frame = nullptr;
};

// ---- the statistics at a stored size ----

struct StatisticsCase {
    const char* language;
    Stored stored;
};

class StatisticsAtAStoredSize : public StartLayout, public ::testing::WithParamInterface<StatisticsCase> {};

// A start after one that stored the window's size shows the statistics' three rows whole: the panel is
// as high as its rows need at the width its column gives it, their captions wrapped (German wraps
// both), whatever the window's size. Made too small for every part and given its size back, the
// window shows them whole again, at the height they had.
TEST_P(StatisticsAtAStoredSize, ShowTheirThreeRowsWhole)
{
    const StatisticsCase& c = GetParam();
    if (c.stored.maximized && windowManager() == "none")
        GTEST_SKIP() << "a window is maximized by a window manager (the test runs under each in app_window_manager_*)";
    const std::string where = std::string(c.language) + " at " + c.stored.name();
    start(c.language, c.stored);
    if (!frame)
        return;
    expectStatisticsRowsWhole(where);

    if (c.stored.width != 1024 || windowManager() != "none")
        return;  // a window manager keeps the window from going below its minimum size
    const wxRect before = frame->statisticPanel()->GetScreenRect();
    const wxSize size = frame->GetClientSize();
    const std::string xid = std::to_string(GDK_WINDOW_XID(gtk_widget_get_window(frame->GetHandle())));
    ASSERT_EQ(std::system(("xdotool windowsize " + xid + " 300 200").c_str()), 0);
    ASSERT_TRUE(waitUntil([&] { return frame->GetClientSize().y < size.y; }, 10000, "the window shrinks"));
    velloro::test::drain();
    ASSERT_EQ(std::system(("xdotool windowsize " + xid + " " + std::to_string(size.x) + " " + std::to_string(size.y)).c_str()), 0);
    ASSERT_TRUE(waitUntil([&] { return frame->GetClientSize() == size; }, 10000, "the window gets its size back"));
    velloro::test::drain();
    expectStatisticsRowsWhole(where + ", shrunk and restored");
    EXPECT_EQ(text(frame->statisticPanel()->GetScreenRect()), text(before)) << where;
}

INSTANTIATE_TEST_SUITE_P(
    EnglishAndGerman, StatisticsAtAStoredSize,
    ::testing::Values(StatisticsCase{"en", {1024, 720, false}}, StatisticsCase{"de", {1024, 720, false}},
                      StatisticsCase{"en", {1300, 900, false}}, StatisticsCase{"de", {1300, 900, false}},
                      StatisticsCase{"en", {0, 0, true}}, StatisticsCase{"de", {0, 0, true}}),
    [](const ::testing::TestParamInfo<StatisticsCase>& info) {
        return std::string(info.param.language) + "_" + info.param.stored.name();
    });

// ---- the autotext list in every language ----

class AutotextListAt1024x720 : public StartLayout, public ::testing::WithParamInterface<size_t> {};

// At the smallest stored size (1024 x 720) the autotext list shows at least three whole rows in every
// language, whatever room the media settings below take in it (Dutch stacks them in two rows); the
// statistics keep their rows whole beside it. Each language prints its line of the table.
TEST_P(AutotextListAt1024x720, ShowsThreeWholeRows)
{
    const wxString& language = LANGUAGE_CODES[GetParam()];
    const std::string where = language.utf8_string() + " at 1024x720";
    start(language, {1024, 720, false});
    if (!frame)
        return;
    AutoTextOptPanel* autotext = frame->autotextPage();
    ASSERT_GE(autotext->entryRows().size(), 3u) << where << ": the shipped list";
    ASSERT_TRUE(waitUntil([&] { return wholeAutotextRows() >= 3; }, 5000,
                          where + ": three whole rows of the autotext list; they show " + std::to_string(wholeAutotextRows()) +
                              " in a list " + std::to_string(autotext->getScrollPanel()->visibleSize().y) + " px high"));
    std::printf("[ TABLE    ] %-2s | list %3d px | whole rows %d | statistics %3d px for rows of %3d px\n",
                language.utf8_string().c_str(), autotext->getScrollPanel()->visibleSize().y, wholeAutotextRows(),
                frame->statisticPanel()->GetSize().y, frame->statisticPanel()->rowsHeight());
    expectStatisticsRowsWhole(where);
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, AutotextListAt1024x720, ::testing::Range<size_t>(0, LANGUAGE_CODES.size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return LANGUAGE_CODES[info.param].utf8_string(); });

// ---- where the window opens ----

// A first start (no size stored, and the program stores no place) opens the window, frame and title
// bar included, in the middle of the work area: not at the top left corner where a window manager
// puts a window whose place it takes for a suggestion, and not in the middle of the whole screen
// when a panel takes a part of it.
TEST_F(StartLayout, TheFirstStartCentresTheWindowOnTheWorkArea)
{
    start("en", Stored());
    if (!frame)
        return;
    const wxRect area = publishedWorkArea();
    GdkRectangle outer{};
    auto placed = [&] {
        gdk_window_get_frame_extents(gtk_widget_get_window(frame->GetHandle()), &outer);
        const int x = area.x + (area.width - outer.width) / 2;
        const int y = area.y + (area.height - outer.height) / 2;
        return std::abs(outer.x - x) <= 1 && std::abs(outer.y - y) <= 1;
    };
    EXPECT_TRUE(waitUntil(placed, 10000, "the window stands in the middle of the work area " + text(area)))
        << "the window with its frame at " << text(wxRect(outer.x, outer.y, outer.width, outer.height));
}

// ---- right-to-left ----

// The field's columns with text in the middle band of a drop-down's field: the first and the last.
std::pair<int, int> inkColumns(const wxImage& shot, const wxRect& field)
{
    const wxColour ground = velloro::test::pixelAt(shot, field.GetTopLeft() + wxPoint(1, 1));
    int first = -1, last = -1;
    for (int x = field.x; x <= field.GetRight(); ++x)
        for (int y = field.y + field.height / 4; y <= field.GetBottom() - field.height / 4; ++y)
            if (velloro::test::colourDistance(velloro::test::pixelAt(shot, wxPoint(x, y)), ground) > 120) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// In Persian (right to left: the toolkit takes its direction from the desktop's language, here set as
// it does) a drop-down shows its Persian text at the field's right edge, beside the arrow button. It
// keeps the room from the arrow that the English text keeps from the field's left edge, where it
// stands in English, and so never touches the arrow.
TEST_F(StartLayout, ADropDownsTextKeepsItsRoomFromTheArrowInPersian)
{
    int clearance[2] = {-1, -1};
    for (int k = 0; k < 2; ++k) {
        const bool persian = k == 1;
        SCOPED_TRACE(persian ? "fa" : "en");
        gtk_widget_set_default_direction(persian ? GTK_TEXT_DIR_RTL : GTK_TEXT_DIR_LTR);
        start(persian ? "fa" : "en", {1024, 720, false}, true);
        if (!frame)
            return;
        HidingBar* bar = frame->sideBar();
        TimeStampOptPanel* page = bar->timeStampPage();
        ASSERT_NE(page, nullptr);
        DropDownCtrl* drop = page->directionChoice();
        bar->scrollTo(std::max(0, page->GetPosition().y - bar->getContentPanel()->GetPosition().y - 40), SCROLL_TO_TOP);
        velloro::test::drain();
        ASSERT_TRUE(waitUntil([&] { return shownWhole(drop); }, 5000, "the drop-down shows in the side bar"));
        wxWindow* arrow = drop->FindWindow(DropDownCtrl::kDropButtonId);
        ASSERT_NE(arrow, nullptr);
        wxWindow* field = drop->getTextCtrl();
        const wxImage shot = velloro::test::windowPixels(frame);
        ASSERT_TRUE(shot.IsOk());
        const wxRect fieldRect(velloro::test::positionIn(frame, field), field->GetSize());
        const int arrowLeft = velloro::test::positionIn(frame, arrow).x;
        const auto [first, last] = inkColumns(shot, fieldRect);
        ASSERT_GE(first, 0) << "the drop-down shows \"" << drop->getValue() << "\"";
        // The room between the text and the edge it stands at: the field's left edge in English, the
        // arrow in Persian.
        clearance[k] = persian ? arrowLeft - 1 - last : first - fieldRect.x;
        std::printf("[ CLEARANCE] %s \"%s\": text from %d to %d in the field %d..%d, arrow from %d: room %d px\n",
                    persian ? "fa" : "en", drop->getValue().utf8_string().c_str(), first, last, fieldRect.x,
                    fieldRect.GetRight(), arrowLeft, clearance[k]);
        if (persian)
            galleryShot("main-window-fa-right-to-left");
        stop();
    }
    EXPECT_GE(clearance[1], 4) << "the Persian text touches the arrow";
    EXPECT_NEAR(clearance[1], clearance[0], 2) << "Persian keeps from the arrow the room English keeps from the left edge";
}

// ---- a scale factor of 2 ----

// At GDK_SCALE=2 every area a control fills reaches its last row and column of device pixels: no line
// shows under a check box's label or beside it, and no mark before the text of an autotext cell (the
// margin of each field is its background, to the bottom). The side bar is open, every page built.
TEST_F(StartLayout, AtScaleTwoNoLineUnderACheckBoxLabelAndNoMarkBeforeAnAutotextCell)
{
    start("en", {1024, 720, false}, true);
    if (!frame)
        return;
    const int scale = gdk_window_get_scale_factor(gtk_widget_get_window(frame->GetHandle()));
    if (scale != 2)
        GTEST_SKIP() << "runs at a scale factor of 2 (GDK_SCALE=2: the test app_scale_two), not " << scale;
    frame->sideBar()->buildPages();
    velloro::test::drain();
    galleryShot("main-window-scale-2");
    const DevicePixels shot = devicePixels(frame);
    ASSERT_TRUE(shot.image.IsOk());
    ASSERT_EQ(shot.scale, 2);
    auto device = [&](wxWindow* w) {
        const wxPoint p = velloro::test::positionIn(frame, w);
        return wxRect(p.x * 2, p.y * 2, w->GetSize().x * 2, w->GetSize().y * 2);
    };

    std::vector<LvCheckBox*> boxes;
    collect(frame->sideBar(), boxes);
    int checked = 0;
    for (LvCheckBox* box : boxes) {
        if (!shownWhole(box))
            continue;
        ++checked;
        const wxRect r = device(box);
        const wxColour ground = box->GetBackgroundColour();
        int stray = 0;
        for (int x = r.x; x <= r.GetRight(); ++x)
            stray += velloro::test::colourDistance(shot.at(x, r.GetBottom()), ground) > 24;
        for (int y = r.y; y <= r.GetBottom(); ++y)
            stray += velloro::test::colourDistance(shot.at(r.GetRight(), y), ground) > 24;
        EXPECT_EQ(stray, 0) << "device pixels of a line under or beside the check box \""
                            << box->getLabelCtrl()->getFullText() << "\" at " << text(r);
    }
    EXPECT_GE(checked, 3) << "check boxes on the screen";

    int cells = 0;
    for (AutoTextCtrl* row : frame->autotextPage()->entryRows()) {
        if (!row || !shownWhole(row))
            continue;
        for (LvTextCtrl* cell : {row->getMnemonicField(), row->getTextField()}) {
            ++cells;
            const wxRect r = device(cell);
            const int margin = device(cell->getTextField()).x - r.x;
            ASSERT_GT(margin, 0);
            const wxColour ground = cell->GetBackgroundColour();
            int marks = 0;
            for (int y = r.y; y <= r.GetBottom(); ++y)
                for (int x = r.x; x < r.x + margin; ++x)
                    marks += velloro::test::colourDistance(shot.at(x, y), ground) > 24;
            EXPECT_EQ(marks, 0) << "device pixels of a mark before the cell \"" << cell->getValue() << "\" at " << text(r);
        }
    }
    EXPECT_GE(cells, 6) << "autotext cells on the screen";
}

}  // namespace
