#include "core/LiveSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item {
    int tag;
};

std::vector<int> walk(LiveSet<Item>& set)
{
    std::vector<int> seen;
    set.forEach([&](Item* item) { seen.push_back(item->tag); });
    return seen;
}

}  // namespace

TEST(LiveSetTest, WalkFollowsAddingOrderAndIgnoresDoubles)
{
    Item a{1}, b{2}, c{3};
    LiveSet<Item> set;
    set.add(&b);
    set.add(&a);
    set.add(&c);
    set.add(&b);
    EXPECT_EQ(walk(set), (std::vector<int>{2, 1, 3}));
    set.remove(&a);
    set.remove(&a);
    EXPECT_EQ(walk(set), (std::vector<int>{2, 3}));
    EXPECT_EQ(set.size(), 2u);
}

TEST(LiveSetTest, ChangesDuringWalkTakeEffectAtOnceForRemovalsAndNextWalkForAdditions)
{
    Item a{1}, b{2}, c{3}, d{4}, late{5};
    LiveSet<Item> set;
    for (Item* item : {&a, &b, &c, &d})
        set.add(item);
    std::vector<int> seen;
    set.forEach([&](Item* item) {
        seen.push_back(item->tag);
        if (item == &a) {
            set.remove(&a);     // itself: the walk goes on
            set.remove(&c);     // a later one: not visited
            set.remove(&d);     // removed and added again: a new registration, visited next time
            set.add(&d);
            set.add(&late);     // added during the walk: next time
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(walk(set), (std::vector<int>{2, 4, 5}));
}
