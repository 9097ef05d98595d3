/*
 * Looks up the stored item name in the catalogue and puts that item's material, or each renderer's
 * own, on the renderers.
 */
#include "store/StoreItemWearer.h"

#include "host/Preferences.h"

namespace Vintrel::Gameplay::Store {

void StoreItemWearer::Wear() {
    // Own materials are recorded before the first change; later calls find equal sizes and skip
    // this, so a worn material is not taken for an own one.
    if (ownMaterials_.size() != renderers.size()) {
        ownMaterials_.clear();
        for (const auto& r : renderers)
            ownMaterials_.emplace_back(r ? r->sharedMaterial.get() : nullptr);
    }
    const std::string name = Host::PreferencesOf(world()).GetString(itemInUsePref, "");
    StoreItem* item = name.empty() ? nullptr : storeData->FindItem(name);
    Host::Material* look = item ? item->GetMaterial() : nullptr;
    // An item without a material counts as not worn.
    worn_ = look ? item : nullptr;
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        if (Host::MeshRenderer* r = renderers[i].get())
            r->SetSharedMaterial(look ? look : ownMaterials_[i].get());
    }
}

void StoreItemWearer::Describe(Host::Description<StoreItemWearer>& d) {
    d.Field("storeData", &StoreItemWearer::storeData);
    d.Field("renderers", &StoreItemWearer::renderers);
    d.Heading("Item In Use");
    d.Field("itemInUsePref", &StoreItemWearer::itemInUsePref);
}

}  // namespace Vintrel::Gameplay::Store
