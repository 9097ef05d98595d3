/*
 * Builds the store's rows from the catalogue and handles clicks on them. Draw throws the old rows
 * away and makes new ones, and each row's button gets a buy or a use listener depending on whether
 * purchasedItems holds the item's name. A purchase goes through the saving wrapper before currency
 * is taken, then runs on into UseItem, which writes the preference, saves, redraws and tells the
 * wearers. Since rows are not updated in place, a change to the purchases or the item in use shows
 * only after another Draw.
 */
#include "store/StoreUI.h"

#include <algorithm>

#include "host/Preferences.h"
#include "host/Storage.h"
#include "host/World.h"
#include "host/platform/Files.h"
#include "saving/SavingWrapper.h"
#include "store/StoreItemWearer.h"

namespace Vintrel::Gameplay::Store {

void StoreUI::Awake() {
    playerPrefsManager = world().FindObjectOfType<Utilities::PlayerPrefs::PlayerPrefsManager>();
    Draw();
}

Host::Nrbf::Value StoreUI::CaptureState() {
    return Host::Nrbf::StringList{purchasedItems};
}

// Replaces the list instead of merging into it, and redraws on both paths because rows drawn by
// Awake may show other purchases.
void StoreUI::RestoreState(const Host::Nrbf::Value& state) {
    if (const auto* list = state.As<Host::Nrbf::StringList>()) {
        purchasedItems = list->items;
    } else {
        purchasedItems.clear();
        const auto file =
            Host::JoinPath(Host::StorageOf(world()).dataDirectory(),
                           std::string(Saving::SavingWrapper::defaultSaveFile) + ".sav");
        world().LogError(file.string() + ": the store's purchases are saved as a " +
                         std::string(Host::Nrbf::TypeName(state)) +
                         ", not a list of strings; the store starts empty and the file is left "
                         "as it is until the next purchase");
    }
    Draw();
}

void StoreUI::Draw() {
    RemoveAllItems();
    for (const Host::Ref<StoreItem>& item : storeData->GetAllItems()) {
        // Empty catalogue slots get no row.
        if (!item)
            continue;
        Host::GameObject& copy = world().Instantiate(*storeItemUiPrefab, storeItemsHolder.get());
        auto* row = copy.GetComponent<StoreItemUI>();
        // Thrown in the middle of a draw: the old rows have already been handed to Destroy and
        // this copy stays under the holder.
        if (!row) {
            throw Host::MissingReferenceError("the store row template '" +
                                              storeItemUiPrefab->name() +
                                              "' has no StoreItemUI on its root");
        }
        SetupItem(*item, *row);
    }
}

// Takes every child of the holder, so anything else parented there goes with the rows.
void StoreUI::RemoveAllItems() {
    for (Host::Transform* child : storeItemsHolder->children())
        world().Destroy(child->gameObject());
}

void StoreUI::SetupItem(StoreItem& item, StoreItemUI& row) {
    row.SetupItemUI(item.GetName(), item.GetImage(), item.GetPrice());
    SetupButton(item, row);
}

void StoreUI::SetupButton(StoreItem& item, StoreItemUI& row) {
    // Rows are rebuilt by every Draw, so listeners never pile up on one button; the handles
    // keep a click that outlives the screen or the item from touching freed memory.
    if (IsPurchased(item.GetName())) {
        if (item.GetName() == ItemInUse())
            row.SetButtonUsing();
        else
            row.SetButtonUse();
        row.GetButton().onClick.Subscribe(
            [self = Host::Ref<StoreUI>(this), target = Host::Ref<StoreItem>(&item)] {
                if (!self || !target)
                    return;
                self->UseItem(*target);
                self->PlaySoundEffect(self->useSFX.get());
            });
    } else {
        row.GetButton().onClick.Subscribe(
            [self = Host::Ref<StoreUI>(this), target = Host::Ref<StoreItem>(&item)] {
                if (self && target)
                    self->BuyItem(*target);
            });
    }
}

void StoreUI::BuyItem(StoreItem& item) {
    const std::string name = item.GetName();
    // Checked again at click time, so a second click from a stale row does not charge twice.
    if (IsPurchased(name))
        return;
    // A negative price would pay the player for buying; such an item is not sold.
    if (item.GetPrice() < 0 || playerPrefsManager->GetCurrentCurrency() < item.GetPrice())
        return;
    Saving::SavingWrapper& wrapper = Wrapper();
    // Runs while the list is still unchanged, so a throw here leaves both purchases and currency
    // as they were.
    wrapper.Save();
    // The save file holds the item before any currency is taken: a crash in between leaves the
    // item bought and unpaid, never paid and lost. A save that fails leaves nothing bought.
    purchasedItems.push_back(name);
    try {
        wrapper.Save();
    } catch (...) {
        // The name was pushed last, so this removes just that one; rethrowing skips the charge
        // below.
        purchasedItems.pop_back();
        throw;
    }
    // The price is passed negated, as a change to the balance: an item at 30 passes -30.
    playerPrefsManager->SetCurrency(-item.GetPrice());
    playerPrefsManager->SaveCurrency();
    UseItem(item);
    PlaySoundEffect(buySFX.get());
    Draw();
}

void StoreUI::UseItem(StoreItem& item) {
    // Written before the redraw and the wearers, which both depend on the stored name.
    Host::PreferencesOf(world()).SetString(itemInUsePref, item.GetName());
    Wrapper().Save();
    Draw();
    for (StoreItemWearer* wearer : world().FindObjectsOfType<StoreItemWearer>())
        wearer->Wear();
}

void StoreUI::PlaySoundEffect(Host::AudioClip* clip) {
    if (audioSource && clip)
        audioSource->PlayOneShot(*clip);
}

// Items are told apart by exact name alone, so two catalogue items sharing a name count as bought
// together.
bool StoreUI::IsPurchased(const std::string& name) const {
    return std::find(purchasedItems.begin(), purchasedItems.end(), name) != purchasedItems.end();
}

std::string StoreUI::ItemInUse() {
    return Host::PreferencesOf(world()).GetString(itemInUsePref, "");
}

Saving::SavingWrapper& StoreUI::Wrapper() {
    return world().RequireObjectOfType<Saving::SavingWrapper>();
}

void StoreUI::Describe(Host::Description<StoreUI>& d) {
    d.Field("storeData", &StoreUI::storeData);
    d.Field("storeItemUiPrefab", &StoreUI::storeItemUiPrefab);
    d.Field("storeItemsHolder", &StoreUI::storeItemsHolder);
    d.Field("audioSource", &StoreUI::audioSource);
    d.Field("buySFX", &StoreUI::buySFX);
    d.Field("useSFX", &StoreUI::useSFX);
    d.Heading("Item In Use");
    d.Field("itemInUsePref", &StoreUI::itemInUsePref);
}

}  // namespace Vintrel::Gameplay::Store
