#pragma once
// The run's price: one integer that every gameplay element raises or lowers, never below 0,
// with a notification on every change.

#include <cstdint>

#include "core/Notification.h"
#include "host/Description.h"

class CollectiblesPriceManager : public Vintrel::Host::ComponentOf<CollectiblesPriceManager> {
public:
    // The only way the price changes. The sum saturates at the 32-bit limits instead of
    // wrapping, then is clamped at 0; listeners hear the new price on every call.
    void AddPrice(std::int32_t priceIncrease);
    std::int32_t GetCurrentPrice() const { return currentPrice; }

    Vintrel::Notification<std::int32_t> onPriceUpdated;

    static void Describe(Vintrel::Host::Description<CollectiblesPriceManager>& d);

private:
    std::int32_t currentPrice = 1;
};
