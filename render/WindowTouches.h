#pragma once
// Touch 0 from the window: the primary mouse button held and dragged is a finger on the screen.
// Positions reach the game in screen pixels of a phone 1080 wide (the window's framebuffer
// scaled to that width), so steering, scripts and the interface behave the same at any window
// size.

#include <span>
#include <vector>

#include "host/input/InputSource.h"
#include "host/input/Vector2.h"
#include "render/InputEvent.h"

namespace Vintrel::Render {

class WindowTouches final : public Host::InputSource {
public:
    static constexpr float kScreenWidth = 1080;

    void SetFramebufferSize(int width, int height);
    // The game's screen in its pixels.
    Host::Vector2 ScreenSize() const { return {kScreenWidth, kScreenWidth * aspect_}; }
    // Game pixels per framebuffer pixel.
    float Scale() const { return scale_; }

    // Takes one frame's window events (pointer events; the others are ignored here).
    void Feed(std::span<const InputEvent> events);
    // The system took the finger away (the window was hidden).
    void Cancel();

    void PollInto(std::vector<Host::RawFinger>& frame) override;

private:
    float scale_ = 1, aspect_ = 16.0f / 9.0f;
    Host::Vector2 position_;
    bool down_ = false;        // the button is held now
    bool reported_ = false;    // the game has seen the finger down
    bool releaseDue_ = false;  // the button went up since the last poll
    bool canceled_ = false;
};

}  // namespace Vintrel::Render
