/*
 * Matches the raw fingers of a frame with those held from the frame before. A first pass gives
 * each tracked finger its touch; a second turns unmatched raw fingers into new touches. The two
 * tracked lists then trade places, so their storage is reused.
 */
#include "host/input/TouchTracker.h"

#include <algorithm>

namespace Vintrel::Host {

void TouchTracker::Update(std::span<const RawFinger> fingers) {
    touches_.clear();
    std::vector<char>& used = used_;
    used.assign(fingers.size(), 0);
    auto find = [&](int id) -> const RawFinger* {
        for (std::size_t i = 0; i < fingers.size(); ++i) {
            if (!used[i] && fingers[i].id == id) {
                used[i] = 1;
                return &fingers[i];
            }
        }
        return nullptr;
    };

    std::vector<Tracked>& stillDown = stillDown_;
    stillDown.clear();
    for (const Tracked& t : down_) {
        // Skips the search, so a raw finger that reuses the id stays unmatched and begins a new
        // touch in the same frame.
        if (t.liftedOnArrival) {
            touches_.push_back({t.id, TouchPhase::Ended, t.position, {}});
            continue;
        }
        const RawFinger* raw = find(t.id);
        if (!raw) {
            touches_.push_back({t.id, TouchPhase::Ended, t.position, {}});
        } else if (raw->state == RawFinger::State::Canceled) {
            // Uses the last known position, since a canceled finger may come without one.
            touches_.push_back({t.id, TouchPhase::Canceled, t.position, {}});
        } else if (raw->state == RawFinger::State::Up) {
            touches_.push_back(
                {t.id, TouchPhase::Ended, raw->position, raw->position - t.position});
        } else {
            const Vector2 delta = raw->position - t.position;
            const TouchPhase phase =
                delta == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
            touches_.push_back({t.id, phase, raw->position, delta});
            stillDown.push_back({t.id, raw->position, false});
        }
    }

    for (std::size_t i = 0; i < fingers.size(); ++i) {
        const RawFinger& raw = fingers[i];
        if (used[i] || raw.state == RawFinger::State::Canceled)
            continue;
        // An id that is still touching takes no second entry, but one that ended above may begin
        // again.
        const bool duplicate = std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) {
            return t.fingerId == raw.id && t.phase != TouchPhase::Ended &&
                   t.phase != TouchPhase::Canceled;
        });
        if (duplicate)
            continue;
        touches_.push_back({raw.id, TouchPhase::Began, raw.position, {}});
        // A finger that arrives already up gets Began now and Ended next frame.
        stillDown.push_back({raw.id, raw.position, raw.state == RawFinger::State::Up});
    }
    down_.swap(stillDown);
}

}  // namespace Vintrel::Host
