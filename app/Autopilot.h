#pragma once
// A stand-in player for the headless runner and screenshots: it taps the start overlay, then
// keeps one finger down and drags it so that the runner heads for the nearest free cone ahead
// (the lane's centre when there is none, or when only the finish zone lies ahead). It drives
// the same touch input a finger would.

#include <optional>
#include <vector>

#include "host/World.h"
#include "host/input/InputSource.h"

namespace Vintrel::App {

class Autopilot final : public Host::InputSource {
public:
    explicit Autopilot(Host::World& world) : world_(world) {}
    std::vector<Host::RawFinger> Poll() override;

    // The world X it is steering towards this frame, if any (for tests and --events).
    std::optional<float> target() const { return target_; }

private:
    enum class Phase { WaitForOverlay, Release, Steer, Done };
    std::optional<Host::Vector2> OverlayPoint() const;
    std::optional<float> ChooseTarget() const;
    float FinishZoneZ() const;

    Host::World& world_;
    Phase phase_ = Phase::WaitForOverlay;
    Host::Vector2 finger_{};
    bool fingerDown_ = false;
    std::optional<float> target_;
};

}  // namespace Vintrel::App
