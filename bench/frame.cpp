// Cost of one frame of the host: N objects with one component each, plus running tweens and
// routines.
#include <benchmark/benchmark.h>

#include "host/World.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

struct Spinner : ComponentOf<Spinner> {
    float angle = 0;
    void Update() override { angle += world().time().deltaTime; }
};

struct Ticker : ComponentOf<Ticker> {
    int ticks = 0;
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
            co_await WaitForSeconds{0.01f};
        }
    }
};

void BM_Frame(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const int tweens = static_cast<int>(state.range(1));
    World world;
    std::vector<GameObject*> all;
    for (int i = 0; i < objects; ++i) {
        GameObject& o = world.CreateObject("Object");
        o.AddComponent<Spinner>();
        all.push_back(&o);
    }
    for (int i = 0; i < tweens; ++i) {
        GameObject& o = *all[static_cast<std::size_t>(i) % all.size()];
        // Long tweens so that they run for the whole benchmark.
        world.tweens().LocalMoveX(o.transform(), 100, 1e6f);
        auto& t = o.AddComponent<Ticker>();
        t.StartRoutine(t.Tick());
    }
    world.Step(1.0f / 60);
    for (auto _ : state) {
        world.Step(1.0f / 60);
    }
    state.counters["objects"] = objects;
    state.counters["tweens+routines"] = tweens;
}

}  // namespace

BENCHMARK(BM_Frame)->Args({1000, 100})->Args({10000, 1000})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
