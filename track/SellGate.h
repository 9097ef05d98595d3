#pragma once
// A gate that takes cones off the front of the stack: for each cone that touches it the last
// cone of the stack is charged, set on the gate's conveyor belt and slides off to the belt's
// end, where it disappears. The belt's texture runs all the time.

#include <cstdint>

#include "host/Description.h"
#include "host/media/MeshRenderer.h"

class PriceEffectSpawner;
namespace Vintrel::Gameplay::Pilewind {
class CollectiblesManager;
}

class SellGate : public Vintrel::Host::ComponentOf<SellGate> {
public:
    Vintrel::Host::Ref<PriceEffectSpawner> priceEffectSpawner;
    Vintrel::Host::Ref<Vintrel::Host::MeshRenderer> conveyorMesh;
    Vintrel::Host::TransformRef conveyorEnd;  // only its world X is used
    std::int32_t priceDecrease = 1;
    float conveyorSpeed = 1;  // texture units a second along U

    static void Describe(Vintrel::Host::Description<SellGate>& d);

protected:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Vintrel::Host::Collider& other) override;

private:
    Vintrel::Host::Ref<Vintrel::Gameplay::Pilewind::CollectiblesManager> collectiblesManager;
    Vintrel::Vector3 position{};  // where the gate stood when it woke; the belt's line is its Z
};
