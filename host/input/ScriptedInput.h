#pragma once
// An input source that replays a queue of frames, for tests and the headless runner. Once the
// queue is empty no finger touches the screen.
//
// Script text, one frame per line ('#' starts a comment):
//     0 540 300            finger 0 touching at (540, 300)
//     *10 0 540 300        the same frame ten times
//     0 560 300; 1 80 90   two fingers
//     0 up 560 300         finger 0 lifted at (560, 300)
//     0 cancel             finger 0 taken away by the system
//     -                    no finger

#include <deque>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "host/input/InputSource.h"

namespace Vintrel::Host {

class ScriptedInput final : public InputSource {
public:
    // Appends `repeat` copies of one frame.
    void Push(std::vector<RawFinger> frame, int repeat = 1);
    // Appends one frame in which the app also goes to the background (true) or comes back.
    void PushFrame(std::vector<RawFinger> fingers, std::optional<bool> hiddenChange);
    // Appends frames without fingers.
    void PushEmpty(int frames = 1) { Push({}, frames); }
    // Appends the frames of a script; throws std::invalid_argument naming the source and line.
    void Append(std::string_view script, std::string_view sourceName);

    std::size_t pendingFrames() const { return frames_.size(); }
    std::vector<RawFinger> Poll() override;
    std::optional<bool> TakeHiddenChange() override { return std::exchange(hiddenChange_, {}); }

private:
    struct Frame {
        std::vector<RawFinger> fingers;
        std::optional<bool> hiddenChange;
    };
    std::deque<Frame> frames_;
    std::optional<bool> hiddenChange_;  // of the frame polled last
};

}  // namespace Vintrel::Host
