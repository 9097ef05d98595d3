#pragma once
// Something on the track that breaks the stack: a stacked cone touching it knocks the cones
// after it loose (they hop aside and can be collected again) and is destroyed itself, unless
// it is the first cone; each lost cone lowers the run price. It may push the runner back.

#include <cstdint>

#include "host/Description.h"

class CollectiblesPriceManager;
namespace Vintrel::Gameplay::Pilewind {
class CollectiblesManager;
}

class Obstacle : public Vintrel::Host::ComponentOf<Obstacle> {
public:
    std::int32_t priceDecrease = 1;
    bool shouldPushback = true;

    static void Describe(Vintrel::Host::Description<Obstacle>& d);

protected:
    void Awake() override;
    void OnTriggerEnter(Vintrel::Host::Collider& other) override;

private:
    Vintrel::Host::Ref<CollectiblesPriceManager> collectiblesPriceManager;
    Vintrel::Host::Ref<Vintrel::Gameplay::Pilewind::CollectiblesManager> collectiblesManager;
};
