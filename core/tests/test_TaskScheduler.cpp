#include "core/TaskScheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A scheduler with a hand-driven clock and no real timer.
class TestScheduler : public TaskScheduler {
public:
    std::int64_t now = 1000000;
    std::vector<int> starts;
    int stops = 0;

protected:
    void startTimer(int ms) override { starts.push_back(ms); }
    void stopTimer() override { ++stops; }
    std::int64_t clock() const override { return now; }
};

struct CountingHandler : TaskHandler {
    TaskScheduler* scheduler;
    std::vector<int> runs;
    bool finishAtOnce = true;
    explicit CountingHandler(TaskScheduler* s) : scheduler(s) {}
    void onTask(int id) override
    {
        runs.push_back(id);
        if (finishAtOnce)
            scheduler->clearRunning(this, id);
    }
};

}  // namespace

// Every change of the tasks arms the timer for the earliest due time; with no task it stays stopped.
TEST(TaskSchedulerTest, TimerIsArmedForTheEarliestDueTime)
{
    TestScheduler s;
    CountingHandler h(&s);
    s.addTask(1000, &h, 1, -1);
    EXPECT_EQ(s.starts, std::vector<int>{1000});
    s.now += 400;
    s.addTask(2500, &h, 2, -1);
    EXPECT_EQ(s.starts.back(), 600);  // the first task is still due first
    s.addTask(0, &h, 3, -1);  // ignored
    s.changeInterval(-5, &h, 1);  // ignored
    EXPECT_EQ(s.starts.size(), 2u);
    s.changeInterval(300, &h, 2);
    EXPECT_EQ(s.starts.back(), 300);
    s.now += 100;
    s.rearm();  // after the timer was stopped from outside
    EXPECT_EQ(s.starts.back(), 200);
    const int stops = s.stops;
    s.removeTask(&h, -1);
    EXPECT_EQ(s.stops, stops + 1);
    EXPECT_EQ(s.starts.size(), 4u);
    s.rearm();
    EXPECT_EQ(s.starts.size(), 4u);
    s.addTask(700, &h, 1, -1);
    EXPECT_EQ(s.starts.back(), 700);
}

TEST(TaskSchedulerTest, DueTasksRunAndRunningOnesAreSkipped)
{
    TestScheduler s;
    CountingHandler h(&s);
    h.finishAtOnce = false;
    s.addTask(1000, &h, 7, -1);
    s.tick(s.now + 999);
    EXPECT_TRUE(h.runs.empty());
    s.tick(s.now + 1000);
    EXPECT_EQ(h.runs, std::vector<int>{7});
    s.tick(s.now + 2000);  // still running: this due time is lost
    EXPECT_EQ(h.runs.size(), 1u);
    s.clearRunning(&h, -1);
    s.tick(s.now + 2500);  // next due is a full interval after the skipped tick
    EXPECT_EQ(h.runs.size(), 1u);
    s.tick(s.now + 3000);
    EXPECT_EQ(h.runs.size(), 2u);
    EXPECT_TRUE(s.hasTask(&h, -1));
    EXPECT_FALSE(s.hasTask(&h, 8));
}

TEST(TaskSchedulerTest, LimitedRunsRemoveAllTasksOfTheHandler)
{
    TestScheduler s;
    CountingHandler once(&s), other(&s);
    s.addTask(100, &once, 1, 1);
    s.addTask(5000, &once, 2, -1);
    s.addTask(100, &other, 1, 0);  // zero runs: gone after the first tick, due or not
    s.tick(s.now + 100);
    EXPECT_EQ(once.runs, std::vector<int>{1});
    EXPECT_FALSE(s.hasTask(&once, -1));
    EXPECT_FALSE(s.hasTask(&other, -1));
}

// A handler may change the task list from inside onTask; a task removed by an earlier handler of the
// same tick is not called.
TEST(TaskSchedulerTest, HandlersMayChangeTasksDuringTick)
{
    TestScheduler s;
    CountingHandler victim(&s);
    struct Remover : TaskHandler {
        TaskScheduler* s; TaskHandler* victim; int calls = 0;
        void onTask(int id) override
        {
            ++calls;
            s->removeTask(victim, -1);
            s->addTask(50, this, 9, -1);
            s->clearRunning(this, id);
        }
    } remover;
    remover.s = &s;
    remover.victim = &victim;
    s.addTask(100, &remover, 1, -1);
    s.addTask(100, &victim, 1, -1);
    s.tick(s.now + 100);
    EXPECT_EQ(remover.calls, 1);
    EXPECT_TRUE(victim.runs.empty());
    EXPECT_TRUE(s.hasTask(&remover, 9));
    EXPECT_EQ(s.delayToNextDue(s.now), 50);
}

TEST(TaskSchedulerTest, DestroyedHandlerLeavesEveryScheduler)
{
    TestScheduler first;
    TestScheduler second;
    CountingHandler stays(&first);
    first.addTask(300, &stays, 1, -1);
    const TaskHandler* address = nullptr;
    {
        CountingHandler gone(&first);
        address = &gone;
        first.addTask(100, &gone, 1, -1);
        first.addTask(200, &gone, 2, -1);
        second.addTask(100, &gone, 1, -1);
        EXPECT_EQ(first.delayToNextDue(first.now), 100);
    }
    EXPECT_FALSE(first.hasTask(const_cast<TaskHandler*>(address), -1));
    EXPECT_FALSE(second.hasTask(const_cast<TaskHandler*>(address), -1));
    EXPECT_EQ(first.delayToNextDue(first.now), 300);
    EXPECT_EQ(second.delayToNextDue(second.now), 0);
    first.now += 300;
    first.tick(first.now);
    EXPECT_EQ(stays.runs, (std::vector<int>{1}));
}

TEST(TaskSchedulerTest, MonotonicClockAndSingleton)
{
    const std::int64_t a = TaskScheduler::nowMs();
    const std::int64_t b = TaskScheduler::nowMs();
    EXPECT_LE(a, b);
    EXPECT_EQ(&TaskScheduler::instance(), &TaskScheduler::instance());
}

// The timer sleeps until the earliest due time, not for the shared period: with tasks of 1 s and 2.5 s
// nothing is due at the 500 ms ticks in between.
TEST(TaskSchedulerTest, TimerSleepsUntilTheEarliestDueTime)
{
    TestScheduler s;
    CountingHandler h(&s);
    EXPECT_EQ(s.delayToNextDue(s.now), 0);
    s.addTask(1000, &h, 1, -1);
    s.addTask(2500, &h, 2, -1);
    const struct {
        std::int64_t after;
        int delay;
    } steps[] = {{0, 1000}, {999, 1}, {1000, 1000}, {2000, 500}, {2500, 500}, {3000, 1000}, {4000, 1000}, {4990, 10}};
    for (const auto& step : steps) {
        s.tick(s.now + step.after);  // due tasks run and get their next due times
        EXPECT_EQ(s.delayToNextDue(s.now + step.after), step.delay) << "at +" << step.after;
    }
    EXPECT_EQ(h.runs, (std::vector<int>{1, 1, 2, 1, 1}));
    EXPECT_EQ(s.delayToNextDue(s.now + 99999), 1);  // late: at once
    s.removeTask(&h, -1);
    EXPECT_EQ(s.delayToNextDue(s.now), 0);
}
