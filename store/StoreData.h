#pragma once
// The store's catalogue: its items in display order.

#include <vector>

#include "host/Description.h"
#include "store/StoreItem.h"

namespace Vintrel::Gameplay::Store {

class StoreData : public Host::DataAsset {
public:
    std::vector<Host::Ref<StoreItem>> storeItems;

    const std::vector<Host::Ref<StoreItem>>& GetAllItems() const { return storeItems; }
    // The catalogue's item of that name, or nullptr.
    StoreItem* FindItem(const std::string& name) const;

    static void Describe(Host::Description<StoreData>& d);
};

}  // namespace Vintrel::Gameplay::Store
