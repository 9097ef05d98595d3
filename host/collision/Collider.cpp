/*
 * Keeps a collider's own fields and its counterpart in the physics scene in step. Enabling
 * registers the collider with the world's physics service and disabling takes it out; in between,
 * the setters write the field first and then pass the change on under id_. The Describe functions
 * list each shape's fields by name.
 */
#include "host/collision/Collider.h"

#include "host/collision/PhysicsService.h"
#include "host/collision/Rigidbody.h"

namespace Vintrel::Host {

void Collider::OnEnable() {
    PhysicsOf(world()).Register(*this);
}

void Collider::OnDisable() {
    // With no service_ there is nothing to leave, so disabling does nothing.
    if (service_)
        service_->Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
    isTrigger = trigger;
    // Without a service or with a zero id_, only the field changes.
    if (service_ && id_)
        service_->scene().SetTrigger(id_, trigger);
}

bool Collider::SetLayer(std::int32_t newLayer) {
    // Tested before anything is written, so a refused layer leaves the old one in place and the
    // cast below never turns -1 into 4294967295.
    if (!IsLayer(newLayer))
        return false;
    layer = newLayer;
    if (service_ && id_)
        service_->scene().SetLayer(id_, static_cast<std::uint32_t>(newLayer));
    return true;
}

// Returns one message for a bad layer, such as 32, and an empty list for a good one.
std::vector<std::string> Collider::CheckLayer(const Collider& c) {
    if (IsLayer(c.layer))
        return {};
    return {"layer " + std::to_string(c.layer) + " is outside 0-31"};
}

// Looked up afresh on each call, not cached here.
Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponent<Rigidbody>();
}

void Collider::RefreshShape() {
    if (service_ && id_)
        service_->scene().SetShape(id_, MakeShape());
}

void BoxCollider::Describe(Description<BoxCollider>& d) {
    d.Field("isTrigger", &BoxCollider::isTrigger);
    // A member pointer reaches the field directly, without SetLayer's range test; CheckLayer can
    // test the stored value.
    d.Field("layer", &BoxCollider::layer);
    d.Field("center", &BoxCollider::center);
    d.Field("size", &BoxCollider::size);
}

void SphereCollider::Describe(Description<SphereCollider>& d) {
    d.Field("isTrigger", &SphereCollider::isTrigger);
    d.Field("layer", &SphereCollider::layer);
    d.Field("center", &SphereCollider::center);
    d.Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Describe(Description<CapsuleCollider>& d) {
    d.Field("isTrigger", &CapsuleCollider::isTrigger);
    d.Field("layer", &CapsuleCollider::layer);
    d.Field("center", &CapsuleCollider::center);
    d.Field("radius", &CapsuleCollider::radius);
    d.Field("height", &CapsuleCollider::height);
    d.Field("direction", &CapsuleCollider::direction);
}

}  // namespace Vintrel::Host
