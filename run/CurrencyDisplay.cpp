/*
 * Writes the player's currency into a text, once in Start and again on each currency notification.
 * Awake has to come first, because it finds the manager that Start reads.
 */
#include "run/CurrencyDisplay.h"

#include <string>

#include "host/World.h"

void CurrencyDisplay::Awake() {
    playerPrefsManager =
        world().FindObjectOfType<Vintrel::Utilities::PlayerPrefs::PlayerPrefsManager>();
    // It lives as long as the manager; the check keeps a display destroyed earlier safe.
    playerPrefsManager->onCurrencyUpdated.Subscribe(
        [self = Vintrel::Host::Ref<CurrencyDisplay>(this)](std::int32_t c) {
            if (self)
                self->UpdateCurrency(c);
        });
}

void CurrencyDisplay::Start() {
    // Shows the present amount at once instead of waiting for the first notification.
    UpdateCurrency(playerPrefsManager->GetCurrentCurrency());
}

void CurrencyDisplay::UpdateCurrency(std::int32_t currency) {
    currencyText->text = std::to_string(currency);
}

void CurrencyDisplay::Describe(Vintrel::Host::Description<CurrencyDisplay>& d) {
    d.Field("currencyText", &CurrencyDisplay::currencyText).Required();
}
