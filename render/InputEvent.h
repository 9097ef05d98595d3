#pragma once
// Raw input from the window, in the order it happened. The primary mouse button stands for the
// one finger of a touch screen: Down, Move while held, Up. Positions are framebuffer pixels with
// the origin at the bottom-left corner and y up, as a phone reports touches to the game.

#include <cstdint>
#include <vector>

#include "render/DrawList.h"

namespace Vintrel::Render {

enum class InputEventKind : std::uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    CloseRequested,
    Hidden,   // focus lost or iconified: the game should pause
    Shown,    // focused and not iconified again
    Resized,  // the framebuffer has a new size (position holds width and height)
};

struct InputEvent {
    InputEventKind kind;
    Float2 position;
    constexpr bool operator==(const InputEvent&) const = default;
};

// Turns the window system's callbacks into InputEvents. Cursor positions come in window
// coordinates (origin top-left) and are scaled to the framebuffer, which differs on high-density
// screens.
class InputQueue {
public:
    void SetSizes(int windowWidth, int windowHeight, int framebufferWidth, int framebufferHeight);
    void PrimaryButton(bool pressed, double cursorX, double cursorY);
    void CursorMoved(double cursorX, double cursorY);
    void FocusChanged(bool focused);
    void IconifiedChanged(bool iconified);
    void CloseRequested() { events_.push_back({InputEventKind::CloseRequested, {}}); }
    void FramebufferResized(int width, int height);

    const std::vector<InputEvent>& Events() const { return events_; }
    void Clear() { events_.clear(); }

private:
    Float2 ToFramebuffer(double cursorX, double cursorY) const;
    void UpdateVisibility();

    std::vector<InputEvent> events_;
    int windowWidth_ = 1, windowHeight_ = 1, framebufferWidth_ = 1, framebufferHeight_ = 1;
    bool pressed_ = false;
    Float2 last_;
    bool focused_ = true, iconified_ = false, hidden_ = false;
};

}  // namespace Vintrel::Render
