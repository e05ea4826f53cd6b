#pragma once
// All periodic work of the program runs from one timer. A task is a handler, an id chosen by the
// handler, an interval in milliseconds and a number of runs (-1 without end). On each tick every due
// task is handed to its handler on the GUI thread; it counts as running until the handler calls
// finishTask, and due times that fall while it runs are skipped. Due times come from a monotonic clock.
// The timer sleeps until the earliest due time, so that an idle program is not woken while nothing is
// due.
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// A handler's tasks are taken off every scheduler when the handler is destroyed.
class TaskHandler {
public:
    // Called on the GUI thread when the task is due; do short work or post an event to yourself,
    // then call finishTask(id) when the work is done.
    virtual void onTask(int id) = 0;
    // Clears the running flag of this handler's task (id -1: of all its tasks).
    void finishTask(int id);

protected:
    TaskHandler() = default;
    TaskHandler(const TaskHandler&) = default;
    TaskHandler& operator=(const TaskHandler&) = default;
    ~TaskHandler();
};

class TaskScheduler : public wxTimer {
public:
    struct Task {
        int interval = 0;
        std::int64_t nextDue = 0;  // monotonic milliseconds
        int runsLeft = -1;
        TaskHandler* handler = nullptr;
        int id = -1;
        bool running = false;
        std::uint64_t serial = 0;  // identifies the entry while handlers run
        bool matches(const TaskHandler* h, int taskId) const { return handler == h && (taskId < 0 || id == taskId); }
    };

    // The program's one scheduler, created on first use and never destroyed.
    static TaskScheduler& instance();

    TaskScheduler();
    ~TaskScheduler() override;

    void addTask(int intervalMs, TaskHandler* handler, int id, int runs);
    void removeTask(TaskHandler* handler, int id);
    void changeInterval(int intervalMs, TaskHandler* handler, int id);
    bool hasTask(TaskHandler* handler, int id) const;
    void clearRunning(TaskHandler* handler, int id);

    // The timer's tick.
    void Notify() override;
    // One tick at the given monotonic time (Notify uses the clock).
    void tick(std::int64_t nowMs);
    // Arms the timer again for the earliest due time (after it was stopped from outside); it stays
    // stopped while there is no task.
    void rearm();

    static std::int64_t nowMs();
    // Milliseconds from now to the earliest due time of a task (at least 1); 0 while there is none.
    int delayToNextDue(std::int64_t nowMs) const;

protected:
    // The timer itself; tests replace these to run without an event loop. The real timer is armed
    // for one shot at the next due time (ms from now) and armed again after each tick.
    virtual void startTimer(int ms);
    virtual void stopTimer() { Stop(); }
    // The clock; tests replace it.
    virtual std::int64_t clock() const { return nowMs(); }

private:
    std::vector<Task> tasks_;
    mutable std::recursive_mutex listMutex_;
    std::recursive_mutex runMutex_;
    std::uint64_t nextSerial_ = 1;
};
