// Cost of one frame with a stack of N cones following the runner: every cone casts its
// downward ground ray and eases its X towards the cone ahead; the runner steers each frame.
//
// Every count measures the same work per cone: the stack starts in the sway it settles into
// under the steering, so every cone moves in every frame. A stack that starts straight would
// pass the sway down one cone after another: a long stack's tail would stand still (and its
// front hold subnormal offsets) for thousands of frames, and its cost per cone would mostly
// measure how far the sway had got.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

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

constexpr float kFrameSeconds = 1.0f / 60;
constexpr float kSwayWidth = 2;  // the steering's X is kSwayWidth * sin(seconds)

// X of cone `index` one frame before the first measured one, in the sway the stack settles
// into: each cone's X is a low-pass of the X ahead (it moves a fraction `t` of the way each
// frame), so the cone `index` behind the first follows the steering's sine scaled and delayed
// by the filter's response to the power of `index`.
float SwayX(int index, float movementSpeed) {
    const double t = std::clamp(static_cast<double>(movementSpeed) * kFrameSeconds, 0.0, 1.0);
    const double w = kFrameSeconds;  // radians of the sine per frame
    const std::complex<double> response = t / (1.0 - (1.0 - t) * std::polar(1.0, -w));
    const std::complex<double> phasor = std::pow(response, index) * std::polar(1.0, -w);
    return static_cast<float>(kSwayWidth * phasor.imag());
}

// One measured frame: the runner steers, the world steps. Out of line, so that a profiler can
// count the measured frames apart from the set-up (callgrind --toggle-collect=SwayFrame*).
[[gnu::noinline]] void SwayFrame(World& world, Transform& steering, float& seconds) {
    seconds += kFrameSeconds;
    steering.SetPosition({kSwayWidth * std::sin(seconds), 0, 0});
    world.Step(kFrameSeconds);
}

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
        // Made where the stack will place it: free cones crowded into one grid cell would make
        // the set-up's first frame quadratic in the count.
        cone.transform().SetLocalPosition({0, 0.5f, 2.0f * static_cast<float>(i)});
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
            const Vector3 p = cone.transform().position();
            cone.transform().SetPosition({SwayX(i, c.movementSpeed), p.y, p.z});
        }
    }
    world.Step(kFrameSeconds);
    float t = 0;
    for (auto _ : state)
        SwayFrame(world, steering.transform(), t);
    if (stack.CountCollectibles() != cones)
        state.SkipWithError("cones fell off the stack");
    // Every cone must still be swaying: a cone that stands still is a cheaper cone.
    std::vector<float> before;
    for (const auto& c : stack.collectibles)
        before.push_back(c->transform().position().x);
    SwayFrame(world, steering.transform(), t);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (stack.collectibles[i]->transform().position().x == before[i]) {
            state.SkipWithError("a cone of the stack stood still");
            break;
        }
    }
    state.counters["cones"] = cones;
    state.counters["per_cone"] = benchmark::Counter(
        static_cast<double>(cones),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}

}  // namespace

BENCHMARK(BM_StackFrame)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
