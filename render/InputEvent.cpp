/*
 * Puts button, cursor, focus and size reports into one ordered list of events, mapping pointer
 * positions to the framebuffer on the way. The sizes from the last SetSizes or FramebufferResized
 * call set the scale for later positions. The button and focus state decide which reports become
 * events.
 */
#include "render/InputEvent.h"

namespace Vintrel::Render {

void InputQueue::SetSizes(int ww, int wh, int fw, int fh) {
    // ToFramebuffer divides by the window size, so a zero or negative one becomes 1.
    windowWidth_ = ww > 0 ? ww : 1;
    windowHeight_ = wh > 0 ? wh : 1;
    framebufferWidth_ = fw;
    framebufferHeight_ = fh;
}

Float2 InputQueue::ToFramebuffer(double cx, double cy) const {
    const double sx = static_cast<double>(framebufferWidth_) / windowWidth_;
    const double sy = static_cast<double>(framebufferHeight_) / windowHeight_;
    // With a 400 x 300 window and an 800 x 600 framebuffer, the cursor (100, 50) becomes (200,
    // 500), as 600 - 50 * 2 = 500.
    return {static_cast<float>(cx * sx), static_cast<float>(framebufferHeight_ - cy * sy)};
}

void InputQueue::PrimaryButton(bool pressed, double cx, double cy) {
    if (pressed == pressed_)
        return;  // repeated reports say nothing new
    pressed_ = pressed;
    last_ = ToFramebuffer(cx, cy);
    events_.push_back({pressed ? InputEventKind::PointerDown : InputEventKind::PointerUp, last_});
}

void InputQueue::CursorMoved(double cx, double cy) {
    if (!pressed_)
        return;
    last_ = ToFramebuffer(cx, cy);
    events_.push_back({InputEventKind::PointerMove, last_});
}

void InputQueue::FocusChanged(bool focused) {
    focused_ = focused;
    UpdateVisibility();
}

void InputQueue::IconifiedChanged(bool iconified) {
    iconified_ = iconified;
    UpdateVisibility();
}

void InputQueue::UpdateVisibility() {
    const bool hidden = !focused_ || iconified_;
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    // A finger cannot stay down on a screen the player has left.
    if (hidden && pressed_) {
        // No cursor position comes with a focus change, so the release is placed at the last known
        // one, ahead of Hidden.
        pressed_ = false;
        events_.push_back({InputEventKind::PointerUp, last_});
    }
    events_.push_back({hidden ? InputEventKind::Hidden : InputEventKind::Shown, {}});
}

void InputQueue::FramebufferResized(int width, int height) {
    framebufferWidth_ = width;
    framebufferHeight_ = height;
    events_.push_back(
        {InputEventKind::Resized, {static_cast<float>(width), static_cast<float>(height)}});
}

}  // namespace Vintrel::Render
