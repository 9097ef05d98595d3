#pragma once
// A gate that upgrades every cone passing through it like the upgrade gate, without the
// haptic tick; levels set it beside another gate as the player's choice.

#include <cstdint>

#include "host/Description.h"

class PriceEffectSpawner;

namespace Vintrel::Gameplay::DecisionGates {

// Kept beside the gate for level data that names it; a decision gate does no arithmetic.
enum class MathOperation : std::int32_t {
    Addition = 0,
    Subtraction = 1,
    Multiplication = 2,
};

class DecisionGate : public Host::ComponentOf<DecisionGate> {
public:
    Host::Ref<PriceEffectSpawner> priceEffectSpawner;

    static void Describe(Host::Description<DecisionGate>& d);

protected:
    void OnTriggerEnter(Host::Collider& other) override;
};

}  // namespace Vintrel::Gameplay::DecisionGates
