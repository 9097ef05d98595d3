#pragma once
// What the track's elements did to a run - a machine charging for a part, a gate upgrading or
// selling a cone, an obstacle knocking cones off, a teen grabbing one - told to whoever
// listens (the headless runner prints each with --events). The feed is a world service that a
// listener adds before the run; without it the elements tell no one.

#include <cstdint>
#include <string>

#include "core/Notification.h"
#include "host/World.h"

namespace Vintrel::Gameplay {

struct TrackEvent {
    enum class Kind { Charge, Upgrade, Sale, KnockOff, Grab };
    Kind kind = Kind::Charge;
    std::string element;        // the element's object name
    std::string cone;           // the cone concerned; "" when it no longer exists
    std::int32_t amount = 0;    // Charge, Upgrade, Sale: the price change the element asked for
    std::string part;           // Charge: the part's type name
    std::int32_t look = 0;      // Upgrade: the look the cone reached
    std::int32_t released = 0;  // KnockOff, Grab: cones knocked off behind the touched one
    bool lost = false;          // KnockOff: the touched cone was destroyed; Grab: taken away
};

// "charge", "upgrade", "sale", "knockoff", "grab".
const char* TrackEventKindName(TrackEvent::Kind kind);

class TrackEventFeed final : public Host::WorldService {
public:
    Notification<const TrackEvent&> onEvent;
};

// Raises the event on the world's feed, if it has one.
void ReportTrackEvent(Host::World& world, const TrackEvent& event);

}  // namespace Vintrel::Gameplay
