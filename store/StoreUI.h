#pragma once
// The store screen: one row per catalogue item, buying with the player's currency and using
// items already bought. The purchases are its saved state (the game's only ISaveable); the item
// in use is kept in the preference store, where the runner's StoreItemWearer reads it.

#include <string>
#include <vector>

#include "host/Description.h"
#include "host/media/AudioClip.h"
#include "host/media/AudioSource.h"
#include "run/PlayerPrefsManager.h"
#include "saving/ISaveable.h"
#include "store/StoreData.h"
#include "store/StoreItemUI.h"

namespace Vintrel::Gameplay::Saving {
class SavingWrapper;
}

namespace Vintrel::Gameplay::Store {

class StoreUI : public Host::ComponentOf<StoreUI>, public Saving::ISaveable {
public:
    Host::Ref<StoreData> storeData;
    Host::TemplateRef storeItemUiPrefab;  // its root carries a StoreItemUI
    Host::TransformRef storeItemsHolder;
    Host::Ref<Host::AudioSource> audioSource;
    Host::Ref<Host::AudioClip> buySFX;
    Host::Ref<Host::AudioClip> useSFX;
    // Preference key of the name of the item in use.
    std::string itemInUsePref = "store_item_in_use";

    // The asset names of the bought items, in the order they were bought.
    const std::vector<std::string>& PurchasedItems() const { return purchasedItems; }

    Host::Nrbf::Value CaptureState() override;
    // A state that is not a list of strings is logged with the save file's path and leaves the
    // store empty; the file keeps it until the next purchase saves over it.
    void RestoreState(const Host::Nrbf::Value& state) override;

    static void Describe(Host::Description<StoreUI>& d);

protected:
    void Awake() override;

private:
    void Draw();
    void RemoveAllItems();
    void SetupItem(StoreItem& item, StoreItemUI& row);
    void SetupButton(StoreItem& item, StoreItemUI& row);
    void BuyItem(StoreItem& item);
    void UseItem(StoreItem& item);
    void PlaySoundEffect(Host::AudioClip* clip);
    bool IsPurchased(const std::string& name) const;
    std::string ItemInUse();
    Saving::SavingWrapper& Wrapper();

    std::vector<std::string> purchasedItems;
    Host::Ref<Utilities::PlayerPrefs::PlayerPrefsManager> playerPrefsManager;
};

}  // namespace Vintrel::Gameplay::Store
