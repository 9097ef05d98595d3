#pragma once
// A character by the track that grabs the first stacked cone to touch it into its hand with a
// pick-up animation, knocking the cones after it loose, and then reacts to nothing more.

#include <cstdint>

#include "host/Description.h"
#include "host/media/Animator.h"

class CollectiblesPriceManager;
namespace Vintrel::Gameplay::Pilewind {
class CollectiblesManager;
}

class TeenObstacle : public Vintrel::Host::ComponentOf<TeenObstacle> {
public:
    Vintrel::Host::Ref<Vintrel::Host::Animator> animator;
    std::int32_t priceDecrease = 1;
    Vintrel::Host::TransformRef hand;  // where the grabbed cone is held

    static void Describe(Vintrel::Host::Description<TeenObstacle>& d);

protected:
    void Awake() override;
    void OnTriggerEnter(Vintrel::Host::Collider& other) override;

private:
    Vintrel::Host::Ref<CollectiblesPriceManager> collectiblesPriceManager;
    Vintrel::Host::Ref<Vintrel::Gameplay::Pilewind::CollectiblesManager> collectiblesManager;
};
