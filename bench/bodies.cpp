// One frame of the world's physics with 200 simulated bodies on a strip of track, as a scene
// full of thrown balls, crates and fallen limbs would have: boxes and balls dropped in a heap
// that collide with the track and with each other. Resting: after five seconds, when they have
// settled against each other; Falling: the first two seconds, landing and tumbling.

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

void BM_BodiesResting(benchmark::State& state) {
    auto world = Heap(static_cast<int>(state.range(0)));
    for (int i = 0; i < 300; ++i)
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
