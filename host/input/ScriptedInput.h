#pragma once
// An input source that replays a queue of frames, for tests and the headless runner. Once the
// queue is empty no finger touches the screen. Repeated frames and slides are kept as one entry
// each, so a long script costs memory by its lines, not by the frames it lasts.
//
// Script text, one frame per line ('#' starts a comment):
//     0 540 300            finger 0 touching at (540, 300)
//     *10 0 540 300        the same frame ten times
//     0 560 300; 1 80 90   two fingers
//     0 up 560 300         finger 0 lifted at (560, 300)
//     0 cancel             finger 0 taken away by the system
//     -                    no finger

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "host/input/InputSource.h"

namespace Vintrel::Host {

class ScriptedInput final : public InputSource {
public:
    // Appends `repeat` copies of one frame.
    void Push(std::vector<RawFinger> frame, std::uint64_t repeat = 1);
    // Appends one frame in which the app also goes to the background (true) or comes back.
    void PushFrame(std::vector<RawFinger> fingers, std::optional<bool> hiddenChange);
    // Appends frames without fingers.
    void PushEmpty(std::uint64_t frames = 1) { Push({}, frames); }
    // Appends `steps` frames in which finger `id`, pressed, moves evenly from `from` to `to`:
    // frame s (from 1) is at from + (to - from) * s / steps, so the last one is at `to`.
    void PushSlide(int id, Vector2 from, Vector2 to, std::uint64_t steps);
    // The app goes to the background (true) or comes back in a frame already queued: `frame`
    // counts from the next one that Poll returns and is below pendingFrames().
    void SetHiddenChange(std::uint64_t frame, bool hidden);
    // Appends the frames of another queue, emptying it.
    void Append(ScriptedInput&& more);
    // Appends the frames of a script; throws std::invalid_argument naming the source and line.
    void Append(std::string_view script, std::string_view sourceName);

    std::uint64_t pendingFrames() const { return pending_; }
    void PollInto(std::vector<RawFinger>& frame) override;
    std::optional<bool> TakeHiddenChange() override { return std::exchange(hiddenChange_, {}); }

private:
    // `count` more frames of `frame`; a slide moves the first finger of it at every frame.
    struct Run {
        std::vector<RawFinger> frame;
        std::uint64_t count = 0;
        bool slide = false;
        Vector2 from, to;
        std::uint64_t steps = 0;
    };
    std::deque<Run> runs_;
    std::uint64_t pending_ = 0;
    std::uint64_t polled_ = 0;                     // frames returned so far
    std::map<std::uint64_t, bool> hiddenChanges_;  // by frame, counted as polled_ counts
    std::optional<bool> hiddenChange_;             // of the frame polled last
};

}  // namespace Vintrel::Host
