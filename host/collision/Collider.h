#pragma once
// Collider components: a shape on an object that takes part in trigger contact and ray casts.
// The collider follows its object's world pose every frame; the component's enabled flag and
// `isTrigger` may change at any time.

#include <optional>
#include <string>
#include <vector>

#include "host/Description.h"
#include "host/physics/PhysicsTypes.h"

namespace Vintrel::Host {

class PhysicsService;
class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    // The ray-cast layer, 0-31; layer 2 is left out of casts that do not name it.
    std::int32_t layer = 0;

    void SetTrigger(bool trigger);
    // A layer outside 0-31 is refused (returns false) and the collider keeps its own.
    bool SetLayer(std::int32_t newLayer);
    static bool IsLayer(std::int32_t l) { return l >= 0 && l < 32; }
    bool IsTrigger() const { return isTrigger; }
    // The rigid body on the same object, if any.
    Rigidbody* attachedRigidbody() const;
    // The shape in the object's local space.
    virtual Physics::Shape MakeShape() const = 0;
    // Pushes a changed shape (after editing centre or size at run time).
    void RefreshShape();

    // For the physics service only.
    Physics::ColliderId physicsId() const { return id_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    Collider() = default;
    Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), layer(o.layer) {}
    // For the level checker: a layer outside 0-31.
    static std::vector<std::string> CheckLayer(const Collider& c);

private:
    friend class PhysicsService;
    Physics::ColliderId id_{};
    PhysicsService* service_ = nullptr;
    Rigidbody* body_ = nullptr;  // the attached body, set while it is in the physics scene
    std::size_t synced_ = 0;     // its place in the service's list of colliders it syncs
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    Vector3 center{};
    Vector3 size{1, 1, 1};
    Physics::Shape MakeShape() const override { return Physics::BoxShape{center, size}; }
    static void Describe(Description<BoxCollider>& d);
    static std::vector<std::string> Check(const BoxCollider& c) { return CheckLayer(c); }
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    Vector3 center{};
    float radius = 0.5f;
    Physics::Shape MakeShape() const override { return Physics::SphereShape{center, radius}; }
    static void Describe(Description<SphereCollider>& d);
    static std::vector<std::string> Check(const SphereCollider& c) { return CheckLayer(c); }
};

class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
public:
    Vector3 center{};
    float radius = 0.5f;
    float height = 2.0f;
    std::int32_t direction = 1;  // 0 = X, 1 = Y, 2 = Z
    Physics::Shape MakeShape() const override {
        return Physics::CapsuleShape{center, radius, height, direction};
    }
    static void Describe(Description<CapsuleCollider>& d);
    static std::vector<std::string> Check(const CapsuleCollider& c) { return CheckLayer(c); }
};

}  // namespace Vintrel::Host
