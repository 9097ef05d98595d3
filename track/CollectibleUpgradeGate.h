#pragma once
// A gate across the track that moves every cone passing through it one look up its ladder,
// adds the look's bonus to the run price, shakes the cone and ticks the haptics.

#include "host/Description.h"

class PriceEffectSpawner;

class CollectibleUpgradeGate : public Vintrel::Host::ComponentOf<CollectibleUpgradeGate> {
public:
    Vintrel::Host::Ref<PriceEffectSpawner> priceEffectSpawner;

    static void Describe(Vintrel::Host::Description<CollectibleUpgradeGate>& d);

protected:
    void OnTriggerEnter(Vintrel::Host::Collider& other) override;
};
