#include "finish/MultiplierPoint.h"

#include <cmath>
#include <limits>

#include "core/Mathf.h"
#include "core/TextParsing.h"
#include "finish/FinishCollider.h"
#include "finish/KidsAnimationController.h"
#include "host/World.h"
#include "host/collision/Collider.h"
#include "run/CollectiblesPriceManager.h"
#include "run/VibrationsManager.h"
#include "stack/Collectible.h"
#include "stack/CollectiblesManager.h"
#include "stack/PriceEffectSpawner.h"

namespace Vintrel::Gameplay {

namespace {
// Truncation toward zero that saturates at the 32-bit limits (twice a huge average price
// does not fit) instead of being undefined.
std::int32_t TruncateToInt(float v) {
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

}  // namespace

std::string MultiplierPoint::LabelFor(float multiplier) {
    return "x" + Vintrel::Text::FormatShortest(multiplier);
}

std::string MultiplierPoint::NameFor(float multiplier) {
    return "MultiplierPoint (" + Vintrel::Text::FormatShortest(multiplier) + ")";
}

void MultiplierPoint::Awake() {
    finishCollider = world().FindObjectOfType<FinishCollider>();
    if (finishCollider) {
        finishSubscription =
            finishCollider->onCollided.Subscribe([this] { CalculatePriceAddition(); });
    }
    collectiblesManager = world().FindObjectOfType<Pilewind::CollectiblesManager>();
    collectiblesPriceManager = world().FindObjectOfType<CollectiblesPriceManager>();
}

void MultiplierPoint::OnDestroy() {
    // The finish line may outlive this point: it must not call a destroyed one.
    if (finishCollider && finishSubscription != 0)
        finishCollider->onCollided.Unsubscribe(finishSubscription);
    finishSubscription = 0;
}

void MultiplierPoint::CalculatePriceAddition() {
    const std::int32_t cones = collectiblesManager->CountCollectibles();
    // An empty stack has no average price: nothing to pay, and no division by zero.
    const std::int32_t average =
        cones > 0 ? collectiblesPriceManager->GetCurrentPrice() / cones : 0;
    // The designer's range, also for a level file that set a value outside it.
    const float multiplier = Mathf::Clamp(multiplierValue, kMinMultiplier, kMaxMultiplier);
    const float a = static_cast<float>(average);
    priceAddition = TruncateToInt(a / multiplier + a);
    finishCollider->onCollided.Unsubscribe(finishSubscription);
    finishSubscription = 0;
}

void MultiplierPoint::OnTriggerEnter(Host::Collider& other) {
    if (isActivated)
        return;
    auto* cone = other.gameObject().GetComponent<Pilewind::Collectible>();
    if (!cone)
        return;
    isActivated = true;
    world().RequireObjectOfType<Utilities::VibrationsManager>().ActionHaptic();
    collectiblesPriceManager->AddPrice(priceAddition);
    cone->priceEffectSpawner->SpawnEffect(priceAddition);
    collectiblesManager->UnstackCollectible(*cone, false, false, 0);
    const Vector3 spot = position->position();
    // On the ground whatever the spot's height.
    cone->JumpToPosition({spot.x + positionOffset.x, 0, spot.z + positionOffset.z});
    if (auto* kids = position->gameObject().GetComponent<KidsAnimationController>())
        kids->PlayHappyAnimation();
}

void MultiplierPoint::Describe(Host::Description<MultiplierPoint>& d) {
    d.Heading("Components");
    d.Field("multiplierText", &MultiplierPoint::multiplierText);
    d.Field("position", &MultiplierPoint::position);
    d.Field("positionOffset", &MultiplierPoint::positionOffset);
    d.Heading("Settings");
    d.Field("multiplierValue", &MultiplierPoint::multiplierValue);
}

}  // namespace Vintrel::Gameplay
