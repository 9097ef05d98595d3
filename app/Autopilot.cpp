#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Mathf.h"
#include "finish/FinishCollider.h"
#include "finish/ScoreTowerTrayer.h"
#include "host/input/InputService.h"
#include "host/ui/RectTransform.h"
#include "run/GameplayManager.h"
#include "run/PlayerMovement.h"
#include "run/TapToStart.h"
#include "stack/Collectible.h"
#include "stack/CollectiblesManager.h"

namespace Vintrel::App {

namespace {
using Finger = Host::RawFinger;
constexpr float kLookAhead = 25;  // world units ahead of the stack's front
constexpr float kMaxPixelsPerFrame = 40;
}  // namespace

std::optional<Host::Vector2> Autopilot::OverlayPoint() const {
    auto* tap = world_.FindObjectOfType<TapToStart>();
    if (!tap)
        return std::nullopt;
    const auto* input = world_.FindService<Host::InputService>();
    const float w = input ? static_cast<float>(input->screenWidth()) : 1080;
    const float h = input ? static_cast<float>(input->screenHeight()) : 1920;
    if (auto* rect = tap->gameObject().GetComponent<Host::RectTransform>()) {
        const Rect r = rect->GetScreenRect(w, h);
        return Host::Vector2{r.x + r.width / 2, r.y + r.height / 2};
    }
    return Host::Vector2{w / 2, h / 2};
}

// Where the finish zone begins: cones past it (laid on the trays) are not there to be taken.
float Autopilot::FinishZoneZ() const {
    float z = std::numeric_limits<float>::infinity();
    for (const auto* line : world_.FindObjectsOfType<FinishCollider>())
        z = std::min(z, line->transform().position().z);
    for (const auto* trayer : world_.FindObjectsOfType<ScoreTowerTrayer>())
        z = std::min(z, trayer->transform().position().z);
    return z;
}

std::optional<float> Autopilot::ChooseTarget() const {
    using Gameplay::Pilewind::Collectible;
    using Gameplay::Pilewind::CollectiblesManager;
    auto* stack = world_.FindObjectOfType<CollectiblesManager>();
    auto* movement = world_.FindObjectOfType<PlayerMovement>();
    if (!stack || !movement)
        return std::nullopt;
    float frontZ = movement->transform().position().z;
    if (auto last = stack->GetLastCollectible())
        frontZ = last->transform().position().z;
    const float finishZ = FinishZoneZ();
    const Collectible* best = nullptr;
    float bestZ = 0;
    for (Collectible* c : world_.FindObjectsOfType<Collectible>()) {
        if (!c->IsStackable() || stack->IsCollectibleStacked(*c))
            continue;
        const float z = c->transform().position().z;
        if (z < frontZ - 0.5f || z > frontZ + kLookAhead || z > finishZ)
            continue;
        if (!best || z < bestZ) {
            best = c;
            bestZ = z;
        }
    }
    if (!best)
        return 0.0f;
    const float h = movement->GetHorizontalConstraint();
    return Mathf::Clamp(best->transform().position().x, -h, h);
}

std::vector<Host::RawFinger> Autopilot::Poll() {
    auto* gameplay = world_.FindObjectOfType<GameplayManager>();
    std::vector<Finger> frame;
    switch (phase_) {
        case Phase::WaitForOverlay: {
            if (!gameplay || gameplay->IsGameStarted())
                break;
            const auto point = OverlayPoint();
            if (!point)
                break;
            finger_ = *point;
            frame.push_back({0, Finger::State::Down, finger_});
            phase_ = Phase::Release;
            break;
        }
        case Phase::Release:
            frame.push_back({0, Finger::State::Up, finger_});
            phase_ = Phase::Steer;
            break;
        case Phase::Steer: {
            if (!gameplay || gameplay->IsGameEnded()) {
                if (fingerDown_)
                    frame.push_back({0, Finger::State::Up, finger_});
                fingerDown_ = false;
                phase_ = Phase::Done;
                break;
            }
            target_ = ChooseTarget();
            auto* movement = world_.FindObjectOfType<PlayerMovement>();
            if (!fingerDown_) {
                // Put the finger down low on the screen, away from the interface at the top.
                finger_ = {540, 300};
                fingerDown_ = true;
            } else if (target_ && movement) {
                const float dt = world_.time().deltaTime > 0 ? world_.time().deltaTime : 1.0f / 60;
                const float gap = *target_ - movement->transform().position().x;
                const float perPixel = movement->horizontalSpeed * dt;
                const float pixels =
                    perPixel > 0
                        ? Mathf::Clamp(gap / perPixel, -kMaxPixelsPerFrame, kMaxPixelsPerFrame)
                        : 0;
                finger_.x += std::round(pixels);
                if (finger_.x < 20 || finger_.x > 1060) {
                    // At the screen's edge: lift, and put the finger down again mid-screen.
                    frame.push_back({0, Finger::State::Up, finger_});
                    fingerDown_ = false;
                    break;
                }
            }
            frame.push_back({0, Finger::State::Down, finger_});
            break;
        }
        case Phase::Done:
            break;
    }
    return frame;
}

}  // namespace Vintrel::App
