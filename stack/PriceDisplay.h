#pragma once
// The run's price in the in-run interface ("$1"), kept current through the price notification.

#include <cstdint>

#include "core/Notification.h"
#include "host/Description.h"
#include "host/TweenScheduler.h"
#include "host/ui/Text.h"

class CollectiblesPriceManager;

class PriceDisplay : public Vintrel::Host::ComponentOf<PriceDisplay> {
public:
    Vintrel::Host::Ref<Vintrel::Host::Text> priceText;
    // A change swells the text by this much and eases it back over pulseSeconds; 0: no pulse.
    float pulseScale = 1.3f;
    float pulseSeconds = 0.3f;

    static void Describe(Vintrel::Host::Description<PriceDisplay>& d);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void UpdatePrice(std::int32_t price);

    Vintrel::Host::Ref<CollectiblesPriceManager> collectiblesPriceManager;
    Vintrel::SubscriptionId subscription = 0;
    Vintrel::Host::Tween pulse;
    float restFontSize = 0;
    bool shown = false;
};
