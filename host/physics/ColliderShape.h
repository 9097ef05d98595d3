#pragma once
// A collider's shape with the object's scale applied: the exact parameters that the ray
// tests use and that the Bullet shape is built from.

#include <memory>
#include <variant>
#include <vector>

#include "host/physics/PhysicsTypes.h"

namespace Vintrel::Host::Physics {

struct ScaledBox {
    Vector3 halfExtents;
};
struct ScaledSphere {
    float radius;
};
struct ScaledCapsule {
    float radius;
    float halfLength;  // from the centre to each cap's centre
    int axis;
};
struct ScaledPlane {
    Vector3 normal;  // unit
    float offset;
};
// Triangles with the scale applied and the winding kept facing outwards under mirroring.
// The arrays are kept behind a pointer, so that every other kind of shape (and the collider
// record holding one) stays small.
struct ScaledMesh {
    struct Arrays {
        std::vector<float> vertices;  // x, y, z per vertex
        std::vector<int> indices;
    };
    std::shared_ptr<const Arrays> arrays;
};

struct ScaledShape {
    std::variant<ScaledBox, ScaledSphere, ScaledCapsule, ScaledPlane, ScaledMesh> kind;
    Vector3 center{};  // in the object's rotated frame, scale applied
};

// Throws std::invalid_argument naming the shape and the bad value.
void ValidateShape(const Shape& shape);
void ValidateScale(Vector3 scale);
ScaledShape ScaleShape(const Shape& shape, Vector3 scale);

}  // namespace Vintrel::Host::Physics
