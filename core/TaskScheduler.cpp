#include "core/TaskScheduler.h"

#include "core/LiveSet.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>

namespace {
// Every scheduler alive, so that a handler can take its tasks off all of them when it is destroyed.
LiveSet<TaskScheduler>& liveSchedulers()
{
    static auto* schedulers = new LiveSet<TaskScheduler>;  // outlives every static scheduler and handler
    return *schedulers;
}
}  // namespace

void TaskHandler::finishTask(int id)
{
    TaskScheduler::instance().clearRunning(this, id);
}

TaskHandler::~TaskHandler()
{
    liveSchedulers().forEach([this](TaskScheduler* scheduler) { scheduler->removeTask(this, -1); });
}

TaskScheduler& TaskScheduler::instance()
{
    static TaskScheduler* scheduler = new TaskScheduler;
    return *scheduler;
}

TaskScheduler::TaskScheduler()
{
    SetOwner(this);
    liveSchedulers().add(this);
}

TaskScheduler::~TaskScheduler()
{
    liveSchedulers().remove(this);
}

std::int64_t TaskScheduler::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TaskScheduler::rearm()
{
    std::lock_guard<std::recursive_mutex> list(listMutex_);
    stopTimer();
    const int delay = delayToNextDue(clock());
    if (delay > 0)
        startTimer(delay);
}

void TaskScheduler::addTask(int intervalMs, TaskHandler* handler, int id, int runs)
{
    if (intervalMs <= 0)
        return;
    std::lock_guard<std::recursive_mutex> list(listMutex_);
    std::lock_guard<std::recursive_mutex> run(runMutex_);
    Task t;
    t.interval = intervalMs;
    t.nextDue = clock() + intervalMs;
    t.runsLeft = runs;
    t.handler = handler;
    t.id = id;
    t.serial = nextSerial_++;
    tasks_.push_back(t);
    rearm();
}

void TaskScheduler::removeTask(TaskHandler* handler, int id)
{
    std::lock_guard<std::recursive_mutex> list(listMutex_);
    std::lock_guard<std::recursive_mutex> run(runMutex_);
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [&](const Task& t) { return t.matches(handler, id); }),
                 tasks_.end());
    rearm();
}

void TaskScheduler::changeInterval(int intervalMs, TaskHandler* handler, int id)
{
    if (intervalMs <= 0)
        return;
    std::lock_guard<std::recursive_mutex> list(listMutex_);
    const std::int64_t now = clock();
    for (Task& t : tasks_) {
        if (t.matches(handler, id)) {
            t.interval = intervalMs;
            t.nextDue = now + intervalMs;
        }
    }
    rearm();
}

bool TaskScheduler::hasTask(TaskHandler* handler, int id) const
{
    std::lock_guard<std::recursive_mutex> list(listMutex_);
    return std::any_of(tasks_.begin(), tasks_.end(), [&](const Task& t) { return t.matches(handler, id); });
}

void TaskScheduler::clearRunning(TaskHandler* handler, int id)
{
    std::lock_guard<std::recursive_mutex> run(runMutex_);
    for (Task& t : tasks_)
        if (t.matches(handler, id))
            t.running = false;
}

int TaskScheduler::delayToNextDue(std::int64_t now) const
{
    std::lock_guard<std::recursive_mutex> list(listMutex_);
    if (tasks_.empty())
        return 0;
    std::int64_t next = tasks_.front().nextDue;
    for (const Task& t : tasks_)
        next = std::min(next, t.nextDue);
    return static_cast<int>(std::clamp<std::int64_t>(next - now, 1, std::numeric_limits<int>::max()));
}

void TaskScheduler::startTimer(int ms) { StartOnce(ms); }

void TaskScheduler::Notify()
{
    tick(clock());
    // Armed again for the next due time (a handler that changed the tasks may have armed it already:
    // arming again only computes the same delay).
    rearm();
}

void TaskScheduler::tick(std::int64_t now)
{
    // Pick the due tasks under the lock, then call their handlers without holding it, so that a
    // handler may add, remove or change tasks; a task removed by an earlier handler of this tick is
    // not called.
    struct Due {
        std::uint64_t serial;
        TaskHandler* handler;
        int id;
    };
    std::vector<Due> due;
    {
        std::lock_guard<std::recursive_mutex> list(listMutex_);
        std::lock_guard<std::recursive_mutex> run(runMutex_);
        for (Task& t : tasks_) {
            if (now < t.nextDue)
                continue;
            t.nextDue = now + t.interval;  // from this tick: late ticks do not catch up
            if (t.running)
                continue;
            t.running = true;
            if (t.runsLeft > 0)
                --t.runsLeft;
            due.push_back({t.serial, t.handler, t.id});
        }
    }
    for (const Due& d : due) {
        bool present;
        {
            std::lock_guard<std::recursive_mutex> list(listMutex_);
            present = std::any_of(tasks_.begin(), tasks_.end(), [&](const Task& t) { return t.serial == d.serial; });
        }
        if (present)
            d.handler->onTask(d.id);
    }
    // Tasks whose runs are used up take every task of their handler with them.
    std::vector<TaskHandler*> finished;
    {
        std::lock_guard<std::recursive_mutex> list(listMutex_);
        for (auto it = tasks_.rbegin(); it != tasks_.rend(); ++it)
            if (it->runsLeft == 0 && std::find(finished.begin(), finished.end(), it->handler) == finished.end())
                finished.push_back(it->handler);
    }
    for (TaskHandler* h : finished)
        removeTask(h, -1);
}
