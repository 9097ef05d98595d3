#pragma once
// One world's colliders and rigid bodies: the host pushes poses, steps the bodies, collects
// the trigger overlaps that began and casts rays. The rules are written in docs/physics.md.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "host/physics/PhysicsTypes.h"

namespace Vintrel::Host::Physics {

class PhysicsScene {
public:
    PhysicsScene();
    ~PhysicsScene();
    PhysicsScene(PhysicsScene&&) noexcept;
    PhysicsScene& operator=(PhysicsScene&&) noexcept;
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // Colliders. Every operation on an id that names no collider throws std::out_of_range;
    // bad shape values throw std::invalid_argument.
    ColliderId AddCollider(const ColliderDesc& desc);
    // Forgets the collider and every overlap it was part of. Safe while the host walks a
    // vector returned by CollectTriggerEnters: that vector is the host's own.
    void RemoveCollider(ColliderId id);
    bool Contains(ColliderId id) const;
    std::size_t ColliderCount() const;
    std::uint64_t UserValue(ColliderId id) const;

    void SetEnabled(ColliderId id, bool enabled);
    bool IsEnabled(ColliderId id) const;
    void SetTrigger(ColliderId id, bool isTrigger);
    bool IsTrigger(ColliderId id) const;
    // A layer outside 0-31 throws std::invalid_argument.
    void SetLayer(ColliderId id, std::uint32_t layer);
    std::uint32_t GetLayer(ColliderId id) const;
    void SetPose(ColliderId id, const Pose& pose);
    // The pose last pushed, or for a simulated body the pose Step gave it.
    Pose GetPose(ColliderId id) const;
    // A number that is the same as long as GetPose's answer is (for a host that follows many
    // bodies and would rather not ask for the pose of one that did not move).
    std::uint32_t PoseSerial(ColliderId id) const;
    void SetShape(ColliderId id, const Shape& shape);
    const Shape& GetShape(ColliderId id) const;

    // Rigid bodies. A plane or mesh collider can only carry a kinematic body. Body
    // operations on a collider without a body throw std::logic_error.
    void AddBody(ColliderId id, const BodyDesc& desc);
    void RemoveBody(ColliderId id);
    bool HasBody(ColliderId id) const;
    // A kinematic body keeps the velocity it is given and starts with it when it becomes
    // simulated.
    void SetVelocity(ColliderId id, Vector3 velocity);
    Vector3 GetVelocity(ColliderId id) const;
    // Radians a second about each world axis. Only a simulated body spins: a kinematic one
    // does not keep it, and becomes simulated without spin.
    void SetAngularVelocity(ColliderId id, Vector3 radiansPerSecond);
    Vector3 GetAngularVelocity(ColliderId id) const;
    void SetKinematic(ColliderId id, bool isKinematic);
    bool IsKinematic(ColliderId id) const;
    void SetUseGravity(ColliderId id, bool useGravity);
    bool UsesGravity(ColliderId id) const;
    void SetMass(ColliderId id, float mass);
    float GetMass(ColliderId id) const;
    void SetDrag(ColliderId id, float drag);
    float GetDrag(ColliderId id) const;
    // A simulated body that has been all but still for two seconds sleeps: the step leaves it
    // where it is, its velocity reads zero, and it wakes when something solid near it
    // appears, moves, changes or goes, when a moving body runs into it, or when it is given a
    // velocity, a force, a mass, a drag or gravity.
    bool IsAsleep(ColliderId id) const;
    // A force applied during the next Step only; it does nothing to a body that is
    // kinematic at that step.
    void AddForce(ColliderId id, Vector3 force);

    void SetGravity(Vector3 gravity);
    Vector3 Gravity() const;

    // Integrates the simulated bodies over dt seconds in one step.
    void Step(float dt);

    // The overlaps that began since the last call, sorted by (a, b) in the order the
    // colliders were added.
    std::vector<TriggerEnter> CollectTriggerEnters();
    // The same into a list the caller keeps (cleared first), for a frame that allocates nothing.
    void CollectTriggerEnters(std::vector<TriggerEnter>& enters);

    // The closest hit within maxDistance along direction (normalised here) among the
    // colliders the filter lets through (by default every layer but 2, triggers included); a
    // collider the origin lies inside is not hit.
    std::optional<RayHit> RayCast(Vector3 origin, Vector3 direction, float maxDistance,
                                  RayFilter filter = {});
    // Whether RayCast would hit anything; it stops at the first collider hit, so it costs
    // less where only the answer counts (is there ground under this?).
    bool RayHits(Vector3 origin, Vector3 direction, float maxDistance, RayFilter filter = {});
    // The same for a caller that keeps `hint` from one cast to the next: when the collider that
    // last answered yes is an unturned box the cast still hits (a cone standing, or carried
    // along the same piece of track), the answer is yes without a search. The answer never
    // depends on the hint, only how long it takes.
    bool RayHits(Vector3 origin, Vector3 direction, float maxDistance, RayFilter filter,
                 RayHint& hint);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Vintrel::Host::Physics
