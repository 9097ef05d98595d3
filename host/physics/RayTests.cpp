/*
 * Finds where a ray first enters a box, sphere, capsule, half-space or triangle, solving for the
 * distance t at which o + d * t meets the surface. The tests keep no state and answer nullopt for
 * a miss. They count on d being of unit length: the sphere's quadratic has no leading factor, and
 * t is compared with maxDistance as a length. The capsule joins a cylinder solved here with two
 * sphere tests and keeps the nearest hit.
 */
#include "host/physics/RayTests.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vintrel::Host::Physics {
namespace {

float Component(Vector3 v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

Vector3 AxisVector(int axis, float value) {
    Vector3 v{};
    (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = value;
    return v;
}

}  // namespace

std::optional<LocalHit> RayBox(Vector3 o, Vector3 d, Vector3 halfExtents, float maxDistance) {
    float enter;
    int enterAxis;
    if (!EnterBox(o, d, halfExtents, maxDistance, enter, enterAxis))
        return std::nullopt;
    const float side = Component(d, enterAxis) > 0.0f ? -1.0f : 1.0f;
    return LocalHit{enter, AxisVector(enterAxis, side)};
}

std::optional<LocalHit> RaySphere(Vector3 o, Vector3 d, float radius, float maxDistance) {
    const float b = Vector3::Dot(o, d);
    const float c = Vector3::Dot(o, o) - radius * radius;
    if (c < 0.0f)
        return std::nullopt;  // starts inside
    const float disc = b * b - c;
    if (disc < 0.0f)
        return std::nullopt;
    // The nearer root is the way in. From (0, 0, -5) along +z at radius 2: b = -5, c = 21, disc =
    // 4, t = 5 - 2 = 3.
    const float t = -b - std::sqrt(disc);
    if (t < 0.0f || t > maxDistance)
        return std::nullopt;
    const Vector3 n = o + d * t;
    return LocalHit{t, radius > 0.0f ? n / radius : (d * -1.0f)};
}

std::optional<LocalHit> RayCapsule(Vector3 o, Vector3 d, float radius, float halfLength, int axis,
                                   float maxDistance) {
    // Inside when the origin is within radius of the core segment.
    const float along = std::fmax(-halfLength, std::fmin(halfLength, Component(o, axis)));
    // Without this a ray starting between the caps would hit one from within: from the centre
    // along the axis, with radius 1 and halfLength 3, at distance 2.
    if ((o - AxisVector(axis, along)).SqrMagnitude() < radius * radius)
        return std::nullopt;

    std::optional<LocalHit> best;
    auto keep = [&](std::optional<LocalHit> hit) {
        if (hit && (!best || hit->distance < best->distance))
            best = hit;
    };
    // The cylinder between the caps: the quadratic in the two other coordinates.
    const Vector3 oFlat = o - AxisVector(axis, Component(o, axis));
    const Vector3 dFlat = d - AxisVector(axis, Component(d, axis));
    const float a = dFlat.SqrMagnitude();
    // A ray all but parallel to the axis can only come in through a cap, and a would be too small
    // to divide by.
    if (a > 1e-12f) {
        const float b = Vector3::Dot(oFlat, dFlat);
        const float c = oFlat.SqrMagnitude() - radius * radius;
        const float disc = b * b - a * c;
        if (disc >= 0.0f) {
            const float t = (-b - std::sqrt(disc)) / a;
            const float at = Component(o, axis) + t * Component(d, axis);
            if (t >= 0.0f && t <= maxDistance && at >= -halfLength && at <= halfLength) {
                const Vector3 p = oFlat + dFlat * t;
                keep(LocalHit{t, radius > 0.0f ? p / radius : p.Normalized()});
            }
        }
    }
    for (float sign : {-1.0f, 1.0f}) {
        // Whole spheres will do for the caps: from outside, their inner halves lie behind surface
        // already met, so the nearest hit is on the outside.
        const Vector3 cap = AxisVector(axis, sign * halfLength);
        keep(RaySphere(o - cap, d, radius, maxDistance));
    }
    return best;
}

std::optional<LocalHit> RayPlane(Vector3 o, Vector3 d, Vector3 normal, float offset,
                                 float maxDistance) {
    const float height = Vector3::Dot(normal, o) - offset;
    if (height < 0.0f)
        return std::nullopt;  // starts inside the half-space
    const float approach = Vector3::Dot(normal, d);
    if (approach >= 0.0f)
        return std::nullopt;
    // Height over closing speed: 4 above the plane with approach -0.8 gives t = 5.
    const float t = -height / approach;
    if (t > maxDistance)
        return std::nullopt;
    return LocalHit{t, normal};
}

std::optional<LocalHit> RayTriangle(Vector3 o, Vector3 d, Vector3 a, Vector3 b, Vector3 c,
                                    float maxDistance) {
    const Vector3 e1 = b - a;
    const Vector3 e2 = c - a;
    const Vector3 p = Vector3::Cross(d, e2);
    const float det = Vector3::Dot(e1, p);
    // det = -Dot(d, e1 x e2): positive when the ray meets the front face.
    if (!(det > 0.0f))
        return std::nullopt;
    // Edge-on, back-facing and zero-area triangles have been turned away, so det is not 0.
    const float inv = 1.0f / det;
    const Vector3 s = o - a;
    const float u = Vector3::Dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f)
        return std::nullopt;
    const Vector3 q = Vector3::Cross(s, e1);
    // u and v are the weights of b and c in the hit point; 0.6 and 0.6 are each in range, but
    // their sum of 1.2 lies beyond the edge from b to c.
    const float v = Vector3::Dot(d, q) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return std::nullopt;
    const float t = Vector3::Dot(e2, q) * inv;
    if (t < 0.0f || t > maxDistance)
        return std::nullopt;
    return LocalHit{t, Vector3::Cross(e1, e2).Normalized()};
}

}  // namespace Vintrel::Host::Physics
