/*
 * Pins what happens when the subscriber list changes while a notification is being raised: a
 * removed subscriber is skipped, an added one waits for the next raise, and a nested raise
 * completes before the outer one goes on. Calls are recorded in a vector, so their order is
 * checked too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Notification.h"

using namespace Vintrel;

TEST(Notification, CallsSubscribersInOrderWithTheArgument) {
    Notification<int> n;
    std::vector<int> seen;
    n.Raise(1);  // no subscribers: nothing happens
    n.Subscribe([&](int v) { seen.push_back(v * 10 + 1); });
    const SubscriptionId second = n.Subscribe([&](int v) { seen.push_back(v * 10 + 2); });
    n.Raise(4);
    EXPECT_EQ(seen, (std::vector<int>{41, 42}));
    EXPECT_TRUE(n.Unsubscribe(second));
    EXPECT_FALSE(n.Unsubscribe(second));
    n.Raise(5);
    EXPECT_EQ(seen, (std::vector<int>{41, 42, 51}));
}

TEST(Notification, ChangesDuringARaiseAreDefined) {
    Notification<> n;
    std::vector<char> seen;
    // Captured by reference, because the first subscriber is added before this id is known and
    // reads it only when raised.
    SubscriptionId b = 0;
    n.Subscribe([&] {
        seen.push_back('a');
        n.Unsubscribe(b);                           // b is not called in this raise
        n.Subscribe([&] { seen.push_back('c'); });  // first called by the next raise
    });
    b = n.Subscribe([&] { seen.push_back('b'); });
    n.Raise();
    EXPECT_EQ(seen, (std::vector<char>{'a'}));
    seen.clear();
    n.Raise();
    EXPECT_EQ(seen, (std::vector<char>{'a', 'c'}));
    // The first subscriber plus one 'c' from each of the two raises; the second 'c' has not been
    // called yet.
    EXPECT_EQ(n.SubscriberCount(), 3u);
}

TEST(Notification, SubscriberMayUnsubscribeItselfAndRaiseAgain) {
    Notification<int> n;
    std::vector<int> seen;
    SubscriptionId self = 0;
    self = n.Subscribe([&](int v) {
        seen.push_back(v);
        n.Unsubscribe(self);
        if (v < 3)
            n.Raise(v + 1);  // nested raise: this subscriber is already gone
    });
    n.Subscribe([&](int v) { seen.push_back(100 + v); });
    n.Raise(1);
    // The nested raise of 2 reaches only the second subscriber, giving 102, before the outer raise
    // delivers 101.
    EXPECT_EQ(seen, (std::vector<int>{1, 102, 101}));
}
