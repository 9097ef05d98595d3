/*
 * Checks when a particle system counts as alive, by stepping a World in frames of 1/60 s and
 * asking IsAlive. A system lives while it emits or still has particles, so the tests vary
 * duration, lifetime, looping and time scale and count the frames left.
 */
#include <gtest/gtest.h>

#include "host/World.h"
#include "host/media/ParticleSystem.h"

using namespace Vintrel::Host;

namespace {

// Frames until IsAlive goes false, at 1/60 s of scaled time each.
int FramesUntilDead(World& world, ParticleSystem& ps, int limit = 1000) {
    int frames = 0;
    // The limit ends the loop for a system that never dies; the returned limit then fails the
    // caller's upper bound.
    while (ps.IsAlive() && frames < limit) {
        world.Step(1.0f / 60);
        ++frames;
    }
    return frames;
}

TEST(ParticleSystemTest, AliveUntilDurationPlusLifetimeThenDead) {
    World world;
    auto& ps = world.CreateObject("Puff").AddComponent<ParticleSystem>();
    ps.duration = 0.5f;
    ps.startLifetime = 0.5f;
    ps.rateOverTime = 40;
    EXPECT_TRUE(ps.IsAlive());
    // The burst is out before the first step.
    EXPECT_EQ(ps.particleCount(), ps.burstCount);
    const int frames = FramesUntilDead(world, ps);
    // Emission ends at 0.5 s; the last particles are born then and live 0.5 s more.
    EXPECT_GE(frames, 59);
    // Duration plus lifetime is 1 s, or 60 frames, with a little room for rounding.
    EXPECT_LE(frames, 62);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST(ParticleSystemTest, StopEndsEmissionButParticlesLiveOnAndTimeScaleZeroHoldsThem) {
    World world;
    auto& ps = world.CreateObject("Trail").AddComponent<ParticleSystem>();
    ps.looping = true;
    ps.startLifetime = 0.25f;
    world.Step(1.0f / 60);
    world.time().timeScale = 0;
    for (int i = 0; i < 100; ++i)
        world.Step(1.0f / 60);
    EXPECT_TRUE(ps.IsAlive());
    world.time().timeScale = 1;
    for (int i = 0; i < 120; ++i)
        world.Step(1.0f / 60);
    EXPECT_TRUE(ps.IsAlive()) << "a looping system keeps emitting";
    ps.Stop();
    EXPECT_TRUE(ps.IsAlive()) << "particles remain";
    // A lifetime of 0.25 s is 15 frames, plus one for rounding.
    EXPECT_LE(FramesUntilDead(world, ps), 16);
}

TEST(ParticleSystemTest, WithoutPlayOnAwakeItIsNotAliveUntilPlayed) {
    World world;
    // Created dormant so that playOnAwake can be cleared before activation wakes the component.
    GameObject& go = world.CreateDormantObject("Puff", world.activeScene());
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    world.Activate(go);
    EXPECT_FALSE(ps.IsAlive());
    ps.Play();
    EXPECT_TRUE(ps.IsAlive());
}

}  // namespace
