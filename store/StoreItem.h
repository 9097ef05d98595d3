#pragma once
// One cosmetic item of the store's catalogue: its picture, its price in currency and the
// material it dresses the runner in. Its name, shown in its row and stored with the purchases,
// is the asset's own name (the file's stem), so renaming the file makes it a new item.

#include <cstdint>
#include <string>

#include "host/Description.h"
#include "host/media/Material.h"
#include "host/media/Sprite.h"

namespace Vintrel::Gameplay::Store {

class StoreItem : public Host::DataAsset {
public:
    Host::Ref<Host::Sprite> image;
    std::int32_t price = 0;
    Host::Ref<Host::Material> material;

    Host::Sprite* GetImage() const { return image.get(); }
    std::int32_t GetPrice() const { return price; }
    Host::Material* GetMaterial() const { return material.get(); }
    std::string GetName() const { return name(); }

    static void Describe(Host::Description<StoreItem>& d);
};

}  // namespace Vintrel::Gameplay::Store
