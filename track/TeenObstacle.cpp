/*
 * Handles one contact between the teen and a stacked cone. The cones after the touched one are
 * knocked loose first, then the touched one is charged for and unstacked unless it leads the
 * stack, and last it is put in the hand and the grab is reported.
 */
#include "track/TeenObstacle.h"

#include "core/Mathf.h"
#include "host/World.h"
#include "host/collision/Collider.h"
#include "run/CollectiblesPriceManager.h"
#include "stack/Collectible.h"
#include "stack/CollectiblesManager.h"
#include "stack/PriceEffectSpawner.h"
#include "track/TrackEvents.h"

namespace Host = Vintrel::Host;
using Vintrel::Gameplay::TrackEvent;
using Vintrel::Gameplay::Pilewind::Collectible;

// OnTriggerEnter relies on both managers, so they must be in the world when the teen wakes.
void TeenObstacle::Awake() {
    collectiblesPriceManager = world().FindObjectOfType<CollectiblesPriceManager>();
    collectiblesManager =
        world().FindObjectOfType<Vintrel::Gameplay::Pilewind::CollectiblesManager>();
}

void TeenObstacle::OnTriggerEnter(Host::Collider& other) {
    auto* cone = other.gameObject().GetComponent<Collectible>();
    if (!cone || !cone->transform().parent())
        return;
    // Held in the hand, it must never run the ground check.
    cone->SetCanFall(false);
    // One grab only: without its collider the teen meets nothing more (and any later contact
    // of this frame is dropped).
    if (auto* own = GetComponent<Host::Collider>())
        own->SetEnabled(false);
    animator->SetTrigger("pickup");
    auto& stack = *collectiblesManager;
    std::int32_t released = 0;
    if (!stack.IsLastCollectible(*cone)) {
        // Counted on both sides of the call because the result is not returned: 5 cones before and
        // 3 after make 2 released. The touched cone's own unstacking comes later and so does not
        // enter this number.
        const int before = stack.CountCollectibles();
        cone->UnstackNextCollectibles(true, false, priceDecrease);
        released = before - stack.CountCollectibles();
    }
    // The leading cone is neither charged nor unstacked, and its event carries lost = false.
    const bool takenAway = !stack.IsFirstCollectible(*cone);
    if (takenAway) {
        // A decrease of 1 becomes a price change of -1. Plain negation would overflow for the
        // lowest 32-bit value.
        const std::int32_t loss = Vintrel::Mathf::SaturatingNegate(priceDecrease);
        collectiblesPriceManager->AddPrice(loss);
        cone->priceEffectSpawner->SpawnEffect(loss);
        stack.UnstackCollectible(*cone, false, false, 0);
    }
    cone->transform().SetParent(hand.get(), true);
    cone->transform().SetLocalPosition({0, 0, 0});
    Vintrel::Gameplay::ReportTrackEvent(world(), {.kind = TrackEvent::Kind::Grab,
                                                  .element = gameObject().name(),
                                                  .cone = cone->gameObject().name(),
                                                  .released = released,
                                                  .lost = takenAway});
}

void TeenObstacle::Describe(Host::Description<TeenObstacle>& d) {
    d.Heading("Components");
    d.Field("animator", &TeenObstacle::animator).Required();
    d.Heading("Settings");
    d.Field("priceDecrease", &TeenObstacle::priceDecrease);
    d.Field("hand", &TeenObstacle::hand).Required();
}
