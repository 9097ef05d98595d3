// Frame time of the renderer on a typical busy frame: 200 cones on the track in view, the track,
// a few outlined labels (the price popups), particles and interface texts (the price outlined on
// its backing, as the game's interface draws it), at the phone-sized 540 x 960.
// Needs a display; on a server run it under a virtual one:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_render [--samples=N]
//            [--screenshot=frame.png]
// --samples sets multisampling (default 4, as the game opens its window).

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "render/Renderer.h"
#include "render/Screenshot.h"
#include "render/Window.h"

namespace {

using namespace Vintrel;
using namespace Vintrel::Render;

// The window, the draws and the framebuffer capture share this size, so changing it here keeps
// them in step.
constexpr int kWidth = 540, kHeight = 960;

// Builds the frame from fixed numbers only, so every run draws the same 201 meshes, 40 particles,
// 2 lines, 10 labels and 6 canvas items, and times stay comparable.
DrawList BusyFrame() {
    DrawList list;
    list.camera.position = {0, 7, -6};
    // The direction is worked out from the position, which therefore has to be set first: (0, 0,
    // 12) - (0, 7, -6) = (0, -7, 18), forward and down.
    list.camera.rotation = Quaternion::LookRotation(Vector3{0, 0, 12} - list.camera.position);
    MeshInstance track;
    track.position = {0, -0.25f, 30};
    track.scale = {8, 0.5f, 80};
    track.color = {0.95f, 0.93f, 0.9f, 1};
    list.meshes.push_back(track);
    for (int row = 0; row < 20; ++row) {
        for (int col = 0; col < 10; ++col) {
            MeshInstance cone;
            cone.mesh = PrimitiveMesh(Primitive::Cone);
            // Columns run from x -3.15 to 3.15 and rows from z 1.5 to 22.4, which centres the
            // block across the track.
            cone.position = {-3.15f + 0.7f * static_cast<float>(col), 0.35f,
                             1.5f + 1.1f * static_cast<float>(row)};
            cone.rotation = Quaternion::Euler(180, 0, 0);  // tip down, like a cone held up
            cone.scale = {0.5f, 0.7f, 0.5f};
            cone.color = {0.93f, 0.68f, 0.36f, 1};
            list.meshes.push_back(cone);
        }
    }
    for (int i = 0; i < 40; ++i) {
        const float t = static_cast<float>(i);
        list.particles.push_back(
            {{-3 + 0.15f * t, 1.5f + 0.05f * t, 6 + 0.2f * t}, 0.25f, {1, 0.85f, 0.2f, 0.9f}});
    }
    list.lines.push_back({{{-4, 0.05f, 0}, {-4, 0.05f, 60}}, 0.15f, {0.3f, 0.6f, 0.95f, 1}});
    list.lines.push_back({{{4, 0.05f, 0}, {4, 0.05f, 60}}, 0.15f, {0.3f, 0.6f, 0.95f, 1}});
    list.labels.push_back({"+$5", {0, 2, 5}, 0.8f, {0.2f, 0.75f, 0.3f, 1}, true, true});
    list.labels.push_back({"x2", {2, 1.5f, 12}, 1.2f, {0.95f, 0.3f, 0.4f, 1}});
    for (int i = 0; i < 8; ++i) {
        const float t = static_cast<float>(i);
        list.labels.push_back({"$-1", {-2.1f + 0.6f * t, 2 + 0.25f * t, 9}, 0.5f, {1, 0, 0, 1}});
    }
    // Runs after the last label is added; one pushed below this loop would miss the outline.
    for (WorldText& label : list.labels) {
        label.outlineWidth = 0.06f;
        label.outlineColor = {0.04f, 0.05f, 0.12f, 1};
    }
    list.canvas.push_back(CanvasItem::Image({340, 1700, 400, 140}, {0.11f, 0.14f, 0.25f, 1}));
    CanvasItem price = CanvasItem::Text({340, 1700, 400, 140}, "$1", 110, {0.36f, 0.94f, 0.56f, 1});
    price.bold = true;
    price.outlineWidth = 5;
    price.outlineColor = {0.04f, 0.05f, 0.12f, 1};
    list.canvas.push_back(price);
    list.canvas.push_back(CanvasItem::Text({40, 1780, 300, 100}, "Level 3", 64,
                                           {0.15f, 0.2f, 0.3f, 1}, HorizontalAlign::Left));
    list.canvas.push_back(CanvasItem::Text({740, 1780, 300, 100}, "#12", 64, {0.15f, 0.2f, 0.3f, 1},
                                           HorizontalAlign::Right));
    CanvasItem bar = CanvasItem::Image({140, 120, 800, 40}, {0.3f, 0.6f, 0.95f, 1});
    bar.fillAmount = 0.6f;
    // The pale full-length image enters the list ahead of the bar, whose fill is 0.6 of the same
    // rectangle, 480 of 800 units.
    list.canvas.push_back(CanvasItem::Image({140, 120, 800, 40}, {0.85f, 0.9f, 0.97f, 1}));
    list.canvas.push_back(bar);
    return list;
}

// Benchmark functions receive only their state, so main hands them the window and renderer through
// these globals. Their order matters on main's early returns: statics are destroyed in reverse,
// the renderer before the window.
std::optional<Window> window;
std::optional<Renderer> renderer;

// The list is built before the loop, so an iteration times drawing and presenting it but not
// filling it.
void BM_Frame200Cones(benchmark::State& state) {
    const DrawList list = BusyFrame();
    for (auto _ : state) {
        renderer->Draw(list, kWidth, kHeight);
        window->SwapBuffers();
        // Waits for GL to complete the queued commands; otherwise an iteration could end with its
        // drawing still pending.
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = renderer->LastStats().drawCalls;
}
// Wall-clock time is used because CPU time could miss the waiting done in glFinish.
BENCHMARK(BM_Frame200Cones)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.visible = false;
    options.vsync = false;  // measure the work, not the display's refresh
    std::string screenshot;
    // Options handled here are dropped and the rest moved down behind argv[0]: --samples=8 plus
    // one other argument leaves argc at 2. kept never passes i, so no unread argument is
    // overwritten.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--samples=", 10) == 0) {
            options.samples = std::atoi(argv[i] + 10);
        } else if (std::strncmp(argv[i], "--screenshot=", 13) == 0) {
            screenshot = argv[i] + 13;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    try {
        // The window comes first, since the renderer needs a GL context to exist.
        window.emplace(options);
        renderer.emplace();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_render: %s\n", e.what());
        return 1;
    }
    std::printf("OpenGL ES: %s | %s | %d samples\n",
                reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), options.samples);
    // Drawn and captured before the benchmarks start, so it adds nothing to their times.
    if (!screenshot.empty()) {
        renderer->Draw(BusyFrame(), kWidth, kHeight);
        if (auto error = WritePng(CaptureFramebuffer(kWidth, kHeight), screenshot)) {
            std::fprintf(stderr, "bench_render: %s\n", error->c_str());
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released in reverse order of creation, the renderer while its window still exists.
    renderer.reset();
    window.reset();
    return 0;
}
