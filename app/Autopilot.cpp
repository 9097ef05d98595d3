#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "app/GroundUnder.h"
#include "core/Mathf.h"
#include "core/SameBits.h"
#include "finish/FinishCollider.h"
#include "finish/ScoreTowerTrayer.h"
#include "host/collision/Collider.h"
#include "host/input/InputService.h"
#include "host/ui/RectTransform.h"
#include "run/EndPanels.h"
#include "run/GameplayManager.h"
#include "run/PlayerMovement.h"
#include "run/TapToStart.h"
#include "stack/Collectible.h"
#include "stack/CollectiblesManager.h"
#include "track/CollectiblePartMachine.h"
#include "track/CollectibleUpgradeGate.h"
#include "track/DecisionGate.h"
#include "track/Obstacle.h"
#include "track/SellGate.h"
#include "track/TeenObstacle.h"

namespace Vintrel::App {

namespace {
using Finger = Host::RawFinger;
constexpr float kLookAhead = 25;          // world units ahead of the stack's front
constexpr float kHazardAhead = 10;        // how far ahead of the front hazards are avoided
constexpr float kConeClearance = 0.8f;    // half a cone and a margin either side of a hazard
constexpr float kRunnerClearance = 0.7f;  // half the runner and a margin either side of a drop
constexpr float kMaxPixelsPerFrame = 40;
constexpr float kConeHalfWidth = 0.6f;  // keeps a cone's middle this far inside a track's edge

// The world X and Z extent of an element: its box trigger when it has one, else a unit
// around its position.
Span SpanOf(const Host::Component& element) {
    const Host::Transform& t = element.transform();
    if (const auto* box = element.gameObject().GetComponent<Host::BoxCollider>()) {
        const Vector3 c = t.TransformPoint(box->center);
        const Vector3 half = Vector3::Scale(box->size, t.lossyScale()) * 0.5f;
        return {c.x - std::abs(half.x), c.x + std::abs(half.x), c.z - std::abs(half.z),
                c.z + std::abs(half.z)};
    }
    const Vector3 p = t.position();
    return {p.x - 0.5f, p.x + 0.5f, p.z - 0.5f, p.z + 0.5f};
}

// Where steering through an element means entering its trigger. `found` holds the elements
// of the kind, as the world's lookup gives them (see Autopilot::Scratch::Refresh).
template <class T>
void AddAttractors(const std::vector<T*>& found, std::vector<Span>& out) {
    for (T* element : found) {
        if (element->isActiveAndEnabled())
            out.push_back(SpanOf(*element));
    }
}
// Hazards count while their trigger is on (a teen that has grabbed its cone is harmless).
template <class T>
void AddHazards(const std::vector<T*>& found, std::vector<Span>& out) {
    for (T* element : found) {
        const auto* trigger = element->gameObject().template GetComponent<Host::Collider>();
        if (element->isActiveAndEnabled() && (!trigger || trigger->enabled()))
            out.push_back(SpanOf(*element));
    }
}
// The X nearest `wanted` that keeps `clearance` from the hazards between z0 and z1; `wanted`
// itself when no such X exists in the lane. `blocked` is a buffer kept for it.
float Avoid(const std::vector<Span>& hazards, float clearance, float wanted, float z0, float z1,
            float lane, std::vector<std::pair<float, float>>& blocked) {
    blocked.clear();
    for (const Span& s : hazards) {
        if (s.z1 >= z0 && s.z0 <= z1)
            blocked.emplace_back(s.x0 - clearance, s.x1 + clearance);
    }
    auto isFree = [&](float x) {
        return std::none_of(blocked.begin(), blocked.end(),
                            [&](const auto& b) { return x > b.first && x < b.second; });
    };
    if (isFree(wanted))
        return wanted;
    // The candidates are the edges of the blocked stretches, inside the lane.
    std::optional<float> bestX;
    for (const auto& [from, to] : blocked) {
        for (const float x : {from, to}) {
            if (x < -lane || x > lane || !isFree(x))
                continue;
            if (!bestX || std::abs(x - wanted) < std::abs(*bestX - wanted))
                bestX = x;
        }
    }
    return bestX.value_or(wanted);
}
}  // namespace

// The lists each frame's choice fills, kept from frame to frame so that steering allocates
// nothing once they have grown to the level's size.
struct Autopilot::Scratch {
    // The world's lookups of every kind below, as of the world's structure version
    // `listsVersion`: a lookup gives the same list while that version stays.
    std::uint64_t listsVersion = ~std::uint64_t{0};
    // Whether the lists were looked up again.
    bool Refresh(Host::World& world) {
        if (listsVersion == world.structureVersion())
            return false;
        listsVersion = world.structureVersion();
        world.FindObjectsOfType(cones);
        world.FindObjectsOfType(finishLines);
        world.FindObjectsOfType(trayers);
        world.FindObjectsOfType(machines);
        world.FindObjectsOfType(upgradeGates);
        world.FindObjectsOfType(decisionGates);
        world.FindObjectsOfType(obstacles);
        world.FindObjectsOfType(teens);
        world.FindObjectsOfType(sellGates);
        world.FindObjectsOfType(failZones);
        return true;
    }
    std::vector<Gameplay::Pilewind::Collectible*> cones;
    // Per cone of `cones`: whether it is in `stacked` (found again when either changes).
    std::vector<char> coneStacked;
    // The stack's live cones in its order as last seen, and the same sorted by address.
    std::vector<const Gameplay::Pilewind::Collectible*> stackOrder;
    std::vector<const Gameplay::Pilewind::Collectible*> stacked;
    std::vector<Host::BoxCollider*> boxes;
    // The boxes that may be track under the stack (on, not a cone's, not the runner's), as of
    // the world's structure version `groundVersion`: only whether one is a trigger, and where
    // it is, can change while that version stays.
    std::vector<Host::BoxCollider*> groundBoxes;
    std::uint64_t groundVersion = ~std::uint64_t{0};
    // Per ground box: its span, and what it was worked out from.
    struct KnownSpan {
        const Host::BoxCollider* measured = nullptr;
        bool valid = false;
        std::uint32_t version = 0;  // the transform's pose version
        Vector3 center{};
        Vector3 size{};
        Span span{};
    };
    std::vector<KnownSpan> groundSpans;
    std::vector<const Span*> widest;
    std::vector<FinishCollider*> finishLines;
    std::vector<ScoreTowerTrayer*> trayers;
    std::vector<CollectiblePartMachine*> machines;
    std::vector<CollectibleUpgradeGate*> upgradeGates;
    std::vector<Gameplay::DecisionGates::DecisionGate*> decisionGates;
    std::vector<Obstacle*> obstacles;
    std::vector<TeenObstacle*> teens;
    std::vector<SellGate*> sellGates;
    std::vector<Utilities::FailZone*> failZones;
    std::vector<Span> attractors;
    std::vector<Span> hazards;
    std::vector<Span> drops;
    std::vector<Span> ground;
    std::vector<std::pair<float, float>> blocked;
};

Autopilot::Autopilot(Host::World& world) : world_(world), scratch_(std::make_unique<Scratch>()) {}
Autopilot::~Autopilot() = default;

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
    for (const auto* line : scratch_->finishLines)
        z = std::min(z, line->transform().position().z);
    for (const auto* trayer : scratch_->trayers)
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
    const float h = movement->GetHorizontalConstraint();
    const bool refreshed = scratch_->Refresh(world_);
    const float finishZ = FinishZoneZ();

    // The nearest thing worth steering into, by Z ahead of the front.
    std::optional<float> best;
    float bestZ = 0;
    auto consider = [&](float x, float z) {
        if (z < frontZ - 0.5f || z > frontZ + kLookAhead || z > finishZ)
            return;
        if (!best || z < bestZ) {
            best = x;
            bestZ = z;
        }
    };
    // The stacked cones once, for a look-up per free cone instead of a walk of the stack;
    // sorted again only when the stack changed since the last frame.
    std::vector<const Collectible*>& order = scratch_->stackOrder;
    std::vector<const Collectible*>& stacked = scratch_->stacked;
    bool same = true;
    std::size_t alive = 0;
    for (const Host::Ref<Collectible>& c : stack->collectibles) {
        if (const Collectible* cone = c.get()) {
            if (alive < order.size()) {
                if (order[alive] != cone) {
                    order[alive] = cone;
                    same = false;
                }
            } else {
                order.push_back(cone);
                same = false;
            }
            ++alive;
        }
    }
    if (alive != order.size()) {
        order.resize(alive);
        same = false;
    }
    if (!same) {
        stacked.assign(order.begin(), order.end());
        std::sort(stacked.begin(), stacked.end(), std::less<>());
    }
    const std::vector<Collectible*>& cones = scratch_->cones;
    std::vector<char>& coneStacked = scratch_->coneStacked;
    if (!same || refreshed || coneStacked.size() != cones.size()) {
        coneStacked.resize(cones.size());
        for (std::size_t i = 0; i < cones.size(); ++i) {
            coneStacked[i] =
                std::binary_search(stacked.begin(), stacked.end(), cones[i], std::less<>());
        }
    }
    for (std::size_t i = 0; i < cones.size(); ++i) {
        Collectible* c = cones[i];
        if (!c->IsStackable() || coneStacked[i])
            continue;
        consider(c->transform().position().x, c->transform().position().z);
    }
    std::vector<Span>& attractors = scratch_->attractors;
    attractors.clear();
    AddAttractors(scratch_->machines, attractors);
    AddAttractors(scratch_->upgradeGates, attractors);
    AddAttractors(scratch_->decisionGates, attractors);
    for (const Span& s : attractors)
        consider(s.CentreX(), s.z1);
    // A machine or gate the stack is passing through keeps the steering until the first cone
    // is through it too, so that every cone gets what it gives.
    float firstZ = movement->transform().position().z;
    if (auto firstCone = stack->GetFirstCollectible())
        firstZ = firstCone->transform().position().z;
    const Span* passing = nullptr;
    for (const Span& s : attractors) {
        if (s.z1 >= firstZ - 0.5f && s.z0 <= frontZ && (!passing || s.z1 < passing->z1))
            passing = &s;
    }
    if (passing)
        best = passing->CentreX();
    const float wanted = Mathf::Clamp(best.value_or(0.0f), -h, h);
    // Every cone from the first to a little beyond the front must stay clear of hazards where
    // it is headed; the way there is not checked, so a stack swinging across to the other side
    // can still sweep a hazard between.
    const float clear = AvoidHazards(wanted, firstZ - 0.5f, frontZ + kHazardAhead, h);
    // And over ground: while any cone of the stack is over a narrow piece of track, the runner
    // stays where that piece carries it, as a careful player straightens the stack.
    const auto [lo, hi] = GroundBetween(firstZ - 1, frontZ + 1, h);
    // Above all the runner itself keeps out of whatever ends the run, a little ahead too.
    const float runnerZ = movement->transform().position().z;
    std::vector<Span>& drops = scratch_->drops;
    drops.clear();
    AddHazards(scratch_->failZones, drops);
    return Avoid(drops, kRunnerClearance, Mathf::Clamp(clear, lo, hi), runnerZ - 1,
                 runnerZ + kHazardAhead, h, scratch_->blocked);
}

std::pair<float, float> Autopilot::GroundBetween(float z0, float z1, float lane) const {
    using Gameplay::Pilewind::Collectible;
    std::vector<Host::BoxCollider*>& boxes = scratch_->groundBoxes;
    if (scratch_->groundVersion != world_.structureVersion()) {
        scratch_->groundVersion = world_.structureVersion();
        boxes.clear();
        scratch_->groundSpans.clear();
        auto* runner = world_.FindObjectOfType<PlayerMovement>();
        world_.FindObjectsOfType(scratch_->boxes);
        for (Host::BoxCollider* box : scratch_->boxes) {
            if (!box->isActiveAndEnabled() || box->gameObject().GetComponent<Collectible>())
                continue;
            if (runner && runner->transform().parent() &&
                box->transform().IsChildOf(*runner->transform().parent()))
                continue;
            boxes.push_back(box);
        }
    }
    // Only pieces that reach into [z0, z1] can be under one of the Zs looked at.
    std::vector<Span>& ground = scratch_->ground;
    ground.clear();
    std::vector<Scratch::KnownSpan>& known = scratch_->groundSpans;
    known.resize(boxes.size());
    bool widthsComparable = true;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Host::BoxCollider* box = boxes[i];
        if (box->IsTrigger())
            continue;
        // Most of the track stands still: its span is worked out again only when the box or
        // its world pose changed.
        Scratch::KnownSpan& k = known[i];
        if (!k.measured) {
            // The box SpanOf measures: the object's first (the same while the structure stays).
            k.measured = box->gameObject().GetComponent<Host::BoxCollider>();
            k.valid = false;
        }
        const std::uint32_t version = box->transform().poseVersion();
        if (!k.valid || k.version != version || !SameBits(k.center, k.measured->center) ||
            !SameBits(k.size, k.measured->size)) {
            k.valid = true;
            k.version = version;
            k.center = k.measured->center;
            k.size = k.measured->size;
            k.span = SpanOf(*box);
        }
        const Span& s = k.span;
        if (s.z1 >= z0 && s.z0 <= z1) {
            ground.push_back(s);
            widthsComparable = widthsComparable && !std::isnan(s.x1 - s.x0);
        }
    }
    float lo = -lane;
    float hi = lane;
    // The widest piece under each Z (the first listed among equals); none (a gap) leaves the
    // choice as it is. With the pieces ordered widest first, that is the first one under it.
    std::vector<const Span*>& widest = scratch_->widest;
    widest.clear();
    for (const Span& s : ground)
        widest.push_back(&s);
    if (widthsComparable) {
        // A few pieces: sorted in place, equals kept in their order (std::stable_sort would
        // take a buffer from the heap every frame).
        for (std::size_t i = 1; i < widest.size(); ++i) {
            const Span* s = widest[i];
            std::size_t j = i;
            for (; j > 0 && s->x1 - s->x0 > widest[j - 1]->x1 - widest[j - 1]->x0; --j)
                widest[j] = widest[j - 1];
            widest[j] = s;
        }
    }
    if (widthsComparable) {
        NarrowToGroundUnder(widest, z0, z1, kConeHalfWidth, lo, hi);
    } else {
        for (float z = z0; z <= z1; z += 1) {
            const Span* under = nullptr;
            for (const Span& s : ground) {
                if (z >= s.z0 && z <= s.z1 && (!under || s.x1 - s.x0 > under->x1 - under->x0))
                    under = &s;
            }
            if (!under)
                continue;
            lo = std::max(lo, under->x0 + kConeHalfWidth);
            hi = std::min(hi, under->x1 - kConeHalfWidth);
        }
    }
    if (lo > hi)
        return {(lo + hi) / 2, (lo + hi) / 2};
    return {lo, hi};
}

float Autopilot::AvoidHazards(float wanted, float z0, float z1, float lane) const {
    std::vector<Span>& hazards = scratch_->hazards;
    hazards.clear();
    AddHazards(scratch_->obstacles, hazards);
    AddHazards(scratch_->teens, hazards);
    AddHazards(scratch_->sellGates, hazards);
    return Avoid(hazards, kConeClearance, wanted, z0, z1, lane, scratch_->blocked);
}

void Autopilot::PollInto(std::vector<Host::RawFinger>& frame) {
    auto* gameplay = world_.FindObjectOfType<GameplayManager>();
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
}

}  // namespace Vintrel::App
