/*
 * Shows the current price once at start and again on each price notification, all through
 * UpdatePrice, which also pulses the font size when the text changes. The subscription made in
 * Awake lasts until OnDestroy.
 */
#include "stack/PriceDisplay.h"

#include <string>

#include "host/World.h"
#include "run/CollectiblesPriceManager.h"
#include "stack/PriceEffect.h"

void PriceDisplay::Awake() {
    collectiblesPriceManager = world().FindObjectOfType<CollectiblesPriceManager>();
    subscription = collectiblesPriceManager->onPriceUpdated.Subscribe(
        [self = Vintrel::Host::Ref<PriceDisplay>(this)](std::int32_t price) {
            // The handler holds a Ref, so a notification that arrives after the display is gone
            // does nothing.
            if (self)
                self->UpdatePrice(price);
        });
}

void PriceDisplay::Start() {
    UpdatePrice(collectiblesPriceManager->GetCurrentPrice());
}

void PriceDisplay::OnDestroy() {
    if (collectiblesPriceManager)
        collectiblesPriceManager->onPriceUpdated.Unsubscribe(subscription);
}

void PriceDisplay::UpdatePrice(std::int32_t price) {
    const std::string text = FormatPrice(price);
    // The first call never counts as a change: it only records the resting font size, before any
    // pulse has altered it.
    const bool changed = shown && text != priceText->text;
    priceText->text = text;
    if (!shown) {
        restFontSize = priceText->fontSize;
        shown = true;
    }
    if (!changed || pulseScale <= 0 || pulseSeconds <= 0)
        return;
    // The running pulse is stopped and the new one starts from the resting size, so quick changes
    // do not add up: a rest size of 40 at scale 1.3 swells to 52 every time.
    pulse.Kill();
    priceText->fontSize = restFontSize * pulseScale;
    pulse = world().tweens().Value(
        priceText->gameObject(), restFontSize * pulseScale, restFontSize, pulseSeconds,
        [label = Vintrel::Host::Ref<Vintrel::Host::Text>(priceText)](float size) {
            if (label)
                label->fontSize = size;
        });
    pulse.SetEase(Vintrel::Host::Ease::OutQuad);
}

void PriceDisplay::Describe(Vintrel::Host::Description<PriceDisplay>& d) {
    d.Field("priceText", &PriceDisplay::priceText).Required();
    d.Heading("Pulse");
    d.Field("pulseScale", &PriceDisplay::pulseScale);
    d.Field("pulseSeconds", &PriceDisplay::pulseSeconds);
}
