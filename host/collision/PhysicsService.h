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

class PhysicsService : public WorldService {
public:
    PhysicsService() = default;

    // The closest collider (triggers included) hit within maxDistance, ignoring any collider
    // the ray starts inside.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance);

    Physics::PhysicsScene& scene() { return scene_; }
    std::size_t colliderCount() const { return scene_.ColliderCount(); }

    void PhysicsPhase(World& world) override;

    // Called by the components.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void AttachBody(Rigidbody& body);
    void DetachBody(Rigidbody& body);

private:
    void SyncPose(Collider& c);
    Collider* Lookup(Physics::ColliderId id) const;

    Physics::PhysicsScene scene_;
    std::vector<Collider*> slots_;  // by collider id index
    std::vector<Collider*> order_;  // registration order, for deterministic syncing
};

// The world's physics service, created on first use.
PhysicsService& PhysicsOf(World& world);

}  // namespace Vintrel::Host
