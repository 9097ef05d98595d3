#pragma once
// Exact ray tests against single shapes in their own local frame. The ray is origin o and
// unit direction d; a shape the origin lies strictly inside is never hit, and neither is a
// surface the ray leaves through.

#include <optional>

#include "core/Vector3.h"

namespace Vintrel::Host::Physics {

struct LocalHit {
    float distance = 0.0f;
    Vector3 normal{};  // unit, in the same local frame
};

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
