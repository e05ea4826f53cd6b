#include "core/GlobalEventCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A catcher that records its calls in a shared log and runs an optional action while it is called.
struct Probe : GlobalEventCatcher {
    std::string name;
    std::string* log;
    bool result = true;
    std::function<void()> action;
    Probe(const char* n, std::string* l) : name(n), log(l) {}
    bool onGlobalEvent(wxEvent&) override
    {
        *log += name;
        if (action)
            action();
        return result;
    }
};

class CatcherTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(GlobalEventCatcher::registrationCount(), 0); }
    bool dispatch(wxEventType type = wxEVT_LEFT_UP)
    {
        wxMouseEvent e(type);
        return GlobalEventCatcher::dispatchGlobal(e, nullptr);
    }
    std::string log;
};

}  // namespace

TEST_F(CatcherTest, OrderConsumptionAndFirstFlag)
{
    Probe a("A", &log), b("B", &log), c("C", &log);
    GlobalEventCatcher::connectGlobal(&a, wxEVT_LEFT_UP, false);
    GlobalEventCatcher::connectGlobal(&b, wxEVT_LEFT_UP, false);
    GlobalEventCatcher::connectGlobal(&c, wxEVT_LEFT_UP, true);
    GlobalEventCatcher::connectGlobal(&a, wxEVT_LEFT_UP, true);  // already there: stays, called once
    EXPECT_EQ(GlobalEventCatcher::registrationCount(), 3);
    EXPECT_TRUE(dispatch());
    EXPECT_EQ(log, "CAB");

    log.clear();
    a.result = false;  // consumes: B is not called
    EXPECT_FALSE(dispatch());
    EXPECT_EQ(log, "CA");

    log.clear();
    EXPECT_TRUE(dispatch(wxEVT_MOTION));  // no catchers of that type
    EXPECT_EQ(log, "");
}

// A catcher that removes itself while it is called neither stops the walk nor makes the next one
// miss the event; one removed before its turn is not called.
TEST_F(CatcherTest, RemovalDuringWalk)
{
    Probe a("A", &log), b("B", &log), c("C", &log), d("D", &log);
    for (Probe* p : {&a, &b, &c, &d})
        GlobalEventCatcher::connectGlobal(p, wxEVT_LEFT_UP, false);
    a.action = [&] { GlobalEventCatcher::disconnectGlobal(&a, wxEVT_LEFT_UP); };
    b.action = [&] { GlobalEventCatcher::disconnectAll(&c); };
    EXPECT_TRUE(dispatch());
    EXPECT_EQ(log, "ABD");
    log.clear();
    EXPECT_TRUE(dispatch());
    EXPECT_EQ(log, "BD");
    GlobalEventCatcher::disconnectAll(&b);
    GlobalEventCatcher::disconnectAll(&d);
}

TEST_F(CatcherTest, RegistrationDuringWalk)
{
    Probe a("A", &log), b("B", &log), front("F", &log), appended("X", &log);
    GlobalEventCatcher::connectGlobal(&a, wxEVT_LEFT_UP, false);
    GlobalEventCatcher::connectGlobal(&b, wxEVT_LEFT_UP, false);
    a.action = [&] {
        GlobalEventCatcher::connectGlobal(&front, wxEVT_LEFT_UP, true);
        GlobalEventCatcher::connectGlobal(&appended, wxEVT_LEFT_UP, false);
        a.action = nullptr;
    };
    EXPECT_TRUE(dispatch());
    EXPECT_EQ(log, "ABX");  // the front one waits for the next event, the appended one is called now
    log.clear();
    EXPECT_TRUE(dispatch());
    EXPECT_EQ(log, "FABX");
    for (Probe* p : {&a, &b, &front, &appended})
        GlobalEventCatcher::disconnectAll(p);
}

// A catcher that removes and adds itself again while it is called (at the end or at the front) is
// called once in that dispatch, and once in the next.
TEST_F(CatcherTest, ReRegistrationDuringItsOwnCallCallsItOnce)
{
    for (const bool first : {false, true}) {
        log.clear();
        Probe a("A", &log), b("B", &log);
        GlobalEventCatcher::connectGlobal(&a, wxEVT_LEFT_UP, false);
        GlobalEventCatcher::connectGlobal(&b, wxEVT_LEFT_UP, false);
        int calls = 0;
        a.action = [&] {
            if (++calls > 10)
                return;  // keeps a faulty walk from running forever
            GlobalEventCatcher::disconnectGlobal(&a, wxEVT_LEFT_UP);
            GlobalEventCatcher::connectGlobal(&a, wxEVT_LEFT_UP, first);
        };
        EXPECT_TRUE(dispatch());
        EXPECT_EQ(log, "AB") << "first=" << first;
        log.clear();
        EXPECT_TRUE(dispatch());
        EXPECT_EQ(log, first ? "AB" : "BA") << "first=" << first;
        GlobalEventCatcher::disconnectAll(&a);
        GlobalEventCatcher::disconnectAll(&b);
    }
}

TEST_F(CatcherTest, NestedDispatchAndDestruction)
{
    Probe outer("O", &log), last("L", &log);
    GlobalEventCatcher::connectGlobal(&outer, wxEVT_LEFT_UP, false);
    GlobalEventCatcher::connectGlobal(&last, wxEVT_LEFT_UP, false);
    {
        Probe inner("I", &log);
        GlobalEventCatcher::connectGlobal(&inner, wxEVT_KEY_DOWN, false);
        outer.action = [&] {
            outer.action = nullptr;
            wxKeyEvent k(wxEVT_KEY_DOWN);
            GlobalEventCatcher::dispatchGlobal(k, nullptr);  // a nested walk, as a modal loop makes
        };
        EXPECT_TRUE(dispatch());
        EXPECT_EQ(log, "OIL");
    }
    log.clear();
    wxKeyEvent k(wxEVT_KEY_DOWN);
    EXPECT_TRUE(GlobalEventCatcher::dispatchGlobal(k, nullptr));  // the destroyed catcher is gone
    EXPECT_EQ(log, "");
    GlobalEventCatcher::disconnectAll(&outer);
    GlobalEventCatcher::disconnectAll(&last);
}
