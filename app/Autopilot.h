#pragma once
// A stand-in player for the headless runner and screenshots: it taps the start overlay, then
// keeps one finger down and drags it so that the runner heads for what is nearest ahead of the
// front of the stack - a free cone, a part machine, an upgrade or decision gate (the lane's
// centre when there is none, or when only the finish zone lies ahead), holding on to a machine
// or gate until the whole stack is through - while keeping the stack's line clear of obstacles,
// teens and sell gates, the runner itself out of gaps and drops that end the run, and over the
// track where it narrows. It picks where to go, not the way there: a long stack swinging across
// the lane can sweep a hazard in between, as a player's would. It drives the same touch input a
// finger would.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/World.h"
#include "host/input/InputSource.h"

namespace Vintrel::App {

class Autopilot final : public Host::InputSource {
public:
    explicit Autopilot(Host::World& world);
    ~Autopilot() override;
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;
    void PollInto(std::vector<Host::RawFinger>& frame) override;

    // The world X it is steering towards this frame, if any (for tests and --events).
    std::optional<float> target() const { return target_; }
    // The X a steering frame would choose now, from the world as it is (for tests).
    std::optional<float> TargetNow() const { return ChooseTarget(); }

private:
    enum class Phase { WaitForOverlay, Release, Steer, Done };
    struct Scratch;
    std::optional<Host::Vector2> OverlayPoint() const;
    std::optional<float> ChooseTarget() const;
    float FinishZoneZ() const;
    // The X nearest `wanted` that keeps a cone clear of the hazards between z0 and z1;
    // `wanted` itself when no such X exists in the lane.
    float AvoidHazards(float wanted, float z0, float z1, float lane) const;
    // The X range, inside the lane, over which every stretch of track between z0 and z1 carries
    // a cone.
    std::pair<float, float> GroundBetween(float z0, float z1, float lane) const;

    Host::World& world_;
    Phase phase_ = Phase::WaitForOverlay;
    Host::Vector2 finger_{};
    bool fingerDown_ = false;
    std::optional<float> target_;
    std::unique_ptr<Scratch> scratch_;
};

}  // namespace Vintrel::App
