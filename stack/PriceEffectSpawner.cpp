/*
 * Turns an amount into a visible popup: copies the template, moves the copy to this object and
 * lets its PriceEffect write the text and show it.
 */
#include "stack/PriceEffectSpawner.h"

#include "host/World.h"
#include "stack/PriceEffect.h"

void PriceEffectSpawner::SpawnEffect(std::int32_t price) {
    Vintrel::Host::GameObject& prefab = *priceEffectPrefab;
    Vintrel::Host::GameObject& copy =
        world().Instantiate(prefab, prefab.transform().position(), prefab.transform().rotation());
    // The offset is added in world axes, so turning this object does not turn it. Placement comes
    // before SetActive, so the popup is never shown at the template's position.
    copy.transform().SetPosition(transform().position() + positionOffset);
    auto* effect = copy.GetComponent<PriceEffect>();
    if (!effect) {
        throw Vintrel::Host::MissingReferenceError("the price popup template '" + prefab.name() +
                                                   "' has no PriceEffect on its root");
    }
    effect->SetActive(price);
}

void PriceEffectSpawner::Describe(Vintrel::Host::Description<PriceEffectSpawner>& d) {
    d.Field("priceEffectPrefab", &PriceEffectSpawner::priceEffectPrefab).Required();
    d.Field("positionOffset", &PriceEffectSpawner::positionOffset);
    d.Method("SpawnEffect", &PriceEffectSpawner::SpawnEffect);
}
