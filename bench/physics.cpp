// One frame of the physics backend as a level drives it: N cone-sized kinematic boxes move
// along a 10,000-unit track through 50 trigger gates; every cone's pose is pushed, the step
// runs, trigger enters are collected and every cone casts its 3-unit ground ray.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "host/physics/PhysicsScene.h"

using namespace Vintrel;
using namespace Vintrel::Host::Physics;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kTrackLength = 10000;

struct Level {
    explicit Level(int cones, float trackLength = kTrackLength) : length(trackLength) {
        ColliderDesc track;
        track.shape = BoxShape{{}, {10, 1, length}};
        track.pose.position = {0, -0.5f, length / 2};
        scene.AddCollider(track);
        for (int i = 0; i < 50; ++i) {
            ColliderDesc gate;
            gate.shape = BoxShape{{}, {10, 2, 0.5f}};
            gate.pose.position = {0, 1, (i + 0.5f) * length / 50};
            gate.isTrigger = true;
            scene.AddCollider(gate);
        }
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(-4.5f, 4.5f);
        std::uniform_real_distribution<float> z(0, length);
        for (int i = 0; i < cones; ++i) {
            ColliderDesc cone;
            cone.shape = BoxShape{{0, 0.5f, 0}, {0.8f, 1, 0.8f}};
            cone.pose.position = {x(random), 0.1f, z(random)};
            cone.isTrigger = i % 2 == 0;  // free cones are triggers, stacked ones solid
            cone.body = BodyDesc{.isKinematic = true};
            ids.push_back(scene.AddCollider(cone));
            positions.push_back(cone.pose.position);
        }
        // Cones placed inside each other report once here, before the frames measured.
        scene.CollectTriggerEnters();
    }
    void PushPoses() {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            Vector3& p = positions[i];
            p.z += 10 * kDt;  // the runner's pace
            if (p.z > kTrackLength)
                p.z -= kTrackLength;
            scene.SetPose(ids[i], {p, {}, {1, 1, 1}});
        }
    }
    int CastRays() {
        int grounded = 0;
        for (const Vector3& p : positions)
            grounded += scene.RayCast(p, Vector3::Down(), 3) ? 1 : 0;
        return grounded;
    }

    float length;
    PhysicsScene scene;
    std::vector<ColliderId> ids;
    std::vector<Vector3> positions;
};

void BM_Frame(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    std::size_t enters = 0;
    for (auto _ : state) {
        level.PushPoses();
        level.scene.Step(kDt);
        enters += level.scene.CollectTriggerEnters().size();
        benchmark::DoNotOptimize(level.CastRays());
    }
    state.counters["enters/frame"] =
        benchmark::Counter(static_cast<double>(enters) / static_cast<double>(state.iterations()));
}

// The same frame while ten simulated bodies (a ragdoll, a thrown object) are in flight:
// the step now runs Bullet over every collider.
void BM_FrameWithSimulatedBodies(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i) {
        ColliderDesc crate;
        crate.shape = BoxShape{{}, {0.5f, 0.5f, 0.5f}};
        crate.pose.position = {static_cast<float>(i) - 5, 3, 100};
        crate.body = BodyDesc{};
        level.scene.AddCollider(crate);
    }
    for (auto _ : state) {
        level.PushPoses();
        level.scene.Step(kDt);
        benchmark::DoNotOptimize(level.scene.CollectTriggerEnters());
        benchmark::DoNotOptimize(level.CastRays());
    }
}

// The same frame with the track as long as the cones need (5 units a cone), so that every
// size has the same crowding: the growth left is the cost of more colliders alone.
void BM_FrameSameCrowding(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)), 5.0f * static_cast<float>(state.range(0)));
    for (auto _ : state) {
        level.PushPoses();
        level.scene.Step(kDt);
        benchmark::DoNotOptimize(level.scene.CollectTriggerEnters());
        benchmark::DoNotOptimize(level.CastRays());
    }
}

void BM_PushPosesAndTriggers(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        level.PushPoses();
        benchmark::DoNotOptimize(level.scene.CollectTriggerEnters());
    }
}

void BM_Rays(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    int grounded = 0;
    for (auto _ : state)
        grounded = level.CastRays();
    if (grounded != state.range(0))
        state.SkipWithError("a cone over the track found no ground");
}

// What a level load costs the backend before its first collider: Bullet's world with its
// collision configuration's pools.
void BM_NewScene(benchmark::State& state) {
    for (auto _ : state) {
        PhysicsScene scene;
        benchmark::DoNotOptimize(scene);
    }
}

}  // namespace

BENCHMARK(BM_NewScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithSimulatedBodies)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSameCrowding)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushPosesAndTriggers)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rays)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
