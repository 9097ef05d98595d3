/*
 * Finds the cone's controller, has it climb and pay its bonus, shakes the cone and reports the
 * climb. UpgradeCollectible returns nothing, so the look index is compared before and after to
 * learn whether a step was made. A cone that cannot climb still gets the shake, but no event is
 * sent.
 */
#include "track/GateUpgrade.h"

#include "host/World.h"
#include "stack/PriceEffectSpawner.h"
#include "track/CollectibleController.h"
#include "track/TrackEvents.h"

namespace Vintrel::Gameplay {

namespace {
constexpr float kShakeSeconds = 0.5f;
constexpr float kShakeStrength = 0.5f;
constexpr int kShakeVibrato = 2;
constexpr float kShakeRandomness = 90;
}  // namespace

CollectibleController* UpgradeThroughGate(Host::Component& gate, Host::Collider& other,
                                          const Host::Ref<PriceEffectSpawner>& priceEffectSpawner) {
    auto* controller = other.gameObject().GetComponent<CollectibleController>();
    if (!controller)
        return nullptr;
    const std::int32_t before = controller->GetCurrentUpgradeIndex();
    controller->UpgradeCollectible(*priceEffectSpawner);
    gate.world().tweens().ShakeScale(controller->transform(), kShakeSeconds,
                                     Vector3::One() * kShakeStrength, kShakeVibrato,
                                     kShakeRandomness, true);
    const std::int32_t look = controller->GetCurrentUpgradeIndex();
    // Going from look 1 to 2 reports look 2 with its bonus. The test also protects the indexing
    // below: with no looks the index stays 0 and is not used.
    if (look != before) {
        ReportTrackEvent(
            gate.world(),
            {.kind = TrackEvent::Kind::Upgrade,
             .element = gate.gameObject().name(),
             .cone = controller->gameObject().name(),
             .amount =
                 controller->collectibleUpgrades[static_cast<std::size_t>(look)].priceIncrease,
             .look = look});
    }
    return controller;
}

}  // namespace Vintrel::Gameplay
