#pragma once
// A price popup: writes the amount ("$3", "$-1"), turns red for a loss, and is removed by its
// animation's end event (DestroyEffect).

#include <cstdint>

#include "host/Description.h"
#include "host/ui/TextLabel.h"

class PriceEffect : public Vintrel::Host::ComponentOf<PriceEffect> {
public:
    Vintrel::Host::Ref<Vintrel::Host::TextLabel> priceText;  // a world-space label

    // Prepares and shows a fresh popup; called by PriceEffectSpawner.
    void SetActive(std::int32_t price);

    static void Describe(Vintrel::Host::Description<PriceEffect>& d);

private:
    void DestroyEffect();
};

// "${0}": a dollar sign followed by the plain integer ($-1 for a loss).
std::string FormatPrice(std::int32_t price);
