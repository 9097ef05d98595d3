#pragma once
// The six planes that bound what a camera's view-projection shows, for leaving out meshes that
// lie wholly outside it before their vertices are shaded.

#include <array>

#include "core/Vector3.h"
#include "render/Matrix4.h"

namespace Vintrel::Render {

class Frustum {
public:
    // Of the clip space of `viewProjection` (world to clip coordinates, OpenGL's convention).
    explicit Frustum(const Matrix4& viewProjection);

    // True only when the whole sphere is outside one of the planes, so never for a sphere that
    // shows; a sphere near a corner, outside but across no single plane, is kept.
    bool Excludes(Vector3 centre, float radius) const;

private:
    struct Plane {
        Vector3 normal;  // unit length, pointing inwards
        float offset;    // normal . p + offset >= 0 inside
    };
    std::array<Plane, 6> planes_{};
};

}  // namespace Vintrel::Render
