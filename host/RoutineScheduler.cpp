/*
 * Keeps a list of coroutine frames and resumes each one when its wait is over. Start appends an
 * entry and runs it at once through Advance; afterwards the two phase methods decide from the wait
 * kind and the entry's stamps which entries to Advance again. Ending a routine goes through Kill,
 * which marks the entry dead but leaves it in the list, so indexes held by running Advance calls
 * stay valid. Compact removes dead entries once no Advance is on the stack.
 */
#include "host/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "host/GameObject.h"
#include "host/World.h"

namespace Vintrel::Host {

RoutineScheduler::~RoutineScheduler() {
    // Every frame here is suspended or finished: the world is not inside a frame.
    for (Entry& e : entries_) {
        // The frame of a dead entry is already destroyed, and destroying it twice would be
        // undefined behaviour.
        if (!e.dead && e.handle)
            e.handle.destroy();
    }
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    // Release empties the Routine, so from here each early return has to destroy the frame itself.
    Routine::Handle h = routine.Release();
    if (!h)
        return 0;
    if (!owner.gameObject().activeInHierarchy()) {
        h.destroy();
        world_.LogError("Routine not started: object '" + owner.gameObject().path() +
                        "' is inactive");
        return 0;
    }
    // Counting up before use makes the first id 1, which leaves 0 free to mean that nothing is
    // running.
    const RoutineId id = ++lastId_;
    entries_.push_back(Entry{id, h, &owner});
    ++owner.routineCount_;
    const std::size_t index = entries_.size() - 1;
    Advance(index);
    return entries_[index].dead ? 0 : id;
}

void RoutineScheduler::Kill(Entry& e) {
    if (e.dead)
        return;
    e.dead = true;
    ++deadCount_;
    if (e.owner)
        --e.owner->routineCount_;
    // Only a suspended frame may be destroyed; a running one is destroyed by Advance when it
    // suspends next.
    if (!e.running)
        e.handle.destroy();
}

void RoutineScheduler::Stop(RoutineId id) {
    for (Entry& e : entries_) {
        if (e.id == id && !e.dead) {
            e.stopped = true;
            Kill(e);
            return;
        }
    }
}

void RoutineScheduler::StopAllOf(Component& owner) {
    if (owner.routineCount_ == 0)
        return;
    for (Entry& e : entries_) {
        if (e.owner == &owner && !e.dead) {
            e.stopped = true;
            Kill(e);
        }
    }
}

void RoutineScheduler::Advance(std::size_t index) {
    // The handle is copied and the entry found by index, because a nested Start can reallocate
    // entries_ and leave references dangling.
    Routine::Handle h = entries_[index].handle;
    entries_[index].running = true;
    ++depth_;
    h.resume();  // may start, stop or append routines: re-read the entry afterwards
    --depth_;
    Entry& e = entries_[index];
    e.running = false;
    auto& promise = h.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            world_.LogError(std::string("Routine on '") +
                            (e.owner ? e.owner->gameObject().path() : std::string("?")) +
                            "' failed: " + ex.what());
        } catch (...) {
            world_.LogError("Routine failed with an unknown error");
        }
    }
    if (e.dead) {  // stopped while it ran
        // Kill left the frame alone because it was running, but has already adjusted both counts,
        // so just the frame remains to be destroyed.
        h.destroy();
        return;
    }
    if (h.done() || promise.error) {
        Kill(e);
        return;
    }
    e.suspendFrame = world_.time().frameCount;
    e.suspendPhase = phase_;
    switch (promise.wait) {
        case WaitKind::Seconds:
            e.resumeAt = world_.time().time + promise.amount;
            break;
        case WaitKind::RealSeconds:
            e.resumeAt = world_.time().realtimeSinceStartup + promise.amount;
            break;
        default:
            break;
    }
}

void RoutineScheduler::RunFramePhase() {
    ++phase_;
    const std::uint64_t frame = world_.time().frameCount;
    // The count is taken once, so routines appended while this loop runs are not visited in it.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        // A routine suspended in frame 10 is not looked at before frame 11, even if it waits for
        // zero seconds.
        if (e.dead || e.suspendFrame >= frame)
            continue;
        const auto& p = e.handle.promise();
        bool due = false;
        switch (p.wait) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::Seconds:
                due = world_.time().time >= e.resumeAt;
                break;
            case WaitKind::RealSeconds:
                due = world_.time().realtimeSinceStartup >= e.resumeAt;
                break;
            case WaitKind::Until:
                // An empty condition counts as met, since calling an empty std::function would
                // throw.
                due = !p.condition || p.condition();
                break;
            case WaitKind::EndOfFrame:
                break;
        }
        // The condition may itself start or stop routines, so the entry is read again by index and
        // not through e.
        if (due && !entries_[i].dead)
            Advance(i);
    }
    Compact();
}

void RoutineScheduler::RunEndOfFramePhase() {
    // Both phases advance the same counter. If the routines phase was 7 and this one is 8, a
    // routine that began waiting in 7 resumes now, while one that waits for the end of the frame
    // again during 8 is stamped 8 and stays for a later frame.
    const std::uint64_t phase = ++phase_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.dead || e.suspendPhase >= phase)
            continue;
        if (e.handle.promise().wait == WaitKind::EndOfFrame)
            Advance(i);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (depth_ > 0 || deadCount_ == 0)
        return;
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    deadCount_ = 0;
}

}  // namespace Vintrel::Host
