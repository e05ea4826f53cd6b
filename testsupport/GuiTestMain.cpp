// main() of the window tests: a real application object on an X display, so that tests create real
// windows, send real events and run the real event loop (testsupport/TestSupport.h).
#include "testsupport/AssertHandlers.h"
#include "testsupport/Driver.h"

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
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <X11/Xlib.h>  // last: its macros clash with names in the headers above

namespace {
class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Every window test has a budget of its own. A test that runs over it - waiting inside a window's own
// loop that nobody answers, or busy for good - fails at once: the watch names the test and the windows
// on the screen (read over a connection of its own, so that it works while the test's thread is stuck,
// and from the test's loop as well when that still turns), and ends the run with a failure.
// The watch's state is shared by the listener and the watching thread, which outlives the listener
// (the test framework deletes its listeners at exit while the thread still sleeps).
class BudgetWatch {
public:
    explicit BudgetWatch(int seconds) : limit_(seconds) {}

    static void start(const std::shared_ptr<BudgetWatch>& self)
    {
        std::thread([self] { self->watch(); }).detach();
    }

    void testStarted(const ::testing::TestInfo& info)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        started_ = std::chrono::steady_clock::now();
        running_ = true;
    }

    void testEnded()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }

private:
    void watch()
    {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            std::string name;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!running_ || std::chrono::steady_clock::now() - started_ < std::chrono::seconds(limit_))
                    continue;
                name = name_;
            }
            std::fflush(stdout);
            std::fprintf(stderr, "\n[  FAILED  ] %s ran over its budget of %d s. The screen as the X server shows it:\n%s",
                         name.c_str(), limit_, xWindows().c_str());
            std::fflush(stderr);
            // The test's own loop, when it still turns, also tells the program's windows and any box.
            std::atomic<bool> told{false};
            if (wxTheApp)
                wxTheApp->CallAfter([&told] {
                    std::fprintf(stderr, "As the test program sees it:\n%s", velloro::test::describeScreen().c_str());
                    std::fflush(stderr);
                    told = true;
                });
            for (int i = 0; i < 50 && !told; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!told)
                std::fprintf(stderr, "(the test's thread serves no events: it is busy or blocked outside the loop)\n");
            std::fflush(stderr);
            std::_Exit(1);
        }
    }

    // The named windows the X server shows, over a connection of this thread's own.
    static std::string xWindows()
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return "  (the display cannot be opened)\n";
        std::string out;
        const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        std::function<void(Window, int)> walk = [&](Window window, int depth) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display, window, &root, &parent, &children, &count))
                return;
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
                    continue;
                Atom type = None;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                std::string name;
                if (XGetWindowProperty(display, children[i], netName, 0, 4096, False, utf8, &type, &format, &items,
                                       &after, &data) == Success && data) {
                    name.assign(reinterpret_cast<char*>(data), items);
                    XFree(data);
                }
                if (!name.empty())
                    out += "  \"" + name + "\" " + std::to_string(attributes.width) + "x" +
                           std::to_string(attributes.height) + "\n";
                else if (depth > 0)
                    walk(children[i], depth - 1);
            }
            if (children)
                XFree(children);
        };
        walk(DefaultRootWindow(display), 2);
        XCloseDisplay(display);
        return out.empty() ? "  (no named window)\n" : out;
    }

    const int limit_;
    std::mutex mutex_;
    std::string name_;
    std::chrono::steady_clock::time_point started_;
    bool running_ = false;
};

class TestBudget : public ::testing::EmptyTestEventListener {
public:
    explicit TestBudget(int seconds) : watch_(std::make_shared<BudgetWatch>(seconds)) { BudgetWatch::start(watch_); }
    void OnTestStart(const ::testing::TestInfo& info) override { watch_->testStarted(info); }
    void OnTestEnd(const ::testing::TestInfo&) override { watch_->testEnded(); }

private:
    std::shared_ptr<BudgetWatch> watch_;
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
    const char* budget = std::getenv("VELLORO_TEST_BUDGET_SECONDS");  // 0 switches the watch off
    const int seconds = budget ? std::atoi(budget) : 120;
    if (seconds > 0)
        ::testing::UnitTest::GetInstance()->listeners().Append(new TestBudget(seconds));
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
