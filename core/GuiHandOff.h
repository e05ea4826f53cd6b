#pragma once
// Hands values from worker threads to the GUI thread, numbered by generation, so that the GUI thread
// never acts on a value of work it has since replaced (an earlier load, scan or request).
//
//   GuiHandOff<Peaks> peaks([this](const Peaks& p) { show(p); });  // GUI thread
//   const uint64_t job = peaks.nextGeneration();                     // new work: what came before is stale
//   ... on the worker: peaks.post(result, job);
//   ... later, on the GUI thread: show(result) runs, unless nextGeneration() was called in between.
//
// post() may be called from any thread; the receiver runs on the GUI thread, from the event loop, one
// value at a time and in the order they were posted. A value whose generation is not the current one
// when its turn comes is dropped without reaching the receiver. The receiver may call any member.
// The owner stops its workers (joins them) before it destroys the hand-off; values still queued then
// are discarded. It is an event handler, so the owner may also bind its timers to it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include <wx/event.h>

template <typename T>
class GuiHandOff : public wxEvtHandler {
public:
    using Receiver = std::function<void(const T&)>;

    explicit GuiHandOff(Receiver receiver) : receiver_(std::move(receiver)) {}
    GuiHandOff(const GuiHandOff&) = delete;
    GuiHandOff& operator=(const GuiHandOff&) = delete;

    // The current generation; any thread. Starts at 0.
    uint64_t generation() const { return generation_.load(); }
    // Starts a new generation and returns it: values posted with an earlier one are dropped from now
    // on, also those already queued. Any thread (usually the GUI thread, when it starts new work).
    uint64_t nextGeneration() { return generation_.fetch_add(1) + 1; }

    // Queues the value for the GUI thread; any thread. The value is copied.
    void post(const T& value, uint64_t generation)
    {
        CallAfter([this, value, generation] { deliver(value, generation); });
    }
    // Queues the value with the current generation.
    void post(const T& value) { post(value, generation()); }

    // Values handed to the receiver so far, and values dropped as stale.
    uint64_t delivered() const { return delivered_.load(std::memory_order_relaxed); }
    uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    void deliver(const T& value, uint64_t generation)
    {
        if (generation != generation_.load()) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        delivered_.fetch_add(1, std::memory_order_relaxed);
        if (receiver_)
            receiver_(value);
    }

    Receiver receiver_;
    std::atomic<uint64_t> generation_{0};
    std::atomic<uint64_t> delivered_{0};
    std::atomic<uint64_t> dropped_{0};
};
