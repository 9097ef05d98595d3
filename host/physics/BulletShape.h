#pragma once
// The Bullet collision shape of one collider, with the triangle arrays a mesh shape reads.
// Boxes and spheres take new sizes in place, so a scale tween rebuilds nothing.

#include <memory>
#include <optional>

#include <btBulletCollisionCommon.h>

#include "host/physics/ColliderShape.h"
#include "host/physics/RayTests.h"

namespace Vintrel::Host::Physics {

class BulletShape {
public:
    explicit BulletShape(const ScaledShape& scaled);
    ~BulletShape();
    BulletShape(const BulletShape&) = delete;
    BulletShape& operator=(const BulletShape&) = delete;

    // Adopts new parameters without replacing the Bullet shape, when the kind allows it.
    bool UpdateInPlace(const ScaledShape& scaled);

    btCollisionShape* get() const { return shape_.get(); }
    bool IsConcave() const { return mesh_ != nullptr; }
    // Closest front face of a mesh shape along a ray in its local frame.
    std::optional<LocalHit> RayMesh(Vector3 o, Vector3 d, float maxDistance) const;

private:
    struct MeshArrays;
    std::unique_ptr<MeshArrays> mesh_;  // declared first: the shape reads it until it is gone
    std::unique_ptr<btCollisionShape> shape_;
};

}  // namespace Vintrel::Host::Physics
