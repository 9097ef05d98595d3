/*
 * Passes whatever enters the trigger to UpgradeThroughGate and adds a haptic tick if it was a
 * cone, even one already at its top look.
 */
#include "track/CollectibleUpgradeGate.h"

#include "host/World.h"
#include "run/VibrationsManager.h"
#include "stack/PriceEffectSpawner.h"
#include "track/GateUpgrade.h"

void CollectibleUpgradeGate::OnTriggerEnter(Vintrel::Host::Collider& other) {
    if (!Vintrel::Gameplay::UpgradeThroughGate(*this, other, priceEffectSpawner))
        return;
    world().RequireObjectOfType<Vintrel::Utilities::VibrationsManager>().ActionHaptic();
}

void CollectibleUpgradeGate::Describe(Vintrel::Host::Description<CollectibleUpgradeGate>& d) {
    d.Field("priceEffectSpawner", &CollectibleUpgradeGate::priceEffectSpawner).Required();
}
