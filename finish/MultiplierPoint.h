#pragma once
// One bonus spot of the finish zone: a trigger volume across the track that takes the first
// cone reaching it. The bonus is fixed when the first cone crosses the finish line, from the
// run price and the number of stacked cones at that moment; the taken cone leaves the stack
// and jumps to the kids standing at the spot, who cheer.

#include <cstdint>
#include <string>

#include "core/Notification.h"
#include "core/Vector3.h"
#include "host/Description.h"
#include "host/ui/TextLabel.h"

class CollectiblesPriceManager;
class FinishCollider;

namespace Vintrel::Gameplay {

namespace Pilewind {
class CollectiblesManager;
}

class MultiplierPoint : public Host::ComponentOf<MultiplierPoint> {
public:
    static constexpr float kMinMultiplier = 1;
    static constexpr float kMaxMultiplier = 10;

    Host::Ref<Host::TextLabel> multiplierText;
    Host::TransformRef position;  // the spot the cone jumps to; carries the kids
    Vector3 positionOffset{};     // added to the spot's X and Z
    float multiplierValue = 1;    // within [1, 10]

    bool IsActivated() const { return isActivated; }
    std::int32_t PriceAddition() const { return priceAddition; }

    // What the label and the object's name read for a multiplier: "x1.5", "MultiplierPoint
    // (1.5)". Level files keep them in step with multiplierValue (`vintrel levels check`); at
    // run time the label is left as the level set it.
    static std::string LabelFor(float multiplier);
    static std::string NameFor(float multiplier);

    static void Describe(Host::Description<MultiplierPoint>& d);

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(Host::Collider& other) override;

private:
    void CalculatePriceAddition();

    Host::Ref<FinishCollider> finishCollider;
    Host::Ref<Pilewind::CollectiblesManager> collectiblesManager;
    Host::Ref<CollectiblesPriceManager> collectiblesPriceManager;
    SubscriptionId finishSubscription = 0;
    bool isActivated = false;
    std::int32_t priceAddition = 0;
};

}  // namespace Vintrel::Gameplay
