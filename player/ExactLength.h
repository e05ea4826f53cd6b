#pragma once
// The exact length of a recording that is a bare stream of audio frames (MP3, AMR; see
// player/FrameScan.h), found on a worker thread of its own while the engine opens the recording: the
// engines estimate the length of such a recording from the bitrate of its first frames (seconds off
// for AMR with pauses or an MP3 of variable bitrate, minutes for a 2-hour MP3) and change the estimate
// while it plays. The back ends show this length instead once it is known.
//
// Threads: request(), cancel() and shutdown() run on the GUI thread, and so does the receiver. There
// is one worker; a request stops the scan of the one before, and the result of a request reaches the
// receiver only while no later request or cancel() has been made (a stale length is dropped on the GUI
// thread). shutdown() (also run by the destructor) stops the worker and joins it.
#include "core/GuiHandOff.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace lv::player {

class ExactLength {
public:
    // receiver: GUI thread, with the length in ms of the file of the last request.
    explicit ExactLength(std::function<void(int lengthMs)> receiver);
    ~ExactLength();
    ExactLength(const ExactLength&) = delete;
    ExactLength& operator=(const ExactLength&) = delete;

    // Finds the length of the file (UTF-8 path); nothing is received when it is no bare frame stream.
    void request(const std::string& path);
    // No length of a request made so far will be received.
    void cancel();
    void shutdown();

    // No request waits and no scan runs: whatever a scan found has been handed to the GUI thread (tests).
    bool idle()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return !pending_ && !scanning_;
    }

private:
    void run();

    GuiHandOff<int> handOff_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string path_;
    uint64_t generation_ = 0;
    bool pending_ = false;
    bool quit_ = false;
    std::atomic<bool> stopScan_{false};
    bool scanning_ = false;
    std::thread thread_;
};

}  // namespace lv::player
