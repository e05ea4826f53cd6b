/*
 * Runs posted jobs one at a time, in the order they were posted, on a single background thread
 * that the first post starts. The shared mutex guards the queue and two counters: post increments
 * queued_ and loop increments done_ after each job. drain waits until done_ reaches the queued_
 * value taken at the call. At process exit the static worker sets quit_, but loop returns only
 * once the queue is empty, so the join waits for every pending job.
 */
#include "player/waveform/EngineThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace lv::player::waveform {

namespace {

class Worker {
public:
    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void post(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
            ++queued_;
            // Started under the lock on the first post, so only one thread is ever created.
            if (!thread_.joinable())
                thread_ = std::thread([this] { loop(); });
        }
        wake_.notify_all();
    }

    void drain()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The count is taken once, so jobs posted while drain waits do not make it wait longer.
        const unsigned long target = queued_;
        idle_.wait(lock, [&] { return done_ >= target; });
    }

    unsigned long completed()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;  // quit, with nothing left to do
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            // The lock is released while the job runs, so post and drain from other threads are
            // not held up by it.
            lock.unlock();
            job();
            job = nullptr;  // what the job held is released here, off the GUI thread
            lock.lock();
            ++done_;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    std::thread thread_;
    unsigned long queued_ = 0;
    unsigned long done_ = 0;
    bool quit_ = false;
};

Worker& worker()
{
    // Built on first use and destroyed at process exit, when its destructor runs the remaining
    // jobs and joins the thread.
    static Worker instance;
    return instance;
}

}  // namespace

void EngineThread::post(std::function<void()> job)
{
    worker().post(std::move(job));
}

void EngineThread::drain()
{
    worker().drain();
}

}  // namespace lv::player::waveform
