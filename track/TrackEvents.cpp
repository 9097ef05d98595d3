/*
 * Turns event kinds into their printed names and passes events to the world's feed, dropping them
 * when there is none.
 */
#include "track/TrackEvents.h"

namespace Vintrel::Gameplay {

const char* TrackEventKindName(TrackEvent::Kind kind) {
    switch (kind) {
        case TrackEvent::Kind::Charge:
            return "charge";
        case TrackEvent::Kind::Upgrade:
            return "upgrade";
        case TrackEvent::Kind::Sale:
            return "sale";
        case TrackEvent::Kind::KnockOff:
            return "knockoff";
        case TrackEvent::Kind::Grab:
            return "grab";
    }
    // Reached for a value outside the enumerators; a new kind needs its own case above.
    return "";
}

void ReportTrackEvent(Host::World& world, const TrackEvent& event) {
    if (auto* feed = world.FindService<TrackEventFeed>())
        feed->onEvent.Raise(event);
}

}  // namespace Vintrel::Gameplay
