/*
 * Start records where the element was placed, and each Update sets it to that home plus a sine
 * offset along X, leaving Y at its placed value.
 */
#include "effects/SwipeHint.h"

#include <cmath>
#include <numbers>

#include "host/World.h"
#include "host/ui/RectTransform.h"

namespace Vintrel::Effects {

void SwipeHint::Start() {
    if (auto* rect = gameObject().GetComponent<Host::RectTransform>())
        home_ = rect->anchoredPosition();
}

void SwipeHint::Update() {
    auto* rect = gameObject().GetComponent<Host::RectTransform>();
    if (!rect || period <= 0)
        return;
    // Wrapped to one period: at 0.4 of 1.6 seconds the sine is 1, a full distance to the positive
    // side.
    time_ = std::fmod(time_ + world().time().deltaTime, period);
    const float x = std::sin(time_ / period * 2 * std::numbers::pi_v<float>) * distance;
    rect->SetAnchoredPosition({home_.x + x, home_.y});
}

void SwipeHint::Describe(Host::Description<SwipeHint>& d) {
    d.Field("distance", &SwipeHint::distance);
    d.Field("period", &SwipeHint::period);
}

}  // namespace Vintrel::Effects
