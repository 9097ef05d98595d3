/*
 * Makes the collider shapes and the rigid body known to a component registry, each under a fixed
 * string name; the abstract Collider base is not added.
 */
#include "host/collision/Register.h"

#include "host/collision/Collider.h"
#include "host/collision/Rigidbody.h"

namespace Vintrel::Host {

void RegisterCollisionComponents(ComponentRegistry& registry) {
    registry.Add<BoxCollider>("Vintrel.Host.Physics.BoxCollider");
    registry.Add<SphereCollider>("Vintrel.Host.Physics.SphereCollider");
    registry.Add<CapsuleCollider>("Vintrel.Host.Physics.CapsuleCollider");
    registry.Add<Rigidbody>("Vintrel.Host.Physics.Rigidbody");
}

}  // namespace Vintrel::Host
