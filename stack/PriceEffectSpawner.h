#pragma once
// Creates a price popup on request, placed at this object plus an offset. Sits on cones,
// machines and gates.

#include <cstdint>

#include "host/Description.h"

class PriceEffectSpawner : public Vintrel::Host::ComponentOf<PriceEffectSpawner> {
public:
    Vintrel::Host::TemplateRef priceEffectPrefab;  // its root carries a PriceEffect
    Vintrel::Vector3 positionOffset{};

    // A new popup for `price`, the amount of the change as the caller asked for it.
    void SpawnEffect(std::int32_t price);

    static void Describe(Vintrel::Host::Description<PriceEffectSpawner>& d);
};
