#pragma once
// Exact intersection tests for the convex pairs that levels are full of: boxes and spheres.
// Shapes closer than kTouching count as touching, not overlapping.

#include <LinearMath/btTransform.h>

namespace Vintrel::Host::Physics {

inline constexpr btScalar kTouching = 1e-5f;

// A box with its centre and axes given by `frame`.
struct OrientedBox {
    btTransform frame;
    btVector3 halfExtents;
};

bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b);
bool SphereBoxOverlap(const btVector3& centre, btScalar radius, const OrientedBox& box);
bool SpheresOverlap(const btVector3& a, btScalar ra, const btVector3& b, btScalar rb);

}  // namespace Vintrel::Host::Physics
