// Frame time of the whole front end on a level-sized world: 200 cones on the track in view, a
// runner, a camera, and the interface's price text, at the phone-sized 540 x 960 with the game's
// multisampling. A frame is the world's step (drawing the draw list it builds) and presenting.
// Needs a display; on a server run it under a virtual one:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_scene_frame

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <GLES3/gl3.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "host/World.h"
#include "host/input/InputService.h"
#include "host/media/Camera.h"
#include "host/media/Mesh.h"
#include "host/media/MeshFilter.h"
#include "host/media/MeshRenderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Register.h"
#include "host/ui/Text.h"
#include "render/FrontEnd.h"
#include "render/Renderer.h"
#include "render/SceneDrawer.h"

namespace {

using namespace Vintrel;

struct Level {
    Host::World world;
    std::unique_ptr<Host::Mesh> cone = Host::Mesh::Builtin("builtin:cone");
    std::unique_ptr<Host::Mesh> cube = Host::Mesh::Builtin("builtin:cube");

    Level() {
        Host::AddUiServices(world);
        Host::GameObject& camera = world.CreateObject("Camera");
        camera.transform().SetPosition({0, 7, -6});
        camera.transform().SetEulerAngles({30, 0, 0});
        camera.AddComponent<Host::Camera>().backgroundColor = {0.68f, 0.86f, 0.94f, 1};
        Shape("Track", *cube, {0.97f, 0.96f, 0.93f, 1}, {0, -0.25f, 30}, {8, 0.5f, 80});
        for (int row = 0; row < 20; ++row) {
            for (int col = 0; col < 10; ++col) {
                Shape("Cone", *cone, {0.86f, 0.6f, 0.32f, 1},
                      {-3.15f + 0.7f * static_cast<float>(col), 0.35f,
                       1.5f + 1.1f * static_cast<float>(row)},
                      {0.5f, 0.7f, 0.5f});
            }
        }
        Host::GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Host::Canvas>();
        canvas.AddComponent<Host::RectTransform>();
        Host::GameObject& price = world.CreateObject("Price", &canvas.transform());
        auto& rect = price.AddComponent<Host::RectTransform>();
        rect.sizeDelta = {400, 140};
        rect.SetAnchoredPosition({0, 800});
        auto& text = price.AddComponent<Host::Text>();
        text.text = "$200";
        text.fontSize = 110;
    }
    void Shape(const char* name, Host::Mesh& mesh, Color color, Vector3 at, Vector3 scale) {
        Host::GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        o.transform().SetLocalScale(scale);
        o.AddComponent<Host::MeshFilter>().SetMesh(&mesh);
        o.AddComponent<Host::MeshRenderer>().material().color = color;
    }
};

std::optional<Level> level;
std::optional<Render::FrontEnd> front;

void BM_LevelFrame200Cones(benchmark::State& state) {
    for (auto _ : state) {
        front->PollEvents();
        level->world.Step(1.0f / 60);
        front->Present();
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["meshes"] = front->lastMeshesDrawn();
    state.counters["draw_calls"] = front->lastDrawCalls();
}
BENCHMARK(BM_LevelFrame200Cones)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The CPU side alone: walking the world into the draw list.
void BM_BuildDrawList200Cones(benchmark::State& state) {
    Render::Renderer renderer;  // in the front end's context
    Render::SceneResources resources(renderer, ".", [](std::string_view) {});
    Render::SceneDrawer drawer(resources);
    Render::DrawList list;
    const Render::ScreenMapping screen{540, 960, 1080, 1920};
    for (auto _ : state) {
        drawer.Build(level->world, screen, list);
        benchmark::DoNotOptimize(list.meshes.data());
    }
}
BENCHMARK(BM_BuildDrawList200Cones)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    try {
        level.emplace();
        Render::FrontEndOptions o;
        o.visible = false;
        o.vsync = false;  // measure the work, not the display's refresh
        if (const char* samples = std::getenv("VINTREL_SAMPLES"))
            o.samples = std::atoi(samples);
        front.emplace(level->world, o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_scene_frame: %s\n", e.what());
        return 1;
    }
    std::printf("OpenGL ES: %s | %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    front.reset();
    level.reset();
    return 0;
}
