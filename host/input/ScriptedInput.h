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
#include <string_view>
#include <vector>

#include "host/input/InputSource.h"

namespace Vintrel::Host {

class ScriptedInput final : public InputSource {
public:
    // Appends `repeat` copies of one frame.
    void Push(std::vector<RawFinger> frame, int repeat = 1);
    // Appends frames without fingers.
    void PushEmpty(int frames = 1) { Push({}, frames); }
    // Appends the frames of a script; throws std::invalid_argument naming the source and line.
    void Append(std::string_view script, std::string_view sourceName);

    std::size_t pendingFrames() const { return frames_.size(); }
    std::vector<RawFinger> Poll() override;

private:
    std::deque<std::vector<RawFinger>> frames_;
};

}  // namespace Vintrel::Host
