#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/World.h"
#include "host/collision/Collider.h"
#include "host/collision/PhysicsService.h"
#include "host/collision/Rigidbody.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

constexpr float kStep = PhysicsService::kDefaultFixedDeltaTime;
constexpr float kGravity = 9.81f;

// A world with a strip of track (8 wide, its top at y = 0) and bodies dropped or thrown on it.
struct TrackWorld {
    TrackWorld() {
        GameObject& track = world.CreateObject("Track");
        track.transform().SetPosition({0, -0.5f, 40});
        track.AddComponent<BoxCollider>().size = {8, 1, 100};
        track.GetComponent<BoxCollider>()->RefreshShape();
    }
    Rigidbody& Ball(Vector3 at, float radius = 0.25f) {
        GameObject& o = world.CreateObject("Ball");
        o.transform().SetPosition(at);
        auto& sphere = o.AddComponent<SphereCollider>();
        sphere.radius = radius;
        sphere.RefreshShape();
        return o.AddComponent<Rigidbody>();
    }
    Rigidbody& Crate(Vector3 at) {
        GameObject& o = world.CreateObject("Crate");
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>();
        return o.AddComponent<Rigidbody>();
    }
    void Run(float seconds, float frame) {
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i)
            world.Step(frame);
    }
    World world;
};

class BodyStep : public ::testing::Test, protected TrackWorld {};

}  // namespace

TEST_F(BodyStep, TheSimulationIsTheSameAtAnyFrameRate) {
    // The same second in frames of 1/60, 1/30, 1/144 s and of uneven lengths: sixty steps of
    // 1/60 s each time, so the same path to the last bit.
    auto flight = [](const std::vector<float>& frames) {
        World w;
        GameObject& o = w.CreateObject("Thrown");
        o.transform().SetPosition({0, 10, 0});
        o.AddComponent<SphereCollider>();
        o.AddComponent<Rigidbody>().SetVelocity({1, 4, 2});
        int steps = 0;
        for (float f : frames) {
            w.Step(f);
            steps += PhysicsOf(w).lastFrameSteps();
        }
        EXPECT_EQ(steps, 60);
        return o.transform().position();
    };
    const Vector3 at60 = flight(std::vector<float>(60, 1.0f / 60));
    EXPECT_EQ(flight(std::vector<float>(30, 1.0f / 30)), at60);
    EXPECT_EQ(flight(std::vector<float>(144, 1.0f / 144)), at60);
    std::vector<float> uneven;
    for (int i = 0; i < 20; ++i) {
        uneven.push_back(0.005f);
        uneven.push_back(0.02f);
        uneven.push_back(0.025f);
    }
    EXPECT_EQ(flight(uneven), at60);
    // Semi-implicit Euler over sixty steps: the fall is g dt² n(n+1)/2 below the straight line.
    EXPECT_NEAR(at60.y, 10 + 4 - kGravity * kStep * kStep * 60 * 61 / 2, 1e-3f);
}

TEST_F(BodyStep, AStallIsNotCaughtUpAndAStoppedClockDoesNotStep) {
    Rigidbody& ball = Ball({0, 50, 0});
    world.Step(2.0f);  // two seconds in one frame: at most kMaxStepsPerFrame steps
    EXPECT_EQ(PhysicsOf(world).lastFrameSteps(), PhysicsService::kMaxStepsPerFrame);
    world.Step(1.0f / 60);
    EXPECT_EQ(PhysicsOf(world).lastFrameSteps(), 1);
    world.time().timeScale = 0;
    const Vector3 before = ball.transform().position();
    world.Step(1.0f / 60);
    EXPECT_EQ(PhysicsOf(world).lastFrameSteps(), 0);
    EXPECT_EQ(ball.transform().position(), before);
    EXPECT_THROW(PhysicsOf(world).SetFixedDeltaTime(0), std::invalid_argument);
    EXPECT_THROW(PhysicsOf(world).SetFixedDeltaTime(NAN), std::invalid_argument);
    EXPECT_EQ(PhysicsOf(world).fixedDeltaTime(), kStep);
}

TEST(BodyStepCases, DroppedBodiesComeToRestOnTheTrackWithoutTunnellingOrJitter) {
    struct Case {
        bool ball;
        float height;
        float downSpeed;
        float frame;
    };
    // A drop from 30 reaches about 24 units per second; thrown down at 60 a body covers a
    // unit per step, as thick as the track.
    const Case cases[] = {{true, 5, 0, 1.0f / 60},  {false, 5, 0, 1.0f / 60},
                          {true, 30, 0, 1.0f / 30}, {false, 30, 0, 1.0f / 144},
                          {true, 3, 60, 1.0f / 60}, {false, 3, 60, 1.0f / 60}};
    for (const Case& c : cases) {
        TrackWorld t;
        Rigidbody& body = c.ball ? t.Ball({1, c.height, 3}) : t.Crate({1, c.height, 3});
        body.SetVelocity({0, -c.downSpeed, 0});
        const float rest = c.ball ? 0.25f : 0.5f;
        t.Run(5, c.frame);
        const Vector3 settled = body.transform().position();
        EXPECT_NEAR(settled.y, rest, 0.02f) << "ball " << c.ball << " from " << c.height;
        float drift = 0;
        for (int i = 0; i < 120; ++i) {
            t.world.Step(1.0f / 60);
            drift = std::fmax(drift, (body.transform().position() - settled).Magnitude());
        }
        EXPECT_LT(drift, 1e-3f) << "ball " << c.ball << " from " << c.height;
        EXPECT_LT(body.velocity().Magnitude(), 0.01f);
    }
}

TEST_F(BodyStep, AThrownBallLandsWhereTheForcePredicts) {
    const Vector3 start{0, 1.25f, 0};
    const float mass = 2;
    Rigidbody& ball = Ball(start);
    ball.SetMass(mass);
    world.Step(1.0f / 60);
    // The push acts for one step: it gives the ball F dt / m.
    const Vector3 force{240, 600, 1200};
    ball.AddForce(force);
    const Vector3 v = force * (kStep / mass);  // (2, 5, 10)
    int frames = 0;
    Vector3 landed{};
    for (; frames < 300; ++frames) {
        const float before = ball.velocity().y;
        world.Step(1.0f / 60);
        // Impact: the fall stops or turns instead of growing by g dt.
        if (frames > 1 && ball.velocity().y > before - kGravity * kStep * 0.5f) {
            landed = ball.transform().position();
            break;
        }
    }
    ASSERT_LT(frames, 300);
    // Continuous flight from the start: the ball's centre reaches the radius (0.25) at t*.
    const float drop = start.y - 0.25f;
    const float t = (v.y + std::sqrt(v.y * v.y + 2 * kGravity * drop)) / kGravity;
    const float vyLanding = v.y - kGravity * t;
    // The stepped path runs at most g dt t / 2 below the continuous one, so it lands earlier
    // by up to that over the landing speed; the impact shows at a step boundary, one step
    // late at most. Horizontally that is the travel in those two spans.
    const float timing = kStep + kGravity * kStep * t / 2 / std::fabs(vyLanding) + kStep;
    EXPECT_NEAR(landed.x, v.x * t, std::fabs(v.x) * timing);
    EXPECT_NEAR(landed.z, v.z * t, std::fabs(v.z) * timing);
    EXPECT_NEAR(landed.y, 0.25f, 0.1f);
}

TEST_F(BodyStep, ARestingBodysTransformKeepsFollowingItWhateverTouchesEither) {
    // A crate asleep in the air (no gravity) is left alone while nothing changes; its
    // transform is put back on the body when code touched it without truly moving it (here -0
    // for its 0), and follows the body when something wakes and moves it.
    Rigidbody& crate = Crate({0, 5, 10});
    crate.SetUseGravity(false);
    TrackWorld::Run(3, 1.0f / 60);
    ASSERT_TRUE(crate.IsSleeping());
    Physics::PhysicsScene& scene = PhysicsOf(world).scene();
    const Physics::ColliderId id = crate.GetComponent<Collider>()->physicsId();
    auto followsTheBody = [&] {
        const Vector3 body = scene.GetPose(id).position;
        const Vector3 shown = crate.transform().position();
        return std::signbit(body.x) == std::signbit(shown.x) && body == shown;
    };
    ASSERT_EQ(scene.GetPose(id).position.x, 0.0f);
    ASSERT_FALSE(std::signbit(scene.GetPose(id).position.x));
    world.Step(1.0f / 60);
    EXPECT_TRUE(followsTheBody()) << "left alone";

    Vector3 touched = crate.transform().position();
    touched.x = -0.0f;
    crate.transform().SetPosition(touched);
    ASSERT_TRUE(std::signbit(crate.transform().position().x));
    world.Step(1.0f / 60);
    EXPECT_TRUE(crate.IsSleeping());
    EXPECT_TRUE(followsTheBody()) << "touched without a move";

    crate.AddForce({0, 600, 0});
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_GT(crate.transform().position().y, 5.0f);
    EXPECT_TRUE(followsTheBody()) << "woken and lifted";
}
