/*
 * Handles each cone that enters the trigger in a single pass: it is taken off the stack, sent to a
 * tray, and paid for with a haptic, a price increase and an effect. Colliders without a
 * Collectible are ignored. The only state kept between cones is the tray index, which moves on
 * once per cone.
 */
#include "finish/ScoreTowerTrayer.h"

#include <algorithm>

#include "host/World.h"
#include "host/collision/Collider.h"
#include "run/CollectiblesPriceManager.h"
#include "run/VibrationsManager.h"
#include "stack/Collectible.h"
#include "stack/CollectiblesManager.h"
#include "stack/PriceEffectSpawner.h"

using namespace Vintrel;

namespace {
constexpr float kJumpPower = 1;
constexpr float kJumpSeconds = 0.5f;
}  // namespace

void ScoreTowerTrayer::OnTriggerEnter(Host::Collider& other) {
    using Gameplay::Pilewind::Collectible;
    auto* cone = other.gameObject().GetComponent<Collectible>();
    if (!cone)
        return;
    world().RequireObjectOfType<Gameplay::Pilewind::CollectiblesManager>().UnstackCollectible(
        *cone, false, false, 0);
    Host::Transform& trays = *traysHolder;
    // Cones laid on the trays in the level make room, one per arriving cone.
    if (auto* laid = trays.gameObject().GetComponentInChildren<Collectible>())
        laid->gameObject().SetActive(false);
    const int trayCount = trays.childCount();
    // Without trays there is nowhere to land: the cone stays where it left the stack.
    if (trayCount > 0) {
        // The child count is read afresh for each cone, so an index left from a longer row is
        // pulled back: index 4 with 3 trays gives tray 2.
        const int tray = std::clamp(lastTrayIndex, 0, trayCount - 1);
        const Vector3 landing = trays.GetChild(tray).position() + positionOffset;
        world().tweens().Jump(cone->transform(), landing, kJumpPower, 1, kJumpSeconds);
    }
    world().RequireObjectOfType<Utilities::VibrationsManager>().ActionHaptic();
    world().RequireObjectOfType<CollectiblesPriceManager>().AddPrice(priceIncrease);
    cone->priceEffectSpawner->SpawnEffect(priceIncrease);
    // With 3 trays, successive cones land on 0, 1, 2, 2. With none, the inner minimum is -1 and
    // the outer maximum keeps the index at 0.
    lastTrayIndex = std::max(0, std::min(lastTrayIndex + 1, trayCount - 1));
}

void ScoreTowerTrayer::Describe(Host::Description<ScoreTowerTrayer>& d) {
    d.Field("traysHolder", &ScoreTowerTrayer::traysHolder);
    d.Field("positionOffset", &ScoreTowerTrayer::positionOffset);
    d.Field("priceIncrease", &ScoreTowerTrayer::priceIncrease);
}
