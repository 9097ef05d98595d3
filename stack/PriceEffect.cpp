/*
 * Fills in and shows a price popup that then stands on its own until DestroyEffect removes it.
 */
#include "stack/PriceEffect.h"

#include <string>

#include "host/World.h"

std::string FormatPrice(std::int32_t price) {
    return "$" + std::to_string(price);
}

void PriceEffect::SetActive(std::int32_t price) {
    // Zero and gains keep the template's colour.
    if (price < 0)
        priceText->color = Vintrel::Color{1, 0, 0, 1};
    priceText->text = FormatPrice(price);
    gameObject().SetActive(true);
    // Detaching with the world pose kept leaves the popup where it was placed.
    transform().SetParent(nullptr, true);
}

void PriceEffect::DestroyEffect() {
    world().Destroy(gameObject());
}

void PriceEffect::Describe(Vintrel::Host::Description<PriceEffect>& d) {
    d.Field("priceText", &PriceEffect::priceText).Required();
    d.Method("DestroyEffect", &PriceEffect::DestroyEffect);
}
