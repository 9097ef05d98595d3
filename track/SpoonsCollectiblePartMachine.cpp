/*
 * Feeds the cone from a finite set of displayed spoons. AddPart takes the lowest one under the
 * holder, unparents it and passes it to DropPiece. Unparenting is what uses a spoon up: the search
 * looks at the holder's children, so the next call finds the next lowest.
 */
#include "track/SpoonsCollectiblePartMachine.h"

#include <limits>

#include "host/World.h"

namespace Host = Vintrel::Host;

void SpoonsCollectiblePartMachine::AddPart(CollectibleController& collectibleController) {
    Host::Transform* spoon = GetLowestSpoon();
    if (!spoon)
        return;  // none left: nothing drops and nothing is charged
    spoon->SetParent(nullptr, true);
    DropPiece(spoon->gameObject(), collectibleController);
}

Host::Transform* SpoonsCollectiblePartMachine::GetLowestSpoon() const {
    const Host::Transform* holder = spoonsHolder.get();
    if (!holder)
        return nullptr;
    Host::Transform* lowest = nullptr;
    float lowestY = std::numeric_limits<float>::max();
    for (Host::Transform* child : holder->children()) {
        // A spoon awaiting destruction may still be listed under the holder; it must not be
        // picked.
        if (child->gameObject().isDestroyPending())
            continue;
        const float y = child->position().y;
        if (y < lowestY) {
            lowestY = y;
            lowest = child;
        }
    }
    return lowest;
}

void SpoonsCollectiblePartMachine::Describe(Host::Description<SpoonsCollectiblePartMachine>& d) {
    DescribeMachine(d);
    d.Field("spoonsHolder", &SpoonsCollectiblePartMachine::spoonsHolder);
}
