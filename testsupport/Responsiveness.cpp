/*
 * Measures from outside the program how long its GUI thread goes without serving events. A private
 * X connection listens for maps on the root window and finds the mapped window whose name holds a
 * title. It then sends that window _NET_WM_PING client messages at a fixed period and times the
 * answers that come back to the root window. The watch must exist before the program starts,
 * because only maps after the constructor's XSelectInput are seen, and the map bound counts from
 * construction. spreadOf sums up figures gathered over repeated runs.
 */
#include "testsupport/Responsiveness.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace velloro::test {

namespace {
// Milliseconds on the steady clock, held as a double so that fractions survive; only the
// difference between two calls has meaning.
double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool nameHolds(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    bool holds = false;
    // XFetchName reads WM_NAME; a window without one does not match. The match is by substring, so
    // the title "Player" matches "Player - song".
    if (XFetchName(display, window, &name) && name) {
        holds = std::strstr(name, title.c_str()) != nullptr;
        XFree(name);
    }
    return holds;
}

}  // namespace

unsigned long windowWithTitle(Display* display, unsigned long window, const std::string& title)
{
    if (nameHolds(display, window, title))
        return window;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // Only the direct children of the mapped window are searched, which covers a frame whose child
    // is the client window.
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            if (nameHolds(display, children[i], title))
                found = children[i];
        if (children)
            XFree(children);
    }
    return found;
}

struct ResponsivenessWatch::Impl {
    std::string title;
    int periodMs;
    double steadyBoundMs;
    Display* display = nullptr;
    double started = 0;
};

void sendWmPing(Display* display, unsigned long window, long number)
{
    // Zero-initialised, so the data fields not set below carry 0.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The ping number goes where the protocol carries a time stamp, and data.l[2] names the pinged
    // window.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "_NET_WM_PING", False));
    event.xclient.data.l[1] = number;
    event.xclient.data.l[2] = static_cast<long>(window);
    // The client answers by sending the message back to the root window, where run() reads it;
    // XFlush sends it now instead of leaving it in Xlib's buffer.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

ResponsivenessWatch::ResponsivenessWatch(const std::string& title, int periodMs, double steadyBoundMs)
    : impl_(new Impl{title, periodMs, steadyBoundMs})
{
    impl_->display = XOpenDisplay(nullptr);
    if (impl_->display) {
        // SubstructureNotify on the root reports MapNotify for top-level windows and
        // window-manager frames; XSync makes the selection take effect before the caller starts
        // the program.
        XSelectInput(impl_->display, DefaultRootWindow(impl_->display), SubstructureNotifyMask);
        XSync(impl_->display, False);
    }
    // The map bound in run() is measured from this moment.
    impl_->started = nowMs();
}

ResponsivenessWatch::~ResponsivenessWatch()
{
    if (impl_->display)
        XCloseDisplay(impl_->display);
    delete impl_;
}

bool ResponsivenessWatch::run(double watchMs, double mapBoundMs, Responsiveness& result)
{
    Display* display = impl_->display;
    if (!display)
        return false;
    result = Responsiveness();
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    const Window root = DefaultRootWindow(display);
    pollfd fd{ConnectionNumber(display), POLLIN, 0};

    // The mapping of the window.
    Window target = 0;
    double mapped = -1;
    // XPending first serves events Xlib has already buffered, which a poll on the socket would not
    // show; the 50 ms poll lets the loop check the bound again while nothing arrives.
    while (!target && nowMs() - impl_->started < mapBoundMs) {
        if (!XPending(display) && ::poll(&fd, 1, 50) <= 0)
            continue;
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            target = windowWithTitle(display, event.xmap.window, impl_->title);
        if (target)
            mapped = nowMs();
    }
    // The window did not map within the bound. The call still returns true because a display
    // exists; the result keeps its defaults, with mappedMs at -1.
    if (!target)
        return true;
    result.mappedMs = mapped - impl_->started;

    // Pings every period; each one's number travels as its time stamp and comes back in the answer.
    std::map<long, double> waiting;  // ping number -> when it was sent
    long next = 1;
    // The first ping goes out at the moment of mapping.
    double nextPing = mapped;
    double longest = 0, longestAfterFirst = 0, lastLateAnswer = mapped, firstAnswer = -1;
    const double end = mapped + watchMs;
    while (nowMs() < end) {
        const double now = nowMs();
        if (now >= nextPing) {
            sendWmPing(display, target, next);
            waiting[next++] = now;
            ++result.pings;
            nextPing = now + impl_->periodMs;
        }
        // The loop sleeps only until the next ping or the end. For example, a ping due in 12 ms
        // with the end 300 ms away gives a 12 ms timeout.
        const int timeout = std::max(0, static_cast<int>(std::min(nextPing, end) - nowMs()));
        if (!XPending(display) && ::poll(&fd, 1, timeout) <= 0)
            continue;
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Answers arrive as WM_PROTOCOLS client messages to the root window that carry
            // _NET_WM_PING; any other event is skipped.
            if (event.type != ClientMessage || event.xclient.window != root ||
                event.xclient.message_type != protocols || static_cast<Atom>(event.xclient.data.l[0]) != ping)
                continue;
            const auto sent = waiting.find(event.xclient.data.l[1]);
            // A number that is not waiting (already answered, or sent by someone else) is ignored.
            if (sent == waiting.end())
                continue;
            const double answered = nowMs();
            const double delay = answered - sent->second;
            longest = std::max(longest, delay);
            // Only pings sent at or after the first answer count toward longestAfterFirst, which
            // leaves out the start-up wait. With pings sent at 0 and 20 ms and the first answer at
            // 400 ms, neither ping counts.
            if (firstAnswer < 0)
                firstAnswer = answered;
            else if (sent->second >= firstAnswer)
                longestAfterFirst = std::max(longestAfterFirst, delay);
            // Each late answer moves the point where the window became steady to the time of that
            // answer.
            if (delay > impl_->steadyBoundMs) {
                ++result.late;
                lastLateAnswer = answered;
            }
            waiting.erase(sent);
        }
    }
    // Pings still unanswered at the end waited at least until now.
    const double finished = nowMs();
    // A ping still unanswered at the end counts as having waited until now, both for the longest
    // stall and for lateness.
    for (const auto& [number, sent] : waiting) {
        (void)number;
        longest = std::max(longest, finished - sent);
        if (firstAnswer >= 0 && sent >= firstAnswer)
            longestAfterFirst = std::max(longestAfterFirst, finished - sent);
        if (finished - sent > impl_->steadyBoundMs) {
            ++result.late;
            lastLateAnswer = finished;
        }
    }
    result.longestStallMs = longest;
    result.firstAnswerMs = firstAnswer < 0 ? -1 : firstAnswer - impl_->started;
    result.longestAfterFirstMs = firstAnswer < 0 ? -1 : longestAfterFirst;
    // When no answer was late, lastLateAnswer is still the mapping time, so steadyMs equals
    // mappedMs.
    result.steadyMs = lastLateAnswer - impl_->started;
    return true;
}

Spread spreadOf(std::vector<double> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.min = values.front();
    s.max = values.back();
    const size_t n = values.size();
    // An odd count takes the middle value; an even count takes the mean of the two middle values,
    // so {1,3,5,7} gives 4.
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return s;
}

}  // namespace velloro::test
