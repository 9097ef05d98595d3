#pragma once
// Owns and resumes the routines of one world (see Routine.h).

#include <cstdint>
#include <vector>

#include "host/Ref.h"
#include "host/Routine.h"

namespace Vintrel::Host {

class Component;
class World;

class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait; 0 when it finished there or could not
    // start (its owner is not active).
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAllOf(Component& owner);

    // The routines phase: resumes routines whose seconds, frame or condition have come.
    void RunFramePhase();
    // The end-of-frame phase: resumes routines waiting for the end of the frame.
    void RunEndOfFramePhase();

    std::size_t RunningCount() const { return entries_.size() - deadCount_; }

private:
    struct Entry {
        RoutineId id;
        Routine::Handle handle;
        Component* owner;
        std::uint64_t suspendFrame = 0;
        std::uint64_t suspendPhase = 0;
        double resumeAt = 0;
        bool stopped = false;
        bool running = false;
        bool dead = false;
    };
    void Advance(std::size_t index);
    void Kill(Entry& e);
    void Compact();

    World& world_;
    std::vector<Entry> entries_;
    RoutineId lastId_ = 0;
    std::uint64_t phase_ = 0;
    std::size_t deadCount_ = 0;
    int depth_ = 0;  // nested Advance calls: no compaction while > 0
};

}  // namespace Vintrel::Host
