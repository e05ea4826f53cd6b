#pragma once
// One thread for the slow calls of the decoding engines: opening a recording, stopping a decoder and
// releasing an engine all wait for the engine's own threads (tens of ms), so the GUI thread hands them
// over and goes on. Jobs run one at a time, in the order they were given: a stop given before a start
// has ended the earlier decoder before the next one begins. The thread sleeps while there is nothing to
// do; it finishes every job given and is joined when the process ends.
#include <functional>

namespace lv::player::waveform {

class EngineThread {
public:
    // Any thread: queues a job.
    static void post(std::function<void()> job);
    // Waits until every job queued so far has run (tests, benchmarks, the end of the program).
    static void drain();
};

}  // namespace lv::player::waveform
