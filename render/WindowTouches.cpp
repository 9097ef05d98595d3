/*
 * Reduces the window's pointer events to at most one finger report per poll. Feed folds a batch of
 * events into a held state, the latest position and a pending release; PollInto then turns these
 * into a single report, and Cancel replaces what is pending with a cancellation. The framebuffer
 * size should be set before Feed, because positions are scaled as they arrive.
 */
#include "render/WindowTouches.h"

namespace Vintrel::Render {

using Finger = Host::RawFinger;

void WindowTouches::SetFramebufferSize(int width, int height) {
    if (width <= 0 || height <= 0)
        return;  // minimised: keep the last size
    // One scale serves both axes: a framebuffer of 540 x 960 gives 2, so a pointer at (270, 480)
    // becomes (540, 960).
    scale_ = kScreenWidth / static_cast<float>(width);
    aspect_ = static_cast<float>(height) / static_cast<float>(width);
}

void WindowTouches::Feed(std::span<const InputEvent> events) {
    for (const InputEvent& e : events) {
        const Host::Vector2 p{e.position.x * scale_, e.position.y * scale_};
        switch (e.kind) {
            case InputEventKind::PointerDown:
                down_ = true;
                position_ = p;
                break;
            case InputEventKind::PointerMove:
                // Moves without the button held are hovering, not touch.
                if (down_)
                    position_ = p;
                break;
            case InputEventKind::PointerUp:
                if (down_) {
                    position_ = p;
                    down_ = false;
                    releaseDue_ = true;
                }
                break;
            default:
                break;
        }
    }
}

void WindowTouches::Cancel() {
    if (down_ || reported_)
        canceled_ = true;
    down_ = false;
    releaseDue_ = false;
}

void WindowTouches::PollInto(std::vector<Finger>& frame) {
    if (canceled_) {
        canceled_ = false;
        // A press that was never reported disappears silently; the game gets no Canceled for a
        // finger it has not seen.
        if (reported_)
            frame.push_back({0, Finger::State::Canceled, position_});
        reported_ = false;
        return;
    }
    if (releaseDue_) {
        if (!reported_) {
            // Pressed and released between two frames: the game sees the press now and the
            // release in the next frame, so that a quick click still clicks.
            frame.push_back({0, Finger::State::Down, position_});
            reported_ = true;
            return;
        }
        // If the button is already down again, down_ is still set and the new press is reported at
        // the next poll.
        frame.push_back({0, Finger::State::Up, position_});
        releaseDue_ = false;
        reported_ = false;
        return;
    }
    // Down is repeated at each poll while the button is held, whether or not it moved.
    if (down_) {
        frame.push_back({0, Finger::State::Down, position_});
        reported_ = true;
    }
}

}  // namespace Vintrel::Render
