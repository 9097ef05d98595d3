/*
 * Checks how a pointer swipe becomes a push on a ball. The fixture sends press and release hooks
 * straight to the thrower, with world steps between them as the swipe's duration, then recovers
 * the push from the velocity after one more step. Each test makes a single swipe, because the
 * release leaves the body no longer kinematic.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gadgets/SwipeThrower.h"
#include "host/World.h"
#include "host/collision/Collider.h"
#include "host/collision/PhysicsService.h"
#include "host/collision/Rigidbody.h"
#include "host/input/Vector2.h"

using namespace Vintrel;
using namespace Vintrel::Host;
using Vintrel::Gameplay::SwipeThrower;

namespace {

constexpr float kFrame = 1.0f / 60;

// A kinematic ball without gravity, so that its velocity after the release's physics step is
// exactly the push: force × step ÷ mass (mass 1).
class SwipeThrowerTest : public ::testing::Test {
protected:
    SwipeThrowerTest() {
        GameObject& o = world.CreateObject("Ball");
        o.AddComponent<SphereCollider>();
        body = &o.AddComponent<Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        thrower = &o.AddComponent<SwipeThrower>();
        thrower->rigidBody = body;
        world.Step(kFrame);
    }
    // Presses at `from`, waits `frames` frames, releases at `to`; returns the push it gave.
    Vector3 Swipe(Vector2 from, Vector2 to, int frames) {
        Hooks::PointerDown(*thrower, {from.x, from.y});
        for (int i = 0; i < frames; ++i)
            world.Step(kFrame);
        Hooks::PointerUp(*thrower, {to.x, to.y});
        EXPECT_FALSE(body->isKinematic);
        world.Step(kFrame);
        // Undoes force × step ÷ mass: with mass 1 and a start from rest, dividing the velocity by
        // the step gives the force back.
        return body->velocity() / PhysicsOf(world).fixedDeltaTime();
    }
    World world;
    Rigidbody* body = nullptr;
    SwipeThrower* thrower = nullptr;
};

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST_F(SwipeThrowerTest, SidewaysAndUpWithTheSwipeForwardByItsQuickness) {
    // A quarter-second swipe of 100 pixels to the right: (100, 0, 50 / 0.25).
    ExpectNear(Swipe({200, 300}, {300, 300}, 15), {100, 0, 200}, 0.05f);
    EXPECT_EQ(thrower->startPos, (Vector3{200, 300, 0}));
    EXPECT_EQ(thrower->endPos, (Vector3{300, 300, 0}));
    // Runs from the end point back to the start, so the push takes the opposite sign: a swipe to
    // the right stores -100 and throws towards +100.
    EXPECT_EQ(thrower->direction, (Vector3{-100, 0, 0}));
    EXPECT_NEAR(thrower->timeInterval, 0.25f, 1e-4f);
    EXPECT_NEAR(thrower->touchTimeFinish - thrower->touchTimeStart, 0.25f, 1e-4f);
}

TEST_F(SwipeThrowerTest, ForcesScaleWithTheSettings) {
    thrower->throwForceXY = 0.5f;
    thrower->throwForceZ = 30;
    // The swipe is {-80, 60}, halved to {-40, 30}; 30 frames last 0.5 s, so the forward part is 30
    // / 0.5 = 60.
    ExpectNear(Swipe({500, 200}, {420, 260}, 30), {-40, 30, 60}, 0.05f);
}

TEST_F(SwipeThrowerTest, ASwipeOfNoDurationPushesAsIfItTookOneFrame) {
    const Vector3 push = Swipe({100, 100}, {100, 160}, 0);
    EXPECT_TRUE(std::isfinite(push.z));
    // Press and release share one time here, so the interval is raised to this minimum, which
    // keeps the forward division finite.
    EXPECT_EQ(thrower->timeInterval, SwipeThrower::kShortestSwipe);
    ExpectNear(push, {0, 60, 50 / SwipeThrower::kShortestSwipe}, 0.5f);
}

TEST_F(SwipeThrowerTest, AnEndlessForceSettingFreesTheBodyWithoutPushingIt) {
    thrower->throwForceXY = INFINITY;
    // 100 × infinity is not finite, and the whole push is dropped, including the forward part that
    // would have been finite by itself; hence a tolerance of zero.
    ExpectNear(Swipe({100, 100}, {200, 100}, 6), {0, 0, 0}, 0);
    EXPECT_FALSE(body->isKinematic);
}
