#pragma once
// The game in a window: opens it with its renderer and sound, draws the world in its render
// phase, plays the queued sounds, turns window events into touches, presses on colliders and
// the hidden state, and presents the frame. The caller steps the world between PollEvents and
// Present.
//
//     FrontEnd front(world, options);
//     input.SetSource(&front.touches());
//     while (front.PollEvents()) { world.Step(dt); front.Present(); }

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "render/WindowTouches.h"

namespace Vintrel::Host {
class World;
}

namespace Vintrel::Render {

struct Image;
class HeapPrimer;

struct FrontEndOptions {
    int width = 540, height = 960;
    bool visible = true;
    bool vsync = true;
    int samples = 4;
    std::string title = "vintrel";
    std::filesystem::path contentRoot;  // sounds and textures are read below it
    // Where the renderer keeps its linked programs from one start to the next (ProgramCache.h);
    // empty: compiled at every start.
    std::filesystem::path programCache;
    // Heap memory being readied for the first frame, released once the window system has
    // started (WindowOptions::heapPrimer).
    HeapPrimer* heapPrimer = nullptr;
};

class FrontEnd {
public:
    // Throws std::runtime_error saying why when the window or the renderer cannot be made.
    FrontEnd(Host::World& world, const FrontEndOptions& options);
    // The window and its renderer alone, for a caller that readies its world meanwhile (on
    // another thread: the front end does not touch a world before Attach).
    explicit FrontEnd(const FrontEndOptions& options);
    // From now on the world's render phase draws into this window, and the window's events and
    // size reach the world. A world attached before is let go.
    void Attach(Host::World& world);
    // Lets go of the attached world (its render phase draws nothing from now on).
    void Detach();
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Takes the window's events and tells the world its screen size. False once the window
    // has been asked to close.
    bool PollEvents();
    // The finger of the window's mouse, for the input service.
    WindowTouches& touches() { return touches_; }
    // The window's raw input, for sources besides its own callbacks (a browser page's touches).
    InputQueue& windowInput();
    // The next frame drawn is kept in captured().
    void CaptureNextFrame() { captureNext_ = true; }
    const std::optional<Image>& captured() const;
    // Shows the frame drawn in the world's render phase and hands over the played sounds.
    void Present();

    // Silent also until the sound device is taken: once it has opened, after a frame is shown,
    // or as soon as a sound is due.
    bool isSilent() const;
    // Of the last frame drawn.
    int lastDrawCalls() const;
    int lastMeshesDrawn() const;
    int playedSoundCount() const;
    int framebufferWidth() const;
    int framebufferHeight() const;

private:
    struct Parts;
    void Render(Host::World& world);
    // Takes the sound device opened in the background, unless it is taken already; without
    // `wait`, only if it has finished opening.
    void OpenSound(bool wait);

    Host::World* world_ = nullptr;
    WindowTouches touches_;
    std::unique_ptr<Parts> parts_;
    bool closing_ = false;
    bool captureNext_ = false;
    std::size_t soundsPlayed_ = 0;  // of the queue, in this frame's render phase
};

}  // namespace Vintrel::Render
