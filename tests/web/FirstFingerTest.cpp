#include <gtest/gtest.h>

#include "web/FirstFinger.h"

using Vintrel::Web::FirstFinger;
using Vintrel::Web::PointerChange;
using Vintrel::Web::TouchPhase;
using Kind = PointerChange::Kind;

TEST(FirstFinger, OneFingerPressesMovesAndReleasesWhereItIs) {
    FirstFinger f;
    EXPECT_EQ(f.Touch(TouchPhase::Start, 7, 10, 20), (PointerChange{Kind::Press, 10, 20}));
    EXPECT_TRUE(f.isDown());
    EXPECT_EQ(f.Touch(TouchPhase::Move, 7, 30, 20), (PointerChange{Kind::Move, 30, 20}));
    EXPECT_EQ(f.Touch(TouchPhase::End, 7, 35, 21), (PointerChange{Kind::Release, 35, 21}));
    EXPECT_FALSE(f.isDown());
}

TEST(FirstFinger, OtherFingersAreIgnoredUntilEveryFingerIsUp) {
    FirstFinger f;
    ASSERT_TRUE(f.Touch(TouchPhase::Start, 1, 0, 0));
    EXPECT_FALSE(f.Touch(TouchPhase::Start, 2, 50, 50));  // a second finger lands
    EXPECT_FALSE(f.Touch(TouchPhase::Move, 2, 60, 50));
    // The first lifts: the second, still down, does not take over the steering.
    EXPECT_EQ(f.Touch(TouchPhase::End, 1, 5, 0), (PointerChange{Kind::Release, 5, 0}));
    EXPECT_FALSE(f.Touch(TouchPhase::Move, 2, 70, 50));
    EXPECT_FALSE(f.Touch(TouchPhase::Start, 3, 0, 0));  // nor does a third while it stays
    EXPECT_FALSE(f.Touch(TouchPhase::End, 3, 0, 0));
    EXPECT_FALSE(f.Touch(TouchPhase::Cancel, 2, 70, 50));
    // All up: the next finger is the first again.
    EXPECT_EQ(f.Touch(TouchPhase::Start, 4, 1, 2), (PointerChange{Kind::Press, 1, 2}));
}

TEST(FirstFinger, ACancelledTouchLetsGoAndStrayEndsChangeNothing) {
    FirstFinger f;
    EXPECT_FALSE(f.Touch(TouchPhase::End, 9, 0, 0));  // an end with no start (the page loaded late)
    EXPECT_FALSE(f.Touch(TouchPhase::Move, 9, 0, 0));
    ASSERT_TRUE(f.Touch(TouchPhase::Start, 1, 3, 4));
    EXPECT_EQ(f.Touch(TouchPhase::Cancel, 1, 3, 4), (PointerChange{Kind::Release, 3, 4}));
    EXPECT_EQ(f.Touch(TouchPhase::Start, 2, 0, 0), (PointerChange{Kind::Press, 0, 0}));
}
