/*
 * Hands whatever enters the trigger to UpgradeThroughGate and ignores the result, as nothing more
 * happens here for a cone.
 */
#include "track/DecisionGate.h"

#include "stack/PriceEffectSpawner.h"
#include "track/GateUpgrade.h"

namespace Vintrel::Gameplay::DecisionGates {

void DecisionGate::OnTriggerEnter(Host::Collider& other) {
    UpgradeThroughGate(*this, other, priceEffectSpawner);
}

void DecisionGate::Describe(Host::Description<DecisionGate>& d) {
    d.Field("priceEffectSpawner", &DecisionGate::priceEffectSpawner).Required();
}

}  // namespace Vintrel::Gameplay::DecisionGates
