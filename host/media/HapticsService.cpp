/*
 * Stamps each haptic with the game time and stores it before raising the notification, so
 * listeners already find it in played().
 */
#include "host/media/HapticsService.h"

#include "host/World.h"

namespace Vintrel::Host {

void HapticsService::PlayContinuous(float intensity, float sharpness, float duration) {
    const HapticPlay play{intensity, sharpness, duration, world_->time().time};
    played_.push_back(play);
    onHapticPlayed.Raise(play);
}

}  // namespace Vintrel::Host
