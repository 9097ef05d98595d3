#include "render/FrontEnd.h"

#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>
#endif

#include "host/World.h"
#include "host/collision/ScreenRaycaster.h"
#include "host/input/ApplicationFocus.h"
#include "host/input/InputService.h"
#include "host/media/AudioService.h"
#include "render/AudioDevice.h"
#include "render/Renderer.h"
#include "render/SceneDrawer.h"
#include "render/Screenshot.h"
#include "render/SoundPlayer.h"
#include "render/Window.h"

namespace Vintrel::Render {

namespace {

WindowOptions WindowOptionsOf(const FrontEndOptions& o) {
    WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    w.visible = o.visible;
    w.vsync = o.vsync;
    w.samples = o.samples;
    w.title = o.title;
    w.heapPrimer = o.heapPrimer;
    return w;
}

// The OpenGL driver is unloaded when the window system shuts down, taking with it the globals that
// still point at its caches; the leak checker would report those caches as leaks of the game.
// Holding the driver's libraries open keeps them reachable.
void KeepGlDriverLoadedForLeakChecks() {
#if defined(__SANITIZE_ADDRESS__)
    for (const char* lib :
         {"libGLX_mesa.so.0", "libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);
#endif
}

// Work that needs no window, started as the front end is made so that it is done while the
// window opens (opening one takes a software OpenGL driver a few hundred milliseconds). The
// browser build has no threads to spare: there it is done when first asked for.
template <class Work>
auto StartEarly(Work work) {
#if defined(__EMSCRIPTEN__)
    return std::async(std::launch::deferred, std::move(work));
#else
    return std::async(std::launch::async, std::move(work));
#endif
}

struct OpenedSound {
    std::unique_ptr<AudioDevice> device;
    // What it logged while opening, passed on to the world's log by the thread that takes it.
    std::shared_ptr<std::vector<std::string>> said;
};

OpenedSound OpenSoundDevice() {
    OpenedSound opened{nullptr, std::make_shared<std::vector<std::string>>()};
    opened.device = std::make_unique<AudioDevice>(
        [said = opened.said](std::string_view m) { said->emplace_back(m); });
    return opened;
}

}  // namespace

// Declared in the order they must be made: the renderer needs the window's context.
struct FrontEnd::Parts {
    Parts(const FrontEndOptions& o, SceneResources::Log log)
        : faces(StartEarly([] { return BakeFaces(); })),
          opening(StartEarly(OpenSoundDevice)),
          window(WindowOptionsOf(o)),
          renderer(faces.get(), o.programCache),
          resources(renderer, o.contentRoot, std::move(log)),
          drawer(resources),
          contentRoot(o.contentRoot) {}

    std::future<RendererFaces> faces;
    // The sound device opens beside the window and is taken once the first frame is shown, or
    // earlier when a sound is due: neither the window nor the first picture waits for it.
    std::future<OpenedSound> opening;
    Window window;
    Renderer renderer;
    SceneResources resources;
    SceneDrawer drawer;
    std::unique_ptr<AudioDevice> audio;
    std::optional<SoundPlayer> sounds;
    std::filesystem::path contentRoot;
    Host::ScreenRaycaster raycaster;
    DrawList list;
    std::optional<Image> captured;
};

FrontEnd::FrontEnd(const FrontEndOptions& options)
    : parts_((KeepGlDriverLoadedForLeakChecks(),
              std::make_unique<Parts>(options, [this](std::string_view m) {
                  if (world_)
                      world_->LogError(m);
              }))) {
    touches_.SetFramebufferSize(framebufferWidth(), framebufferHeight());
}

FrontEnd::FrontEnd(Host::World& world, const FrontEndOptions& options) : FrontEnd(options) {
    Attach(world);
}

void FrontEnd::Attach(Host::World& world) {
    Detach();
    world_ = &world;
    if (auto* input = world.FindService<Host::InputService>())
        input->SetSceneRaycaster(&parts_->raycaster);
    world.SetRenderCallback([this](Host::World& w) { Render(w); });
}

void FrontEnd::Detach() {
    if (!world_)
        return;
    world_->SetRenderCallback(nullptr);
    if (auto* input = world_->FindService<Host::InputService>())
        input->SetSceneRaycaster(nullptr);
    world_ = nullptr;
}

FrontEnd::~FrontEnd() {
    Detach();
}

bool FrontEnd::PollEvents() {
    const auto& events = parts_->window.PollEvents();
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEventKind::CloseRequested:
                closing_ = true;
                break;
            case InputEventKind::Hidden:
                touches_.Cancel();
                if (world_)
                    Host::ApplicationFocusOf(*world_).SetHidden(true);
                break;
            case InputEventKind::Shown:
                if (world_)
                    Host::ApplicationFocusOf(*world_).SetHidden(false);
                break;
            default:
                break;
        }
    }
    touches_.SetFramebufferSize(framebufferWidth(), framebufferHeight());
    touches_.Feed(events);
    if (auto* input = world_ ? world_->FindService<Host::InputService>() : nullptr) {
        const Host::Vector2 screen = touches_.ScreenSize();
        input->SetScreenSize(static_cast<int>(std::lround(screen.x)),
                             static_cast<int>(std::lround(screen.y)));
    }
    return !closing_ && !parts_->window.ShouldClose();
}

void FrontEnd::Render(Host::World& world) {
    const int w = framebufferWidth(), h = framebufferHeight();
    if (auto* audio = world.FindService<Host::AudioService>()) {
        if (!audio->muted && !audio->pending().empty()) {
            OpenSound(true);
            parts_->sounds->Play(audio->pending());
        }
        soundsPlayed_ = audio->pending().size();
    }
    if (w <= 0 || h <= 0)
        return;  // minimised
    ScreenMapping screen{
        w, h, WindowTouches::kScreenWidth,
        WindowTouches::kScreenWidth * static_cast<float>(h) / static_cast<float>(w)};
    if (const auto* input = world.FindService<Host::InputService>()) {
        screen.screenWidth = static_cast<float>(input->screenWidth());
        screen.screenHeight = static_cast<float>(input->screenHeight());
    }
    parts_->drawer.Build(world, screen, parts_->list);
    parts_->renderer.Draw(parts_->list, w, h);
    if (captureNext_) {
        parts_->captured = CaptureFramebuffer(w, h);
        captureNext_ = false;
    }
}

void FrontEnd::Present() {
    if (!world_) {
        parts_->window.SwapBuffers();
        return;
    }
    // Sounds queued after the render phase (by end-of-frame routines) play in the next frame.
    if (auto* audio = world_->FindService<Host::AudioService>()) {
        std::vector<Host::AudioPlay> queued = audio->Drain();
        for (std::size_t i = soundsPlayed_; i < queued.size(); ++i)
            audio->Enqueue(std::move(queued[i]));
    }
    soundsPlayed_ = 0;
    parts_->window.SwapBuffers();
    OpenSound(false);
}

void FrontEnd::OpenSound(bool wait) {
    if (parts_->sounds)
        return;
    if (!wait && parts_->opening.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
        return;  // still opening: taken after a later frame
    OpenedSound opened = parts_->opening.get();
    for (const std::string& line : *opened.said)
        world_->LogInfo(line);
    parts_->audio = std::move(opened.device);
    parts_->sounds.emplace(*parts_->audio, parts_->contentRoot, [this](std::string_view m) {
        if (world_)
            world_->LogError(m);
    });
}

InputQueue& FrontEnd::windowInput() {
    return parts_->window.input();
}

const std::optional<Image>& FrontEnd::captured() const {
    return parts_->captured;
}
bool FrontEnd::isSilent() const {
    return !parts_->audio || parts_->audio->IsSilent();
}
int FrontEnd::lastDrawCalls() const {
    return parts_->renderer.LastStats().drawCalls;
}
int FrontEnd::lastMeshesDrawn() const {
    return parts_->renderer.LastStats().meshesDrawn;
}
int FrontEnd::playedSoundCount() const {
    return parts_->sounds ? parts_->sounds->playedCount() : 0;
}
int FrontEnd::framebufferWidth() const {
    return parts_->window.FramebufferWidth();
}
int FrontEnd::framebufferHeight() const {
    return parts_->window.FramebufferHeight();
}

}  // namespace Vintrel::Render
