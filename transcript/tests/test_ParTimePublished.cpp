// The estimator tells a listener when a newer table is there (the main window then draws the waveform's
// paragraphs again): after the table is readable, once per table published, never after the listener
// was taken away.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/PreferenceKeys.h"
#include "testsupport/TestSupport.h"
#include "transcript/ParTimeManager.h"
#include "transcript/SpeakerRegistry.h"

namespace {

std::string text(int paragraphs)
{
    std::string t;
    for (int p = 0; p < paragraphs; ++p) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "#%02d:%02d:%02d-0#", p / 3600, p / 60 % 60, p % 60);
        t += std::string(stamp) + " one two three four\n";
    }
    return t;
}

class ParTimePublishedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs.setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
        SpeakerRegistry::instance().setNotify(false);
        SpeakerRegistry::instance().removeAllSpeakers();
        SpeakerRegistry::instance().setNotify(true);
        manager = ParTimeManager::create();
    }
    void TearDown() override { manager.reset(); }

    // Waits (bounded) until the listener has been called `count` times in all.
    bool waitForCalls(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(60), [&] { return calls >= count; });
    }

    velloro::test::ScopedStores stores{velloro::test::ScopedStores::PREFS};
    Preferences& prefs = stores.prefs();
    std::shared_ptr<ParTimeManager> manager;
    std::mutex mutex;
    std::condition_variable cv;
    int calls = 0;
    std::vector<size_t> seenSizes;  // the table's size as the listener read it, call by call
};

TEST_F(ParTimePublishedTest, TheListenerHearsOfEachNewTableWhenItCanBeRead)
{
    manager->setPublishedListener([this] {
        const size_t size = manager->paragraphs().size();
        std::lock_guard<std::mutex> lock(mutex);
        seenSizes.push_back(size);
        ++calls;
        cv.notify_all();
    });
    manager->update(text(5), 600000);
    ASSERT_TRUE(waitForCalls(1)) << "no call after the first table";
    manager->update(text(9), 600000);
    ASSERT_TRUE(waitForCalls(2)) << "no call after the second table";
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(seenSizes.size(), 2u);
    EXPECT_EQ(seenSizes[0], 5u);
    EXPECT_EQ(seenSizes[1], 9u);
}

TEST_F(ParTimePublishedTest, AListenerTakenAwayIsNeitherRunningNorCalledAgain)
{
    std::atomic<bool> inside{false};
    std::atomic<bool> afterRemoval{false};
    std::atomic<bool> removed{false};
    manager->setPublishedListener([&] {
        inside = true;
        if (removed)
            afterRemoval = true;
        // Long enough for the removal below to meet a listener at work now and then.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        inside = false;
        std::lock_guard<std::mutex> lock(mutex);
        ++calls;
        cv.notify_all();
    });
    const std::string a = text(50), b = text(51);
    for (int i = 0; i < 40; ++i)
        manager->update(i % 2 ? a : b, 600000);
    ASSERT_TRUE(waitForCalls(1));
    manager->setPublishedListener(nullptr);
    EXPECT_FALSE(inside) << "the listener still ran after it was taken away";
    removed = true;
    for (int i = 0; i < 20; ++i)
        manager->update(i % 2 ? a : b, 600000);
    ASSERT_TRUE(manager->waitUntilCurrent(60000));
    EXPECT_FALSE(afterRemoval) << "the listener was called after it was taken away";
    EXPECT_EQ(manager->paragraphs().size(), 50u);
}

}  // namespace
