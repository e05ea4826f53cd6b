// SIGTERM and SIGHUP reach the program's main loop as a call, never as an end of the process; a main
// loop that does not come back is ended by the alarm.
#include "app/EndSignals.h"

#include <gtest/gtest.h>
#include <glib.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Runs the default main context until the condition holds or 5 s have passed.
template <class Condition>
bool iterateUntil(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition() && std::chrono::steady_clock::now() < end) {
        if (!g_main_context_iteration(nullptr, FALSE))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

}  // namespace

TEST(EndSignals, EachSignalCallsTheActionInTheMainLoopAndTheProcessLivesOn)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::vector<int> seen;
        ASSERT_TRUE(EndSignals::install([&seen](int s) { seen.push_back(s); }, 0));
        ASSERT_EQ(::raise(signal), 0);  // without the handler this ends the test program
        EXPECT_TRUE(seen.empty()) << "the action ran inside the signal handler";
        EXPECT_TRUE(iterateUntil([&] { return !seen.empty(); }));
        EXPECT_EQ(seen, std::vector<int>{signal});
        // Signals that come together wake the loop once more at most; nothing is called without one.
        ::raise(signal);
        ::raise(signal);
        iterateUntil([&] { return seen.size() >= 2; });
        for (int i = 0; i < 20; ++i)
            g_main_context_iteration(nullptr, FALSE);
        EXPECT_EQ(seen.size(), 2u);
        EndSignals::uninstall();
    }
}

TEST(EndSignals, UninstallRestoresTheEarlierHandler)
{
    static volatile sig_atomic_t earlier = 0;
    struct sigaction own {};
    own.sa_handler = [](int) { earlier = 1; };
    struct sigaction kept {};
    ASSERT_EQ(::sigaction(SIGHUP, &own, &kept), 0);
    int calls = 0;
    ASSERT_TRUE(EndSignals::install([&calls](int) { ++calls; }, 0));
    EndSignals::uninstall();
    ::raise(SIGHUP);
    for (int i = 0; i < 20; ++i)
        g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(earlier, 1);
    EXPECT_EQ(calls, 0);
    ::sigaction(SIGHUP, &kept, nullptr);
}

// A process whose main loop never runs again after SIGTERM (a stuck GUI thread) still ends, by the
// alarm armed in the handler, and not by the signal itself.
TEST(EndSignals, AStuckMainLoopIsEndedByTheAlarm)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        EndSignals::install([](int) {}, 1);
        ::raise(SIGTERM);
        for (;;)
            ::pause();  // never iterates the main loop
    }
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 300 && done == 0; ++i) {  // up to 30 s on a very busy machine
        done = ::waitpid(child, &status, WNOHANG);
        if (done == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the process did not end after SIGTERM";
    }
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGALRM);
}
