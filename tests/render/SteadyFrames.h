#pragma once
// Counts heap allocations frame by frame in a running game and reports those of its steady
// frames. A frame is steady when nothing comes or goes: the world's structure stays as it was
// in it and in the frame before (no object or component made, destroyed, switched on or off,
// re-parented; what is made in one frame starts in the next) and no event is heard (a price
// change, popup, sound or haptic, as the run observer reports them). A frame in which a cone
// joins the stack does allocate: its popup is made, its tween added and its event line
// written, and a list kept for the frames after may grow for the first time.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/World.h"
#include "tests/render/AllocationCounter.h"

namespace Vintrel::Testing {

struct SteadyFrames {
    int frames = 0;  // run
    int steady = 0;
    std::string allocating;  // " frame F: N;" for each steady frame that allocated
};

// Runs up to `count` frames, each by calling frame(), while running() holds; `events` is the
// number of events heard so far, raised by whoever listens.
template <class Frame, class Running>
SteadyFrames CountSteadyFrames(Host::World& world, const int& events, int count, Frame&& frame,
                               Running&& running) {
    SteadyFrames result;
    std::vector<std::pair<int, std::size_t>> allocating;
    allocating.reserve(static_cast<std::size_t>(count));
    bool changedBefore = true;
    for (; result.frames < count && running(); ++result.frames) {
        const std::uint64_t version = world.structureVersion();
        const int eventsBefore = events;
        const std::size_t before = AllocationCount();
        frame();
        const std::size_t made = AllocationCount() - before;
        const bool cameBefore = changedBefore;
        changedBefore = world.structureVersion() != version;
        if (changedBefore || cameBefore || events != eventsBefore)
            continue;
        ++result.steady;
        if (made > 0)
            allocating.emplace_back(result.frames, made);
    }
    std::ostringstream list;
    for (const auto& [f, n] : allocating)
        list << " frame " << f << ": " << n << ";";
    result.allocating = list.str();
    return result;
}

}  // namespace Vintrel::Testing
