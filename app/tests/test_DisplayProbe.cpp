// The display probe at start on a plain X server (one that resets when its last client leaves, as
// xvfb-run starts it): the probe's connection stays until the toolkit has its own, so the server never
// resets between them.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A private Xvfb without -noreset; its display name is empty when it could not be started.
class PlainXServer {
public:
    PlainXServer()
    {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
            return;
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            std::freopen("/dev/null", "w", stderr);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The server writes its number and then a line end, perhaps in two writes: the pipe stays open
        // until the line end has come (a server whose second write finds the pipe closed gives up).
        std::string number;
        char c = 0;
        while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty() && c == '\n')
            display_ = ":" + std::to_string(std::atoi(number.c_str()));
    }
    ~PlainXServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Sets a property on the root window with a connection of its own, which then leaves.
bool markRoot(const std::string& display)
{
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return false;
    const Atom mark = XInternAtom(d, "VELLORO_PROBE_MARK", False);
    const unsigned char value[] = "kept";
    XChangeProperty(d, DefaultRootWindow(d), mark, XA_STRING, 8, PropModeReplace, value, 4);
    XSync(d, False);
    XCloseDisplay(d);
    return true;
}

// Whether the root window still holds that property (a server reset clears it).
bool rootIsMarked(const std::string& display)
{
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return false;
    const Atom mark = XInternAtom(d, "VELLORO_PROBE_MARK", True);
    bool found = false;
    if (mark != None) {
        Atom type;
        int format;
        unsigned long items, left;
        unsigned char* data = nullptr;
        found = XGetWindowProperty(d, DefaultRootWindow(d), mark, 0, 16, False, XA_STRING, &type, &format, &items,
                                   &left, &data) == Success &&
                items == 4;
        if (data)
            XFree(data);
    }
    XCloseDisplay(d);
    return found;
}

}  // namespace

TEST(DisplayProbe, TheServerKeepsAClientFromTheProbeUntilItIsReleased)
{
    PlainXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    const char* before = std::getenv("DISPLAY");
    const std::string saved = before ? before : "";
    ::setenv("DISPLAY", server.display().c_str(), 1);

    ASSERT_TRUE(canOpenDisplay());
    // Another client comes and goes (the toolkit, later): the probe is still connected, so the server
    // does not reset and what the client left on it stays.
    ASSERT_TRUE(markRoot(server.display()));
    EXPECT_TRUE(rootIsMarked(server.display())) << "the server reset: the probe had left it";

    // Released, the probe leaves: the last client going resets the server as before. A connection made
    // while the server resets is refused, so the mark is tried again until the server takes it.
    releaseDisplayProbe();
    bool marked = false;
    for (int i = 0; i < 100 && !(marked = markRoot(server.display())); ++i)
        ::usleep(20000);
    ASSERT_TRUE(marked);
    // A look that connects before the server has seen the marking client leave keeps it from resetting
    // until the look itself leaves: the mark is looked for again, for up to 10 s.
    bool stillMarked = true;
    for (int i = 0; i < 500 && (stillMarked = rootIsMarked(server.display())); ++i)
        ::usleep(20000);
    EXPECT_FALSE(stillMarked) << "the server did not reset; the test shows nothing";

    if (before)
        ::setenv("DISPLAY", saved.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}
