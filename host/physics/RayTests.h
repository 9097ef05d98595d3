#pragma once
// Exact ray tests against single shapes in their own local frame. The ray is origin o and
// unit direction d; a shape the origin lies strictly inside is never hit, and neither is a
// surface the ray leaves through.

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "core/Vector3.h"

namespace Vintrel::Host::Physics {

struct LocalHit {
    float distance = 0.0f;
    Vector3 normal{};  // unit, in the same local frame
};

// Where a ray enters a box centred at the origin: the slab test of RayBox, in the open so
// that a caller asking only whether the box is hit (a ground check every frame) does the very
// same arithmetic without the rest. False for no hit; otherwise the distance to the entry and
// the axis (0-2) of the face it enters through.
inline bool EnterBox(Vector3 o, Vector3 d, Vector3 halfExtents, float maxDistance, float& enter,
                     int& enterAxis) {
    enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    enterAxis = -1;
    auto slab = [&](float oa, float da, float h, int axis) {
        if (da == 0.0f) {
            // Parallel to this slab: inside it for every t, or never.
            return !(oa < -h || oa > h);
        }
        float t1 = (-h - oa) / da;
        float t2 = (h - oa) / da;
        if (t1 > t2)
            std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            enterAxis = axis;
        }
        exit = std::min(exit, t2);
        return true;
    };
    if (!slab(o.x, d.x, halfExtents.x, 0) || !slab(o.y, d.y, halfExtents.y, 1) ||
        !slab(o.z, d.z, halfExtents.z, 2))
        return false;
    // enter < 0: the origin is inside (or the box lies behind); either way no hit.
    return !(enterAxis < 0 || enter > exit || enter < 0.0f || enter > maxDistance);
}
inline bool RayHitsBox(Vector3 o, Vector3 d, Vector3 halfExtents, float maxDistance) {
    float enter;
    int axis;
    return EnterBox(o, d, halfExtents, maxDistance, enter, axis);
}

// Box centred at the origin with the given half extents.
std::optional<LocalHit> RayBox(Vector3 o, Vector3 d, Vector3 halfExtents, float maxDistance);
std::optional<LocalHit> RaySphere(Vector3 o, Vector3 d, float radius, float maxDistance);
// Capsule centred at the origin whose cap centres lie at ±halfLength along `axis`.
std::optional<LocalHit> RayCapsule(Vector3 o, Vector3 d, float radius, float halfLength, int axis,
                                   float maxDistance);
// Solid half-space Dot(normal, p) <= offset, normal of unit length.
std::optional<LocalHit> RayPlane(Vector3 o, Vector3 d, Vector3 normal, float offset,
                                 float maxDistance);
// Front face only: the side (b - a) x (c - a) points to.
std::optional<LocalHit> RayTriangle(Vector3 o, Vector3 d, Vector3 a, Vector3 b, Vector3 c,
                                    float maxDistance);

}  // namespace Vintrel::Host::Physics
