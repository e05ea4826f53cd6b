/*
 * Tests the modal window stack, which stores addresses of wxWindow* slots and reads the window
 * through the top slot on each query. Popping removes every entry of a slot wherever it sits.
 * ModalSlotGuard pushes an empty slot for its lifetime and pops it, also when an exception
 * unwinds.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "widgets/dialogs/ModalWindowStack.h"

namespace {

TEST(ModalWindowStackTest, PushPopAndTop)
{
    ASSERT_FALSE(hasModalWindow());
    wxWindow* a = reinterpret_cast<wxWindow*>(0x10);
    wxWindow* b = reinterpret_cast<wxWindow*>(0x20);
    pushModalWindow(&a);
    pushModalWindow(&b);
    EXPECT_TRUE(hasModalWindow());
    EXPECT_EQ(topModalWindow(), b);
    // Popping a slot that is not on top removes it from the middle; the top stays.
    popModalWindow(&a);
    EXPECT_EQ(modalWindowCount(), 1);
    EXPECT_EQ(topModalWindow(), b);
    // The window is read through the slot when needed.
    b = a;
    EXPECT_EQ(topModalWindow(), a);
    popModalWindow(&b);
    EXPECT_FALSE(hasModalWindow());
    EXPECT_EQ(topModalWindow(), nullptr);
}

TEST(ModalWindowStackTest, SlotPushedTwiceIsRemovedByOnePopAndUnknownSlotIsIgnored)
{
    wxWindow* a = nullptr;
    wxWindow* other = nullptr;
    pushModalWindow(&a);
    pushModalWindow(&a);
    EXPECT_EQ(modalWindowCount(), 2);
    popModalWindow(&other);
    EXPECT_EQ(modalWindowCount(), 2);
    // One pop removes both entries of the slot pushed twice, while popping a slot that was never
    // pushed changed nothing.
    popModalWindow(&a);
    EXPECT_EQ(modalWindowCount(), 0);
}

TEST(ModalWindowStackTest, EmptySlotHasNoTopWindowAndConfinesNothing)
{
    ModalSlotGuard guard;
    EXPECT_TRUE(hasModalWindow());
    EXPECT_EQ(topModalWindow(), nullptr);
    // With a null top window, no window counts as outside.
    EXPECT_FALSE(isOutsideModalWindow(nullptr, reinterpret_cast<wxWindow*>(0x10)));
}

TEST(ModalWindowStackTest, GuardPopsOnException)
{
    try {
        ModalSlotGuard guard;
        EXPECT_TRUE(hasModalWindow());
        throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(hasModalWindow());
}

}  // namespace
