/*
 * Gives a rigid body two homes for its state: its own fields while it is out of the physics scene,
 * and the scene's body once the service has attached it. Each accessor first looks for a live
 * collider and checks the attached flag, then addresses the scene by the collider's id. Enabling
 * and disabling hand over to the service, which carries velocity across in both directions.
 */
#include "host/collision/Rigidbody.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "host/collision/PhysicsService.h"

namespace Vintrel::Host {

namespace {
// The collider this body moves, if it is in the physics scene.
Collider* LiveCollider(const Rigidbody& body) {
    Collider* c = body.gameObject().GetComponent<Collider>();
    // An empty physicsId() means the collider is not registered, so callers get null and fall back
    // to the fields.
    return c && c->physicsId() ? c : nullptr;
}
}  // namespace

Vector3 Rigidbody::velocity() const {
    if (Collider* c = LiveCollider(*this); c && attached_) {
        return PhysicsOf(world()).scene().GetVelocity(c->physicsId());
    }
    return velocity_;
}

bool Rigidbody::IsSleeping() const {
    Collider* c = LiveCollider(*this);
    return c && attached_ && PhysicsOf(world()).scene().IsAsleep(c->physicsId());
}

void Rigidbody::SetVelocity(Vector3 v) {
    // Kept even while attached; AttachBody starts the scene's body from this value, and DetachBody
    // overwrites it with the scene's last velocity.
    velocity_ = v;
    if (Collider* c = LiveCollider(*this); c && attached_) {
        PhysicsOf(world()).scene().SetVelocity(c->physicsId(), v);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    Collider* c = LiveCollider(*this);
    // Spin has no field here, so a detached body reads as zero.
    return c && attached_ ? PhysicsOf(world()).scene().GetAngularVelocity(c->physicsId())
                          : Vector3{};
}

void Rigidbody::SetAngularVelocity(Vector3 radiansPerSecond) {
    if (Collider* c = LiveCollider(*this); c && attached_)
        PhysicsOf(world()).scene().SetAngularVelocity(c->physicsId(), radiansPerSecond);
}

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (Collider* c = LiveCollider(*this); c && attached_) {
        PhysicsOf(world()).scene().SetKinematic(c->physicsId(), kinematic);
    }
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity = use;
    if (Collider* c = LiveCollider(*this); c && attached_) {
        PhysicsOf(world()).scene().SetUseGravity(c->physicsId(), use);
    }
}

void Rigidbody::SetMass(float newMass) {
    if (Collider* c = LiveCollider(*this); c && attached_)
        PhysicsOf(world()).scene().SetMass(c->physicsId(), newMass);
    else if (!std::isfinite(newMass) || !(newMass > 0))
        throw std::invalid_argument("rigid body mass " + std::to_string(newMass) +
                                    " must be finite and above 0");
    // Assigned last, so a mass refused by an exception leaves the old one in place.
    mass = newMass;
}

void Rigidbody::AddForce(Vector3 force) {
    if (Collider* c = LiveCollider(*this); c && attached_) {
        PhysicsOf(world()).scene().AddForce(c->physicsId(), force);
    } else {
        // Forces add up until AttachBody passes on the sum and clears it: (0, 5, 0) and then (0,
        // 3, 0) arrive as (0, 8, 0).
        pendingForce_ += force;
    }
}

void Rigidbody::OnEnable() {
    PhysicsOf(world()).AttachBody(*this);
}
void Rigidbody::OnDisable() {
    PhysicsOf(world()).DetachBody(*this);
}

void Rigidbody::Describe(Description<Rigidbody>& d) {
    d.Field("mass", &Rigidbody::mass);
    d.Field("drag", &Rigidbody::drag);
    d.Field("useGravity", &Rigidbody::useGravity);
    d.Field("isKinematic", &Rigidbody::isKinematic);
}

}  // namespace Vintrel::Host
