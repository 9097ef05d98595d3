/*
 * Breaks the stack at the cone that touched. The cones behind it are let go first, then the cone
 * itself is charged for and removed unless it leads the stack, and one event sums up both. Awake
 * looks up the two managers that the trigger handler dereferences, so both must exist by then.
 */
#include "track/Obstacle.h"

#include "core/Mathf.h"
#include "host/World.h"
#include "host/collision/Collider.h"
#include "run/CollectiblesPriceManager.h"
#include "run/PlayerController.h"
#include "stack/Collectible.h"
#include "stack/CollectiblesManager.h"
#include "stack/PriceEffectSpawner.h"
#include "track/TrackEvents.h"

namespace Host = Vintrel::Host;
using Vintrel::Gameplay::TrackEvent;
using Vintrel::Gameplay::Pilewind::Collectible;

void Obstacle::Awake() {
    collectiblesPriceManager = world().FindObjectOfType<CollectiblesPriceManager>();
    collectiblesManager =
        world().FindObjectOfType<Vintrel::Gameplay::Pilewind::CollectiblesManager>();
}

void Obstacle::OnTriggerEnter(Host::Collider& other) {
    auto* cone = other.gameObject().GetComponent<Collectible>();
    // Only stacked cones have a parent; loose ones pass untouched.
    if (!cone || !cone->transform().parent())
        return;
    // Comes before any stack check, so a lone first cone is pushed back too.
    if (shouldPushback)
        world().RequireObjectOfType<PlayerController>().PushBack();
    auto& stack = *collectiblesManager;
    std::int32_t released = 0;
    if (!stack.IsLastCollectible(*cone)) {
        // Counted around the release and before the cone's own removal, so the cone itself is left
        // out: a fall from 6 to 3 gives 3.
        const int before = stack.CountCollectibles();
        cone->UnstackNextCollectibles(true, false, priceDecrease);
        released = before - stack.CountCollectibles();
    }
    // The name is read before the cone is removed below with a delay of 0.
    TrackEvent event{.kind = TrackEvent::Kind::KnockOff,
                     .element = gameObject().name(),
                     .cone = cone->gameObject().name(),
                     .released = released};
    if (!stack.IsFirstCollectible(*cone)) {
        // Plain negation of the lowest int32 would overflow.
        const std::int32_t loss = Vintrel::Mathf::SaturatingNegate(priceDecrease);
        collectiblesPriceManager->AddPrice(loss);
        cone->priceEffectSpawner->SpawnEffect(loss);
        stack.UnstackCollectible(*cone, true, false, 0);
        event.lost = true;
    }
    // A lone first cone loses nothing, so it sends no event.
    if (event.released > 0 || event.lost)
        Vintrel::Gameplay::ReportTrackEvent(world(), event);
}

void Obstacle::Describe(Host::Description<Obstacle>& d) {
    d.Field("priceDecrease", &Obstacle::priceDecrease);
    d.Field("shouldPushback", &Obstacle::shouldPushback);
}
