#pragma once
// A rigid body on an object with a collider: velocity, mass, drag, gravity and a kinematic
// flag. Kinematic bodies follow their transform; the others are moved by the physics step.

#include "host/Description.h"

namespace Vintrel::Host {

class PhysicsService;

class Rigidbody : public ComponentOf<Rigidbody> {
public:
    float mass = 1;
    float drag = 0;
    bool useGravity = true;
    bool isKinematic = false;

    Vector3 velocity() const;
    // Simulated, and at rest long enough that the physics step leaves it be until something
    // disturbs it (docs/physics.md).
    bool IsSleeping() const;
    void SetVelocity(Vector3 v);
    // Spin in radians a second about each world axis; only a simulated body spins.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 radiansPerSecond);
    void SetKinematic(bool kinematic);
    void SetUseGravity(bool use);
    // Throws std::invalid_argument unless finite and above 0.
    void SetMass(float newMass);
    // A continuous force applied during the next physics step.
    void AddForce(Vector3 force);

    static void Describe(Description<Rigidbody>& d);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsService;
    Vector3 velocity_{};
    Vector3 pendingForce_{};
    bool attached_ = false;  // a body exists in the physics scene for this object's collider
};

}  // namespace Vintrel::Host
