/*
 * Runs ExactLength's frame scan on a single worker thread, which the first request starts and
 * shutdown() ends. request() and run() meet under mutex_: a request leaves a path and a fresh
 * generation and stops any running scan. The worker takes both, scans with the lock released, and
 * posts the length tagged with the generation it took, so handOff_ drops a result from an outdated
 * request.
 */
#include "player/ExactLength.h"

#include "player/FrameScan.h"

#include <climits>

namespace lv::player {

ExactLength::ExactLength(std::function<void(int lengthMs)> receiver) : handOff_(std::move(receiver)) {}

ExactLength::~ExactLength()
{
    shutdown();
}

void ExactLength::request(const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (quit_)
            return;
        path_ = path;
        generation_ = handOff_.nextGeneration();
        pending_ = true;
        // This only stops a scan already running; the worker clears stopScan_ when it takes the
        // new path.
        stopScan_.store(true);  // the scan of an earlier request, if one runs
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
}

void ExactLength::cancel()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Moving the generation on makes handOff_ drop a length that has already been posted but not
    // yet delivered.
    handOff_.nextGeneration();
    pending_ = false;
    stopScan_.store(true);
}

void ExactLength::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        pending_ = false;
        stopScan_.store(true);
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ExactLength::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || pending_; });
        if (quit_)
            return;
        const std::string path = path_;
        const uint64_t generation = generation_;
        pending_ = false;
        scanning_ = true;
        // The flag is cleared under the lock, so a request made during the scan sets it again and
        // stops this scan.
        stopScan_.store(false);
        lock.unlock();
        ByteWindow bytes(path);
        const int64_t length = frameStreamLengthMs(bytes, &stopScan_);
        // Only a positive length that fits in an int is posted, and only when no later request
        // stopped the scan; a result of -1 for a file that is not a frame stream posts nothing.
        if (length > 0 && length <= INT_MAX && !stopScan_.load())
            handOff_.post(static_cast<int>(length), generation);
        lock.lock();
        scanning_ = false;
    }
}

}  // namespace lv::player
