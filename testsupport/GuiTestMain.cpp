// main() of the window tests: a real application object on an X display, so that tests create real
// windows, send real events and run the real event loop (testsupport/TestSupport.h).
#include "testsupport/AssertHandlers.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/toplevel.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {
class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// A test waiting inside a window's own loop (a dialog nobody answers) would hold the whole run until
// CTest's timeout, and say nothing. The watch names the test that runs too long, lists the windows on
// the screen as the test's loop sees them, and ends the run with a failure.
class HangWatch : public ::testing::EmptyTestEventListener {
public:
    explicit HangWatch(int limitSeconds) : limit_(limitSeconds)
    {
        std::thread([this] { watch(); }).detach();
    }

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        started_ = std::chrono::steady_clock::now();
        running_ = true;
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }

private:
    void watch()
    {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            std::string name;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!running_ || std::chrono::steady_clock::now() - started_ < std::chrono::seconds(limit_))
                    continue;
                name = name_;
            }
            std::fflush(stdout);
            std::fprintf(stderr, "\n[  HUNG    ] %s has run for more than %d s; the windows on the screen:\n",
                         name.c_str(), limit_);
            if (wxTheApp)
                wxTheApp->CallAfter([] { listWindows(); });
            std::this_thread::sleep_for(std::chrono::seconds(5));
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(3);
        }
    }

    static void listWindows()
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            std::fprintf(stderr, "  %s \"%s\"%s%s\n", wxString(window->GetClassInfo()->GetClassName()).utf8_str().data(),
                         window->GetLabel().utf8_str().data(), window->IsShown() ? " shown" : "",
                         dialog && dialog->IsModal() ? " modal" : "");
        }
        // The toolkit's own dialogs (a file or folder chooser) are no top-level windows of wxWidgets.
        GList* all = gtk_window_list_toplevels();
        for (GList* item = all; item; item = item->next) {
            GtkWindow* window = GTK_WINDOW(item->data);
            if (!gtk_widget_get_visible(GTK_WIDGET(window)) || isWxWindow(GTK_WIDGET(window)))
                continue;
            const char* title = gtk_window_get_title(window);
            std::fprintf(stderr, "  %s \"%s\" shown%s (the toolkit's own)\n", G_OBJECT_TYPE_NAME(window),
                         title ? title : "", gtk_window_get_modal(window) ? " modal" : "");
        }
        g_list_free(all);
        std::fflush(stderr);
    }

    static bool isWxWindow(GtkWidget* widget)
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (window->GetHandle() == widget)
                return true;
        return false;
    }

    const int limit_;
    std::mutex mutex_;
    std::string name_;
    std::chrono::steady_clock::time_point started_;
    bool running_ = false;
};
}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    velloro::test::installFailingAssertHandler();
    gdk_set_allowed_backends("x11");
    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv))
        return 2;
    if (!wxTheApp->CallOnInit())
        return 2;
    const char* limit = std::getenv("VELLORO_TEST_HANG_SECONDS");  // 0 switches the watch off
    const int seconds = limit ? std::atoi(limit) : 360;
    if (seconds > 0)
        ::testing::UnitTest::GetInstance()->listeners().Append(new HangWatch(seconds));
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
