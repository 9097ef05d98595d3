#pragma once
// What an upgrade gate and a decision gate do alike to a cone passing through: one step up its
// look ladder, the bonus shown at the gate, and a short shake of the cone's scale.

#include "host/collision/Collider.h"

class PriceEffectSpawner;
class CollectibleController;

namespace Vintrel::Gameplay {

// The cone's controller when `other` is a cone, after upgrading and shaking it; else nullptr.
CollectibleController* UpgradeThroughGate(Host::Component& gate, Host::Collider& other,
                                          const Host::Ref<PriceEffectSpawner>& priceEffectSpawner);

}  // namespace Vintrel::Gameplay
