// Loading a generated scene of 5,000 objects (1,000 rows, each a parent with four children,
// every object with a component, a fifth of them using a template), from reading the file
// to the woken objects.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "host/Description.h"
#include "host/World.h"
#include "host/scenefile/SceneFiles.h"

namespace {

using namespace Vintrel;
using namespace Vintrel::Host;

// Has one field of each kind the scene sets: a float, an integer, a vector and a reference to
// another object. Row and the template between them supply the values.
class Spinner : public ComponentOf<Spinner> {
public:
    float speed = 1;
    std::int32_t turns = 0;
    Vector3 axis{0, 1, 0};
    Ref<GameObject> partner;
    // These names are the keys Row writes into the JSON, so renaming one here means renaming it
    // there.
    static void Describe(Description<Spinner>& d) {
        d.Field("speed", &Spinner::speed);
        d.Field("turns", &Spinner::turns);
        d.Field("axis", &Spinner::axis);
        d.Field("partner", &Spinner::partner);
    }
};

// Writes one parent and its four children as JSON. Row(3) gives Row3 at z 6, whose partner is
// Row3/C3, an object that appears later in the text; C0 to C2 point back at Row3, and C3 comes
// from the template with turns overridden to 3.
std::string Row(int i) {
    const std::string n = "Row" + std::to_string(i);
    std::string row =
        R"({"name": ")" + n + R"(", "position": [0, 0, )" + std::to_string(i * 2) +
        R"(], "components": [{"type": "Bench.Spinner", "fields": {"speed": 2.5, "partner": ")" + n +
        R"(/C3"}}], "children": [)";
    for (int c = 0; c < 4; ++c) {
        if (c > 0)
            row += ", ";
        if (c == 3) {
            row +=
                R"({"template": "templates/post.json", "name": "C3", "overrides": {"": {"Bench.Spinner": {"turns": )" +
                std::to_string(i) + "}}}}";
        } else {
            row +=
                R"({"name": "C)" + std::to_string(c) +
                R"(", "rotation": [0, 45, 0], "components": [{"type": "Bench.Spinner", "fields": {"axis": [1, 0, 0], "partner": ")" +
                n + R"("}}]})";
        }
    }
    return row + "]}";
}

void SceneLoad5000(benchmark::State& state) {
    std::random_device rd;
    const auto root = std::filesystem::temp_directory_path() /
                      ("vintrel-bench-" + std::to_string(rd())) / "content";
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    std::ofstream(root / "templates/post.json")
        << R"({"template": {"name": "Post", "components": [{"type": "Bench.Spinner"}]}})";
    {
        // The enclosing block closes the stream, which flushes the last rows to disk before
        // Prepare reads the file.
        std::ofstream scene(root / "scenes/big.json");
        scene << R"({"objects": [)";
        for (int i = 0; i < 1000; ++i)
            scene << (i ? ",\n" : "") << Row(i);
        scene << "]}";
    }
    ComponentRegistry registry;
    registry.Add<Spinner>("Bench.Spinner");
    std::size_t objects = 0;
    std::unique_ptr<World> world;
    for (auto _ : state) {
        state.PauseTiming();  // tearing the last world down is not part of loading
        // Without this reset, the assignment below would destroy the old world inside the timed
        // part. On the first pass the pointer is null and nothing happens.
        world.reset();
        state.ResumeTiming();
        world = std::make_unique<World>();
        auto& files = world->AddService<SceneFiles>(*world, registry, root);
        // Reading, building and then activating each root are all timed; the roots are activated
        // only once the whole scene is built.
        files.Build(*files.Prepare("scenes/big.json"), world->activeScene());
        for (GameObject* r : world->activeScene().rootObjects())
            world->Activate(*r);
        objects = world->activeScene().objects().size();
        benchmark::DoNotOptimize(objects);
    }
    world.reset();
    // 1,000 rows of one parent and four children should show 5000 here.
    state.counters["objects"] = static_cast<double>(objects);
    // root is the content folder, so its parent is removed to take the randomly named directory
    // away too.
    std::filesystem::remove_all(root.parent_path());
}

}  // namespace

BENCHMARK(SceneLoad5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
