// One frame of the world's physics with 200 simulated bodies on a strip of track, as a scene
// full of thrown balls, crates and fallen limbs would have: boxes and balls dropped in a heap
// that collide with the track and with each other. Settling: after five seconds, still shifting
// against each other; Resting: after ten, when they have come to rest; Falling: the first two
// seconds, landing and tumbling.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "host/World.h"
#include "host/collision/Collider.h"
#include "host/collision/PhysicsService.h"
#include "host/collision/Rigidbody.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

constexpr float kFrame = 1.0f / 60;

std::unique_ptr<World> Heap(int bodies) {
    auto world = std::make_unique<World>();
    GameObject& track = world->CreateObject("Track");
    track.transform().SetPosition({0, -0.5f, 50});
    auto& slab = track.AddComponent<BoxCollider>();
    slab.size = {8, 1, 100};
    slab.RefreshShape();
    // The ground below catches what rolls off the track's edge, so that every body comes to
    // rest and a frame costs the same however long the benchmark runs.
    GameObject& ground = world->CreateObject("Ground");
    ground.transform().SetPosition({0, -6.5f, 50});
    auto& floor = ground.AddComponent<BoxCollider>();
    floor.size = {200, 1, 200};
    floor.RefreshShape();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-3.5f, 3.5f);
    std::uniform_real_distribution<float> z(0, 20);
    std::uniform_real_distribution<float> y(0.5f, 8);
    for (int i = 0; i < bodies; ++i) {
        GameObject& o = world->CreateObject("Body");
        o.transform().SetPosition({x(random), y(random), z(random)});
        if (i % 2 == 0) {
            o.AddComponent<BoxCollider>().size = {0.6f, 0.6f, 0.6f};
            o.GetComponent<BoxCollider>()->RefreshShape();
        } else {
            o.AddComponent<SphereCollider>().radius = 0.3f;
            o.GetComponent<SphereCollider>()->RefreshShape();
        }
        o.AddComponent<Rigidbody>();
    }
    return world;
}

// After five seconds most of the heap still shifts a little and is awake: a second of frames
// from there, on a heap built afresh for every measurement.
void BM_BodiesSettling(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = Heap(static_cast<int>(state.range(0)));
        for (int i = 0; i < 5 * 60; ++i)
            world->Step(kFrame);
        state.ResumeTiming();
        for (int i = 0; i < 60; ++i)
            world->Step(kFrame);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["frame"] = benchmark::Counter(
        60, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel("60 frames of 1/60 s from 5 s on; frame: seconds per frame");
}
BENCHMARK(BM_BodiesSettling)->Arg(200)->Unit(benchmark::kMillisecond);

// After ten seconds the heap is still, and asleep.
void BM_BodiesResting(benchmark::State& state) {
    auto world = Heap(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10 * 60; ++i)
        world->Step(kFrame);
    for (auto _ : state)
        world->Step(kFrame);
    state.SetLabel("per frame of 1/60 s");
}
BENCHMARK(BM_BodiesResting)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_BodiesFalling(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = Heap(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        for (int i = 0; i < 120; ++i)
            world->Step(kFrame);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetLabel("120 frames of 1/60 s");
}
BENCHMARK(BM_BodiesFalling)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
