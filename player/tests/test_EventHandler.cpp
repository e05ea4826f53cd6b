// The process-wide receiver of the back ends' reports.
#include <gtest/gtest.h>

#include <memory>

#include "player/Player.h"

namespace {

using lv::player::MediaEventHandler;
using lv::player::Player;

// Every method is empty: the test only needs an object that can be registered.
struct Handler : MediaEventHandler {
    void lengthChanged() override {}
    void timeChanged() override {}
    void endReached() override {}
    void stateChanged(int) override {}
    void setPriming(bool) override {}
    void mediaError() override {}
};

// Destroying a handler that is not the registered one leaves the registration alone; destroying
// the registered one resets it to null.
TEST(MediaEventHandler, DestroyedHandlerStopsBeingTheProcessWideOne)
{
    auto current = std::make_unique<Handler>();
    auto other = std::make_unique<Handler>();
    Player::setEventHandler(current.get());
    other.reset();  // not the current one: changes nothing
    EXPECT_EQ(Player::eventHandler(), current.get());
    current.reset();
    EXPECT_EQ(Player::eventHandler(), nullptr);
}

}  // namespace
