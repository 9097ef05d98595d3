/*
 * Looks up catalogue items by name with a linear search.
 */
#include "store/StoreData.h"

namespace Vintrel::Gameplay::Store {

StoreItem* StoreData::FindItem(const std::string& name) const {
    for (const Host::Ref<StoreItem>& item : storeItems) {
        // Empty entries are skipped, and the first of several equal names wins.
        if (item && item->GetName() == name)
            return item.get();
    }
    return nullptr;
}

void StoreData::Describe(Host::Description<StoreData>& d) {
    d.Field("storeItems", &StoreData::storeItems);
}

}  // namespace Vintrel::Gameplay::Store
