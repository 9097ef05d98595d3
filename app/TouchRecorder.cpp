#include "app/TouchRecorder.h"

#include <algorithm>
#include <cstdio>

namespace Vintrel::App {

using Finger = Host::RawFinger;

TouchRecorder::TouchRecorder(Host::InputSource& source, const Host::ApplicationFocus* focus,
                             int fps, std::ostream& out)
    : source_(source), focus_(focus), fps_(fps), out_(out), hidden_(focus && focus->isHidden()) {
    out_ << "# seconds   action   (recorded at " << fps_ << " frames per second)\n";
}

void TouchRecorder::Line(std::uint64_t frame, const char* action, const Host::Vector2* at) {
    // Six decimals put every frame of a day back on its own frame; nine digits give back a
    // position exactly.
    char text[128];
    if (at) {
        std::snprintf(text, sizeof text, "%.6f %s %.9g %.9g\n", static_cast<double>(frame) / fps_,
                      action, static_cast<double>(at->x), static_cast<double>(at->y));
    } else {
        std::snprintf(text, sizeof text, "%.6f %s\n", static_cast<double>(frame) / fps_, action);
    }
    // Each line goes out as it happens, so that a game that crashes or is killed leaves the
    // touches that led there.
    out_ << text << std::flush;
}

void TouchRecorder::Hidden(bool hidden) {
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    // The change belongs to the frame just polled.
    Line(frames_ - 1, hidden ? "hide" : "show", nullptr);
}

void TouchRecorder::PollInto(std::vector<Finger>& fingers) {
    source_.PollInto(fingers);
    const std::uint64_t frame = frames_++;
    if (focus_)
        Hidden(focus_->isHidden());  // the front end's change, made before this frame
    const auto zero =
        std::find_if(fingers.begin(), fingers.end(), [](const Finger& f) { return f.id == 0; });
    if (zero == fingers.end()) {
        // A finger that is missing counts as lifted where it was last seen.
        if (pressed_)
            Line(frame, "release", &at_);
        pressed_ = false;
        return;
    }
    switch (zero->state) {
        case Finger::State::Down:
            if (!pressed_) {
                Line(frame, "press", &zero->position);
            } else if (zero->position.x != at_.x || zero->position.y != at_.y) {
                Line(frame, "move", &zero->position);
            }
            pressed_ = true;
            at_ = zero->position;
            break;
        case Finger::State::Up:
            // A finger pressed and lifted within one frame shows as a press now and the
            // release in the next frame.
            if (!pressed_) {
                Line(frame, "press", &zero->position);
                at_ = zero->position;
                pressed_ = true;
                break;
            }
            Line(frame, "release", &zero->position);
            pressed_ = false;
            break;
        case Finger::State::Canceled:
            if (pressed_)
                Line(frame, "cancel", nullptr);
            pressed_ = false;
            break;
    }
}

std::optional<bool> TouchRecorder::TakeHiddenChange() {
    const std::optional<bool> change = source_.TakeHiddenChange();
    if (change)
        Hidden(*change);
    return change;
}

}  // namespace Vintrel::App
