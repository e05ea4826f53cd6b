// Values handed from worker threads to the GUI thread: in order, and only of the current generation.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <wx/app.h>

#include "core/GuiHandOff.h"

namespace {

// Serves the queued hand-overs, as the GUI thread's event loop does.
void serve()
{
    // Runs the queued handlers on this thread, so values reach the receiver only here, after every
    // post.
    wxTheApp->ProcessPendingEvents();
}

TEST(GuiHandOff, DeliversOnlyValuesOfTheCurrentGeneration)
{
    // Each step posts a value from a worker thread with a generation (-1: the current one), or starts a
    // new generation ("next"); the GUI thread serves the queue only at the end.
    struct Step {
        // True starts a new generation, and the step's other fields are then unused.
        bool next;
        int value;
        // -1 posts without a stamp, which means the current generation.
        int generation;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> delivered;
    } cases[] = {
        {"in the order posted", {{false, 1, -1}, {false, 2, -1}, {false, 3, -1}}, {1, 2, 3}},
        {"queued before a new generation", {{false, 1, -1}, {true, 0, 0}, {false, 2, -1}}, {2}},
        {"stamped with a generation long gone", {{true, 0, 0}, {true, 0, 0}, {false, 1, 1}, {false, 2, 2}}, {2}},
        {"stamped ahead of the current one", {{false, 1, 5}, {false, 2, 0}}, {2}},
        {"nothing current left", {{false, 1, -1}, {true, 0, 0}}, {}},
    };
    for (const auto& c : cases) {
        std::vector<int> got;
        // Each case gets a fresh hand-off, so its counters start at zero.
        GuiHandOff<int> handOff([&](const int& v) { got.push_back(v); });
        size_t posted = 0;
        for (const auto& step : c.steps) {
            if (step.next) {
                handOff.nextGeneration();
                continue;
            }
            ++posted;
            // Each post comes from its own thread, joined before the next step, which keeps the
            // posting order fixed.
            std::thread worker([&] {
                if (step.generation < 0)
                    handOff.post(step.value);
                else
                    handOff.post(step.value, static_cast<uint64_t>(step.generation));
            });
            worker.join();
        }
        // Serving only once at the end puts the keep-or-drop decision at delivery time: in the
        // second case, 1 was posted as current but is dropped because a new generation began
        // before serving.
        serve();
        EXPECT_EQ(got, c.delivered) << c.name;
        EXPECT_EQ(handOff.delivered(), c.delivered.size()) << c.name;
        // Each posted value is either delivered or dropped: the second case posts 2, delivers 1
        // and drops 1.
        EXPECT_EQ(handOff.dropped(), posted - c.delivered.size()) << c.name;
    }
}

TEST(GuiHandOff, ManyWorkersLoseNothingOfTheCurrentGeneration)
{
    constexpr int kWorkers = 4;
    constexpr int kEach = 500;
    std::vector<std::vector<int>> got(kWorkers);
    GuiHandOff<std::pair<int, int>> handOff([&](const std::pair<int, int>& v) { got[v.first].push_back(v.second); });
    // The generation that nextGeneration returns stamps every worker's posts, so none of them is
    // stale.
    const uint64_t job = handOff.nextGeneration();
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i)
                handOff.post({w, i}, job);
        });
    for (auto& worker : workers)
        worker.join();
    serve();
    // Order is checked per worker only, since the interleaving of the workers is free.
    for (int w = 0; w < kWorkers; ++w) {
        ASSERT_EQ(got[w].size(), static_cast<size_t>(kEach)) << "worker " << w;
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(got[w][i], i) << "worker " << w << " out of order";
    }
}

TEST(GuiHandOff, ReceiverMayStartANewGenerationAndDropTheRest)
{
    std::vector<int> got;
    // The receiver reaches the hand-off through self, which is set once the hand-off exists.
    GuiHandOff<int>* self = nullptr;
    GuiHandOff<int> handOff([&](const int& v) {
        got.push_back(v);
        // A new generation started inside the receiver drops the 3 and 4 already queued, leaving
        // got {1, 2} and dropped 2.
        if (v == 2)
            self->nextGeneration();
    });
    self = &handOff;
    for (int v : {1, 2, 3, 4})
        handOff.post(v);
    serve();
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    EXPECT_EQ(handOff.dropped(), 2u);
}

}  // namespace
