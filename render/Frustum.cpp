#include "render/Frustum.h"

#include <cmath>

namespace Vintrel::Render {

Frustum::Frustum(const Matrix4& m) {
    // A point is inside when -w <= x, y, z <= w in clip space: each bound is row 3 plus or minus
    // row 0, 1 or 2 of the matrix.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? 1.0f : -1.0f;
            const Vector3 n{m.at(3, 0) + sign * m.at(axis, 0), m.at(3, 1) + sign * m.at(axis, 1),
                            m.at(3, 2) + sign * m.at(axis, 2)};
            const float d = m.at(3, 3) + sign * m.at(axis, 3);
            const float length = n.Magnitude();
            Plane& p = planes_[static_cast<std::size_t>(axis * 2 + side)];
            // A degenerate plane (a camera with no extent) excludes nothing.
            p = length > 0 ? Plane{n * (1 / length), d / length} : Plane{{0, 0, 0}, 1};
        }
    }
}

bool Frustum::Excludes(Vector3 c, float radius) const {
    for (const Plane& p : planes_) {
        if (Vector3::Dot(p.normal, c) + p.offset < -radius)
            return true;
    }
    return false;
}

}  // namespace Vintrel::Render
