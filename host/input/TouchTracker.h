#pragma once
// Turns the raw fingers of each frame into touches with phases and movements. Touches are
// listed in the order their fingers came down; an ended or canceled touch is listed in the
// frame it ends and gone in the next.

#include <span>
#include <vector>

#include "host/input/InputSource.h"
#include "host/input/Touch.h"

namespace Vintrel::Host {

class TouchTracker {
public:
    // Derives this frame's touches from this frame's raw fingers.
    void Update(std::span<const RawFinger> fingers);
    const std::vector<Touch>& touches() const { return touches_; }

private:
    struct Tracked {
        int id;
        Vector2 position;
        bool liftedOnArrival;  // came down and up within one frame: ends in the next frame
    };
    std::vector<Touch> touches_;
    std::vector<Tracked> down_;  // fingers still down after this frame, in arrival order
    // Kept from frame to frame, so that a steady frame allocates nothing.
    std::vector<char> used_;  // per raw finger of this frame: matched to a tracked one
    std::vector<Tracked> stillDown_;
};

}  // namespace Vintrel::Host
