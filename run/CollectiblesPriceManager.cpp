/*
 * Adds a signed amount to the price and reports the result: a price of 5 with -8 added becomes 0.
 */
#include "run/CollectiblesPriceManager.h"

#include "core/Mathf.h"

void CollectiblesPriceManager::AddPrice(std::int32_t priceIncrease) {
    const std::int32_t sum = Vintrel::Mathf::SaturatingAdd(currentPrice, priceIncrease);
    currentPrice = sum >= 0 ? sum : 0;
    onPriceUpdated.Raise(currentPrice);
}

void CollectiblesPriceManager::Describe(Vintrel::Host::Description<CollectiblesPriceManager>& d) {
    d.Method("AddPrice", &CollectiblesPriceManager::AddPrice);
}
