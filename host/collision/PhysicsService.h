#pragma once
// The world's physics: owns the physics scene, keeps every enabled collider in it at its
// object's pose, steps the bodies and dispatches trigger enters (rules: docs/physics.md).

#include <optional>
#include <vector>

#include "host/World.h"
#include "host/collision/Collider.h"
#include "host/physics/PhysicsScene.h"

namespace Vintrel::Host {

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{};
    Vector3 normal{};
    float distance = 0;
};

// Whether a ray cast hits triggers: as `queriesHitTriggers` says, or always, or never.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

class PhysicsService : public WorldService {
public:
    static constexpr float kDefaultFixedDeltaTime = 1.0f / 60;
    static constexpr int kMaxStepsPerFrame = 5;

    PhysicsService() = default;

    // The closest collider on a layer of layerMask hit within maxDistance, ignoring any
    // collider the ray starts inside and `ignore` (the caster's own); triggers as `triggers`
    // says.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                      std::uint32_t layerMask = Physics::kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal,
                                      const Collider* ignore = nullptr);
    // Whether that cast hits anything: it ends at the first collider it meets, so it is the
    // cheaper question where the hit itself does not matter (is there ground below?).
    bool RaycastHits(Vector3 origin, Vector3 direction, float maxDistance,
                     std::uint32_t layerMask = Physics::kDefaultRaycastLayers,
                     QueryTriggers triggers = QueryTriggers::UseGlobal,
                     const Collider* ignore = nullptr);
    // The same for a caller that asks every frame and keeps `hint` between the casts (see
    // Physics::PhysicsScene::RayHits). Inline: every cone asks it every frame.
    bool RaycastHits(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                     QueryTriggers triggers, const Collider* ignore, Physics::RayHint& hint) {
        return RaycastHits(origin, direction, maxDistance, layerMask, triggers,
                           ignore ? ignore->physicsId() : Physics::ColliderId{}, hint);
    }
    // The same with the ignored collider named by its physicsId() (none for the empty id),
    // for a caller that keeps it (see colliderChanges).
    bool RaycastHits(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                     QueryTriggers triggers, Physics::ColliderId ignore, Physics::RayHint& hint) {
        Physics::RayFilter filter = FilterOf(layerMask, triggers, nullptr);
        filter.ignore = ignore;
        return scene_.RayHits(origin, direction, maxDistance, filter, hint);
    }
    // Changes whenever a collider joins or leaves the physics scene, the only times any
    // collider's physicsId() changes: a caller that kept an id may use it while this is what it
    // was then.
    std::uint32_t colliderChanges() const { return colliderChanges_; }

    // What a cast that does not say hits triggers: true, as a scene starts.
    bool queriesHitTriggers = true;

    // Simulated bodies move in steps of this many seconds of scaled time, however long the
    // frames are: a frame takes as many whole steps as its time covers (at most
    // kMaxStepsPerFrame; time beyond is dropped) and carries the rest over. Throws
    // std::invalid_argument unless finite and above 0.
    void SetFixedDeltaTime(float seconds);
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    // The steps taken in the last physics phase.
    int lastFrameSteps() const { return lastFrameSteps_; }

    Physics::PhysicsScene& scene() { return scene_; }
    std::size_t colliderCount() const { return scene_.ColliderCount(); }

    void PhysicsPhase(World& world) override;

    // Called by the components.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void AttachBody(Rigidbody& body);
    void DetachBody(Rigidbody& body);

private:
    Physics::RayFilter FilterOf(std::uint32_t layerMask, QueryTriggers triggers,
                                const Collider* ignore) const {
        Physics::RayFilter filter;
        if (ignore)
            filter.ignore = ignore->physicsId();
        filter.layerMask = layerMask;
        filter.hitTriggers = triggers == QueryTriggers::Collide ||
                             (triggers == QueryTriggers::UseGlobal && queriesHitTriggers);
        return filter;
    }
    Collider* Lookup(Physics::ColliderId id) const;

    Physics::PhysicsScene scene_;
    float fixedDeltaTime_ = kDefaultFixedDeltaTime;
    double carried_ = 0;  // scaled time not yet stepped
    int lastFrameSteps_ = 0;
    std::uint32_t colliderChanges_ = 0;
    std::vector<Collider*> slots_;  // by collider id index
    // What the physics phase reads of each collider, in registration order (for deterministic
    // syncing), so that the colliders themselves are not visited. A collider unregistered
    // leaves a hole (collider null), closed at the next physics phase.
    struct Synced {
        Collider* collider = nullptr;
        const Transform* transform = nullptr;
        Rigidbody* body = nullptr;  // as the collider's body_
        Physics::ColliderId id{};
        // The transform's pose version when `pushed` was last compared with it.
        std::uint32_t comparedVersion = 0;
        Physics::Pose pushed{};  // the pose last given to the physics scene
        // For a simulated body: the scene's pose serial and the transform's pose version when
        // the transform last followed the body (while `followed`). With both the same again,
        // following it once more would set the very values it holds: a body at rest costs
        // nothing.
        bool followed = false;
        std::uint32_t followedSerial = 0;
        std::uint32_t followedVersion = 0;
    };
    void CloseHoles();
    std::vector<Synced> order_;
    std::size_t holes_ = 0;
    std::vector<std::size_t> simulated_;  // this frame's simulated bodies, by place in order_
    std::vector<Physics::TriggerEnter> enters_;
};

// The world's physics service, created on first use.
PhysicsService& PhysicsOf(World& world);

}  // namespace Vintrel::Host
