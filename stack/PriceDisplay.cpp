#include "stack/PriceDisplay.h"

#include "host/World.h"
#include "run/CollectiblesPriceManager.h"
#include "stack/PriceEffect.h"

void PriceDisplay::Awake() {
    collectiblesPriceManager = world().FindObjectOfType<CollectiblesPriceManager>();
    subscription = collectiblesPriceManager->onPriceUpdated.Subscribe(
        [self = Vintrel::Host::Ref<PriceDisplay>(this)](std::int32_t price) {
            if (self)
                self->UpdatePrice(price);
        });
}

void PriceDisplay::Start() {
    UpdatePrice(collectiblesPriceManager->GetCurrentPrice());
}

void PriceDisplay::OnDestroy() {
    if (collectiblesPriceManager)
        collectiblesPriceManager->onPriceUpdated.Unsubscribe(subscription);
}

void PriceDisplay::UpdatePrice(std::int32_t price) {
    priceText->text = FormatPrice(price);
}

void PriceDisplay::Describe(Vintrel::Host::Description<PriceDisplay>& d) {
    d.Field("priceText", &PriceDisplay::priceText).Required();
}
