// The "what is new" box on the screen, in every language: it fits the work area of the screen (on a
// small one its text scrolls, and its OK button always shows), it is dragged by its text, it has the
// keyboard focus when it appears, and Return closes it. Run on a 1366x768 screen with a task bar
// (app_news_small_screen) as well as on the tests' usual screen.
#include "app/MainFrame.h"
#include "app/NewsHint.h"

#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "i18n/Translations.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "widgets/LvButton.h"
#include "widgets/LvLabel.h"
#include "widgets/ScrollBar.h"
#include "widgets/ScrollPanel.h"
#include "widgets/dialogs/MessageDlg.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <cstdio>
#include <string>

using velloro::test::OnWindowShown;
using velloro::test::ScopedStores;
using velloro::test::waitUntil;

namespace {

std::string text(const wxRect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// The box's scrolling area, or none.
ScrollPanel* scrollAreaOf(wxWindow* box)
{
    for (wxWindow* child : box->GetChildren())
        if (auto* area = dynamic_cast<ScrollPanel*>(child))
            return area;
    return nullptr;
}

// The last window among the box's rows (the link to the other program).
wxWindow* lastRow(wxWindow* rowsParent)
{
    wxWindow* last = nullptr;
    for (wxWindow* child : rowsParent->GetChildren())
        if (!last || child->GetPosition().y > last->GetPosition().y)
            last = child;
    return last;
}

TEST(NewsBox, FitsTheWorkAreaInEveryLanguageAndIsDraggedByItsText)
{
    ScopedStores stores;
    wxFrame parent(nullptr, MainFrame::WINDOW_ID, "main window", wxPoint(40, 40), wxSize(900, 600));
    parent.Show();
    ASSERT_TRUE(waitUntil([&] { return velloro::test::isMapped(&parent); }, 10000, "the main window shows"));

    for (const char* code : {"de", "en", "es", "it", "pt", "fa", "fr", "nl", "pl", "bo", "ru"}) {
        SCOPED_TRACE(code);
        mergeTranslations(code, stores.translations());  // the OK button's label
        Preferences translations;
        mergeTranslations(code, translations);
        Preferences prefs;
        prefs.setString(LAST_VERSION, "7.0.10");
        const bool german = std::string(code) == "de";

        OnWindowShown answer([](wxTopLevelWindow* w) { return dynamic_cast<MessageDlg*>(w) != nullptr; },
                             [&](wxTopLevelWindow* w) {
            auto* box = static_cast<MessageDlg*>(w);
            waitUntil([&] { return velloro::test::hasFocusIn(box); }, 10000, "the news box has the keyboard focus");
            const int display = wxDisplay::GetFromWindow(box);
            const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
            const wxRect whole = box->GetScreenRect();
            LvButton* ok = box->findButton(MessageDlg::ID_OK);
            if (!ok) {
                ADD_FAILURE() << "the box has no OK button";
                box->cancel();
                return;
            }
            EXPECT_TRUE(area.Contains(ok->GetScreenRect())) << "OK " << text(ok->GetScreenRect()) << ", work area "
                                                            << text(area);
            EXPECT_TRUE(area.Contains(whole)) << "box " << text(whole) << ", work area " << text(area);
            std::printf("[ news box ] %s: %d px high on a work area of %d px%s\n", code, whole.height, area.height,
                        scrollAreaOf(box) ? ", its text scrolls" : "");

            // Where the text is taller than the screen allows, it scrolls, and its last row comes into view.
            if (ScrollPanel* body = scrollAreaOf(box)) {
                wxWindow* last = lastRow(body->getContentPanel());
                const wxRect view = body->getViewport()->GetScreenRect();
                EXPECT_FALSE(view.Contains(last->GetScreenRect())) << "the last row shows before scrolling";
                body->scrollTo(body->virtualSize().y, SCROLL_TO_BOTTOM);
                velloro::test::drain();
                EXPECT_TRUE(body->getViewport()->GetScreenRect().Contains(last->GetScreenRect()))
                    << "last row " << text(last->GetScreenRect()) << ", view " << text(body->getViewport()->GetScreenRect());
            } else if (german && area.height < 800) {
                // The German text, the tallest, needs more than that: the small screen's run sees it scroll.
                ADD_FAILURE() << "the German text does not scroll on a work area of " << area.height << " px";
            }

            // Dragged by its headline: the box follows the pointer.
            if (german) {
                auto* headline = dynamic_cast<LvLabel*>(box->FindWindow(MessageDlg::kTextLabelId));
                const wxPoint before = box->GetPosition();
                const wxPoint grip = headline->GetScreenRect().GetPosition() + wxPoint(10, 5);
                // (Inside the box's own loop input is only sent: each step waits for the box as a
                // user's hand would.)
                velloro::test::moveTo(grip);
                velloro::test::press();
                waitUntil([&] { return wxWindow::GetCapture() == box; }, 5000, "the box takes the pointer");
                // Towards the middle of the screen, where there is room.
                const int way = whole.GetLeft() + whole.width / 2 < area.GetLeft() + area.width / 2 ? 1 : -1;
                for (const int dx : {25 * way, 50 * way}) {
                    velloro::test::moveTo(grip + wxPoint(dx, 0));
                    waitUntil([&] { return box->GetPosition().x == before.x + dx; }, 5000,
                              "the box moves with its headline by " + std::to_string(dx) + ": from x " +
                                  std::to_string(before.x) + " now " + std::to_string(box->GetPosition().x));
                }
                velloro::test::release();
                waitUntil([&] { return wxWindow::GetCapture() != box; }, 5000, "the box lets the pointer go");
            }
            velloro::test::key(WXK_RETURN);
        });
        showNewsHint(&parent, prefs, translations, code);
        EXPECT_TRUE(answer.done()) << "the box came";
        EXPECT_EQ(prefs.getString(NEWS_HINT_VERSION), "7.0.10") << "Return closed it as shown";
    }
}

}  // namespace
