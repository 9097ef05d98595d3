// Cost of one frame with a stack of N cones following the runner: every cone casts its
// downward ground ray and eases its X towards the cone ahead; the runner steers each frame.
#include <benchmark/benchmark.h>

#include "host/Preferences.h"
#include "host/World.h"
#include "host/collision/Collider.h"
#include "host/collision/PhysicsService.h"
#include "host/collision/Rigidbody.h"
#include "host/media/HapticsService.h"
#include "run/CollectiblesPriceManager.h"
#include "run/GameplayManager.h"
#include "run/PlayerMovement.h"
#include "run/VibrationsManager.h"
#include "stack/Collectible.h"
#include "stack/CollectiblesManager.h"

using namespace Vintrel;
using namespace Vintrel::Host;
using Vintrel::Gameplay::Pilewind::Collectible;
using Vintrel::Gameplay::Pilewind::CollectiblesManager;

namespace {

void BM_StackFrame(benchmark::State& state) {
    const int cones = static_cast<int>(state.range(0));
    World world;
    world.AddService<PhysicsService>();
    world.AddService<HapticsService>(world);
    GameObject& managers = world.CreateObject("Managers");
    managers.AddComponent<GameplayManager>();
    managers.AddComponent<CollectiblesPriceManager>();
    managers.AddComponent<Utilities::VibrationsManager>();
    GameObject& floor = world.CreateObject("Floor");
    auto& box = floor.AddComponent<BoxCollider>();
    const float length = 2.0f * static_cast<float>(cones) + 100;
    box.size = {10, 1, length};
    box.center = {0, -0.5f, length / 2 - 10};
    box.RefreshShape();

    GameObject& runner = world.CreateObject("Runner");
    GameObject& steering = world.CreateObject("Steering", &runner.transform());
    steering.AddComponent<PlayerMovement>();
    GameObject& stackObject = world.CreateObject("Stack", &runner.transform());
    auto& stack = stackObject.AddComponent<CollectiblesManager>();
    for (int i = 0; i < cones; ++i) {
        GameObject& cone = world.CreateDormantObject("Cone", world.activeScene(),
                                                     i == 0 ? &steering.transform() : nullptr);
        cone.transform().SetLocalPosition({0, 0.5f, i == 0 ? 0.0f : 5.0f});
        auto& collider = cone.AddComponent<BoxCollider>();
        collider.size = {0.8f, 1, 0.8f};
        collider.isTrigger = i != 0;
        cone.AddComponent<Rigidbody>().isKinematic = true;
        auto& c = cone.AddComponent<Collectible>();
        world.Activate(cone);
        if (i == 0) {
            c.canCollide = true;
            stack.collectibles.emplace_back(&c);
        } else {
            c.SetConnectedCollectible(stack.GetLastCollectible());
            stack.StackCollectible(c);
        }
    }
    world.Step(1.0f / 60);
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        steering.transform().SetPosition({2.0f * std::sin(t), 0, 0});  // the chain keeps moving
        world.Step(1.0f / 60);
    }
    if (stack.CountCollectibles() != cones)
        state.SkipWithError("cones fell off the stack");
    state.counters["cones"] = cones;
    state.counters["per_cone"] = benchmark::Counter(
        static_cast<double>(cones),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}

}  // namespace

BENCHMARK(BM_StackFrame)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
