/*
 * Starts a polling routine on every enable; it waits, tests the particle systems, then hides or
 * destroys the object and ends. Waking fills the reference that the routine's loop tests, so
 * without a system of its own the object is never polled, whatever its children hold.
 */
#include "effects/EffectAutoDestruct.h"

#include <algorithm>

#include "host/World.h"

namespace Vintrel::Effects {

void EffectAutoDestruct::Awake() {
    particle = GetComponent<Host::ParticleSystem>();
}

void EffectAutoDestruct::OnEnable() {
    StartRoutine(CheckIfAlive());
}

Host::Routine EffectAutoDestruct::CheckIfAlive() {
    while (particle) {
        // Waiting comes before the first test: at a rate of 0.5, an effect that ends after 0.7
        // seconds goes at the second check, at about 1.0.
        co_await Host::WaitForSeconds{checkRate};
        if (!IsAlive()) {
            Destruct();
            // One removal ends the routine; a hidden object gets a fresh one from OnEnable when
            // shown again.
            co_return;
        }
    }
}

bool EffectAutoDestruct::IsAlive() const {
    // Its own system (gone with its component counts as finished) and the active ones below.
    if (particle && particle->IsAlive())
        return true;
    const auto below = gameObject().GetComponentsInChildren<Host::ParticleSystem>();
    return std::any_of(below.begin(), below.end(),
                       [](const Host::ParticleSystem* p) { return p->IsAlive(); });
}

void EffectAutoDestruct::Destruct() {
    if (onlyHide) {
        gameObject().SetActive(false);
    } else {
        world().Destroy(gameObject());
    }
}

void EffectAutoDestruct::Describe(Host::Description<EffectAutoDestruct>& d) {
    d.Field("checkRate", &EffectAutoDestruct::checkRate);
    d.Field("onlyHide", &EffectAutoDestruct::onlyHide);
}

}  // namespace Vintrel::Effects
