#pragma once
// The device's haptics as the host sees them: every continuous haptic played is recorded with
// its time and announced, so the front end can drive a motor and `--events` can print it.

#include <vector>

#include "core/Notification.h"
#include "host/WorldService.h"

namespace Vintrel::Host {

class World;

struct HapticPlay {
    float intensity = 0;  // 0 to 1
    float sharpness = 0;  // 0 to 1
    float duration = 0;   // seconds
    double time = 0;      // game time when it started
};

class HapticsService final : public WorldService {
public:
    explicit HapticsService(World& world) : world_(&world) {}

    void PlayContinuous(float intensity, float sharpness, float duration);
    const std::vector<HapticPlay>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }

    Notification<const HapticPlay&> onHapticPlayed;

private:
    World* world_;
    std::vector<HapticPlay> played_;
};

}  // namespace Vintrel::Host
