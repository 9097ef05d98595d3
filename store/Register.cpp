/*
 * Adds the store's types to the registry, split by kind: data assets through AddAsset, scene
 * components through Add.
 */
#include "host/Description.h"
#include "store/StoreData.h"
#include "store/StoreItem.h"
#include "store/StoreItemUI.h"
#include "store/StoreItemWearer.h"
#include "store/StoreUI.h"

namespace Vintrel::Modules {

void Register_store(Host::ComponentRegistry& registry) {
    using namespace Gameplay::Store;
    // StoreItem and StoreData derive from DataAsset, not ComponentOf, hence the different call.
    registry.AddAsset<StoreItem>("Vintrel.Gameplay.Store.StoreItem");
    registry.AddAsset<StoreData>("Vintrel.Gameplay.Store.StoreData");
    registry.Add<StoreItemUI>("Vintrel.Gameplay.Store.StoreItemUI");
    registry.Add<StoreUI>("Vintrel.Gameplay.Store.StoreUI");
    registry.Add<StoreItemWearer>("Vintrel.Gameplay.Store.StoreItemWearer");
}

}  // namespace Vintrel::Modules
