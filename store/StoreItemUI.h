#pragma once
// One row of the store screen, copied from the row template once per catalogue item: the
// item's name and picture, and a button that shows the price (with the currency icon) until
// the item is bought, then "Use", or "Using" for the item the runner wears.

#include <cstdint>
#include <string>

#include "host/Description.h"
#include "host/media/Sprite.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace Vintrel::Gameplay::Store {

class StoreItemUI : public Host::ComponentOf<StoreItemUI> {
public:
    Host::Ref<Host::Text> nameText;
    Host::Ref<Host::Image> image;
    Host::Ref<Host::Button> button;
    Host::Ref<Host::Text> buttonText;
    Host::Ref<Host::Image> currencyIcon;

    void SetupItemUI(const std::string& name, Host::Sprite* sprite, std::int32_t price);
    void SetButtonUse();
    void SetButtonUsing();
    Host::Button& GetButton() const { return *button; }

    static void Describe(Host::Description<StoreItemUI>& d);
};

}  // namespace Vintrel::Gameplay::Store
