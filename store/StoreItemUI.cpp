/*
 * Writes one store row's texts, picture and button state. The states run one way, from price to
 * "Use" to "Using": nothing here shows the icon or enables the button again.
 */
#include "store/StoreItemUI.h"

#include "host/GameObject.h"

namespace Vintrel::Gameplay::Store {

void StoreItemUI::SetupItemUI(const std::string& name, Host::Sprite* sprite, std::int32_t price) {
    nameText->text = name;
    image->sprite = sprite;
    buttonText->text = std::to_string(price);
}

void StoreItemUI::SetButtonUse() {
    buttonText->text = "Use";
    currencyIcon->gameObject().SetActive(false);
}

void StoreItemUI::SetButtonUsing() {
    buttonText->text = "Using";
    // The item already worn cannot be chosen again, while "Use" leaves the button's state as it
    // was.
    button->interactable = false;
    currencyIcon->gameObject().SetActive(false);
}

void StoreItemUI::Describe(Host::Description<StoreItemUI>& d) {
    d.Field("nameText", &StoreItemUI::nameText);
    d.Field("image", &StoreItemUI::image);
    d.Field("button", &StoreItemUI::button);
    d.Field("buttonText", &StoreItemUI::buttonText);
    d.Field("currencyIcon", &StoreItemUI::currencyIcon);
}

}  // namespace Vintrel::Gameplay::Store
