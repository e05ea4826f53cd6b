#pragma once
// Shared pieces of the speaker tests: a clean registry per test and an observer that records events.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/Preferences.h"
#include "core/Stores.h"
#include "testsupport/TestSupport.h"
#include "transcript/SpeakerRegistry.h"

namespace velloro::test {

struct EventRecorder : SpeakerObserver {
    std::vector<std::pair<int, Speaker*>> events;
    void speakerChanged(int event, Speaker* speaker) override { events.emplace_back(event, speaker); }
    std::vector<int> codes() const
    {
        std::vector<int> out;
        for (const auto& e : events)
            out.push_back(e.first);
        return out;
    }
};

// Empties the registry (silently) before and after each test and gives it its own stores.
class SpeakerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clear();
    }
    void TearDown() override
    {
        clear();
    }
    static void clear()
    {
        SpeakerRegistry& r = SpeakerRegistry::instance();
        r.setNotify(false);
        r.removeAllSpeakers();
        r.setNotify(true);
    }
    SpeakerRegistry& reg() { return SpeakerRegistry::instance(); }

    ScopedStores stores;
    Preferences& prefs = stores.prefs();
    Preferences& hotkeys = stores.hotkeys();
    Preferences& translations = stores.translations();
};

}  // namespace velloro::test
