#pragma once
// Where touches come from: the front end fills an InputSource from the window, the headless
// runner from a script. The input service polls it once per frame.

#include <optional>
#include <vector>

#include "host/input/Vector2.h"

namespace Vintrel::Host {

// The raw state of one finger in one frame, as the device reports it.
struct RawFinger {
    enum class State {
        Down,      // touching at `position`
        Up,        // lifted at `position` this frame
        Canceled,  // taken away by the system this frame
    };
    int id = 0;
    State state = State::Down;
    Vector2 position;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Fills `frame` (empty on entry) with the fingers of this frame. A finger that was down and
    // is missing from the list counts as lifted where it was last seen. The input service passes
    // the same buffer every frame, so that a steady frame allocates nothing.
    virtual void PollInto(std::vector<RawFinger>& frame) = 0;
    // The same into a new list.
    std::vector<RawFinger> Poll() {
        std::vector<RawFinger> frame;
        PollInto(frame);
        return frame;
    }
    // After Poll: true when the app went to the background in this frame (a call came in, the
    // screen was covered), false when it came back; nothing when neither happened.
    virtual std::optional<bool> TakeHiddenChange() { return std::nullopt; }
};

}  // namespace Vintrel::Host
