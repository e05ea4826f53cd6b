#pragma once
// How a program's window answers while it works, measured from outside as a window manager does: the
// window is pinged (_NET_WM_PING, which the toolkit answers from its main loop) every few milliseconds,
// and each answer's delay is the time the program's GUI thread could not serve input. For benchmarks.
#include <string>
#include <vector>

struct _XDisplay;

namespace velloro::test {

// The window itself, or (under a window manager, whose frame is what the root sees mapped) the child of
// it whose title holds `title`; 0 when neither does.
unsigned long windowWithTitle(_XDisplay* display, unsigned long window, const std::string& title);
// Pings the window (_NET_WM_PING) with the number, which comes back in the answer to the root window.
void sendWmPing(_XDisplay* display, unsigned long window, long number);

struct Responsiveness {
    double mappedMs = -1;        // from the start of the watch to the mapping of the window; -1: never
    double steadyMs = -1;        // from the start of the watch until every later answer came in time
    double longestStallMs = -1;  // the longest wait for an answer after the window was mapped
    double firstAnswerMs = -1;   // from the start of the watch to the first answer
    double longestAfterFirstMs = -1;  // the longest wait for an answer to a ping sent after the first answer
    int pings = 0;               // pings sent after the mapping
    int late = 0;                // answers later than the steadiness bound
};

// Watches for the first top-level window whose title holds `title` to be mapped on the display (the
// caller starts the program right after this object is made), then pings it every `periodMs` for
// `watchMs` after the mapping. `steadyBoundMs`: an answer later than this is a stall for `steadyMs`.
class ResponsivenessWatch {
public:
    explicit ResponsivenessWatch(const std::string& title, int periodMs = 20, double steadyBoundMs = 50);
    ~ResponsivenessWatch();
    ResponsivenessWatch(const ResponsivenessWatch&) = delete;
    ResponsivenessWatch& operator=(const ResponsivenessWatch&) = delete;

    // Runs the watch; false when there is no display. `mapBoundMs`: how long to wait for the window.
    bool run(double watchMs, double mapBoundMs, Responsiveness& result);

private:
    struct Impl;
    Impl* impl_;
};

// Median, minimum and maximum of a set of figures (for a benchmark's counters).
struct Spread {
    double median = 0, min = 0, max = 0;
};
Spread spreadOf(std::vector<double> values);

}  // namespace velloro::test
