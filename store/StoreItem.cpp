/*
 * Exposes the item's picture, price and material as named fields; the name is not among them.
 */
#include "store/StoreItem.h"

namespace Vintrel::Gameplay::Store {

void StoreItem::Describe(Host::Description<StoreItem>& d) {
    d.Field("image", &StoreItem::image);
    d.Field("price", &StoreItem::price);
    d.Field("material", &StoreItem::material);
}

}  // namespace Vintrel::Gameplay::Store
