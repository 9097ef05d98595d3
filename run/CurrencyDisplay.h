#pragma once
// The player's currency on screen, in plain digits, kept current through the currency
// notification.

#include <cstdint>

#include "host/Description.h"
#include "host/ui/Text.h"
#include "run/PlayerPrefsManager.h"

class CurrencyDisplay : public Vintrel::Host::ComponentOf<CurrencyDisplay> {
public:
    Vintrel::Host::Ref<Vintrel::Host::Text> currencyText;

    static void Describe(Vintrel::Host::Description<CurrencyDisplay>& d);

protected:
    void Awake() override;
    void Start() override;

private:
    void UpdateCurrency(std::int32_t currency);

    Vintrel::Host::Ref<Vintrel::Utilities::PlayerPrefs::PlayerPrefsManager> playerPrefsManager;
};
