// The swipe hint: the element sways from side to side about where it was placed, over its
// period, and stands still while the game is paused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "effects/SwipeHint.h"
#include "host/World.h"
#include "host/ui/RectTransform.h"

namespace {

using namespace Vintrel;

TEST(SwipeHint, SwaysBothWaysAboutItsPlaceOncePerPeriodAndHoldsWhilePaused) {
    Host::World world;
    Host::GameObject& hand = world.CreateDormantObject("Hand", world.activeScene());
    auto& rect = hand.AddComponent<Host::RectTransform>();
    rect.SetAnchoredPosition({30, -6});
    auto& hint = hand.AddComponent<Effects::SwipeHint>();
    hint.distance = 200;
    hint.period = 1;
    world.Activate(hand);
    constexpr float kDt = 1.0f / 64;  // exact in binary: a period is 64 frames
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 64; ++i) {
        world.Step(kDt);
        lowest = std::min(lowest, rect.anchoredPosition().x);
        highest = std::max(highest, rect.anchoredPosition().x);
        EXPECT_FLOAT_EQ(rect.anchoredPosition().y, -6);
    }
    EXPECT_NEAR(highest, 230, 0.5f);
    EXPECT_NEAR(lowest, -170, 0.5f);
    EXPECT_NEAR(rect.anchoredPosition().x, 30, 0.5f) << "back where it was after one period";

    world.Step(kDt * 16);  // a quarter on: at one end
    const float end = rect.anchoredPosition().x;
    EXPECT_GT(std::abs(end - 30), 150);
    world.time().timeScale = 0;
    for (int i = 0; i < 10; ++i)
        world.Step(kDt);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().x, end);
}

}  // namespace
