/*
 * Judges blockers by their state at the moment of asking, so a part stops blocking once it is
 * hidden.
 */
#include "track/CollectiblePart.h"

bool CollectiblePart::IsBlocked() const {
    for (const auto& blocker : blockerParts) {
        if (const CollectiblePart* part = blocker.get(); part && part->IsPresent())
            return true;
    }
    return false;
}

void CollectiblePart::Describe(Vintrel::Host::Description<CollectiblePart>& d) {
    d.Field("blockerParts", &CollectiblePart::blockerParts);
}
