#pragma once
// Removes a particle effect once it has finished playing (or only hides it, for effects that
// are shown again): every checkRate seconds of game time it asks whether the particle system
// on its object, or one below it, is still alive.

#include "host/Description.h"
#include "host/media/ParticleSystem.h"

namespace Vintrel::Effects {

class EffectAutoDestruct : public Host::ComponentOf<EffectAutoDestruct> {
public:
    float checkRate = 0.5f;  // seconds between checks
    bool onlyHide = false;   // deactivate the object instead of destroying it

    // Runtime: the particle system of this object, taken when the component wakes.
    Host::Ref<Host::ParticleSystem> particle;

    static void Describe(Host::Description<EffectAutoDestruct>& d);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Host::Routine CheckIfAlive();
    bool IsAlive() const;
    void Destruct();
};

}  // namespace Vintrel::Effects
