#pragma once
// Dresses the runner in the store item in use: the renderers listed draw with that item's
// material, in every level and in the menu. The item in use is the name the store keeps in the
// preference store; with none (or one the catalogue no longer has) they keep their own look.

#include <string>
#include <vector>

#include "host/Description.h"
#include "host/media/MeshRenderer.h"
#include "store/StoreData.h"

namespace Vintrel::Gameplay::Store {

class StoreItemWearer : public Host::ComponentOf<StoreItemWearer> {
public:
    Host::Ref<StoreData> storeData;
    std::vector<Host::Ref<Host::MeshRenderer>> renderers;
    std::string itemInUsePref = "store_item_in_use";

    // Reads the item in use again and dresses the renderers in it.
    void Wear();
    // The item worn now, or nullptr.
    StoreItem* WornItem() const { return worn_.get(); }

    static void Describe(Host::Description<StoreItemWearer>& d);

protected:
    void Awake() override { Wear(); }

private:
    // Each renderer's own material from the scene, to go back to when no item is worn.
    std::vector<Host::Ref<Host::Material>> ownMaterials_;
    Host::Ref<StoreItem> worn_;
};

}  // namespace Vintrel::Gameplay::Store
