/*
 * Builds and combines rotations stored as quaternions. Euler composes three AngleAxis turns and
 * EulerAngles undoes that composition through the matching matrix entries, so the multiplication
 * order in one and the formulas in the other must change together. LookRotation goes the other
 * way, from matrix axes to a quaternion. Results that could drift from unit length pass through
 * Normalized, since the vector product and Inverse in the header count on it.
 */
#include "core/Quaternion.h"

#include <cmath>

#include "core/Mathf.h"

namespace Vintrel {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.Normalized();
    // A quaternion stores half the turn: 90 degrees about Y gives y = sin 45 = 0.7071 and w = cos
    // 45 = 0.7071.
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
    const Quaternion qx = AngleAxis(d.x, Vector3::Right());
    const Quaternion qy = AngleAxis(d.y, Vector3::Up());
    const Quaternion qz = AngleAxis(d.z, Vector3::Forward());
    // The rightmost factor acts first on a vector, so this applies Z, then X, then Y.
    return (qy * qx * qz).Normalized();
}

Quaternion Quaternion::Normalized() const {
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A length near zero has no direction to keep, and dividing by it would give infinities or
    // NaN.
    if (m < 1e-12f)
        return Identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::EulerAngles() const {
    const Quaternion q = Normalized();
    // Rotation matrix entries needed for the Y * X * Z decomposition.
    const float m02 = 2 * (q.x * q.z + q.w * q.y);
    const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    const float m10 = 2 * (q.x * q.y + q.w * q.z);
    const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const float m12 = 2 * (q.y * q.z - q.w * q.x);
    const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    const float m20 = 2 * (q.x * q.z - q.w * q.y);
    // m12 equals minus the sine of the pitch. Rounding can push it just past 1, where asin would
    // return NaN.
    const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // This is reached within about 0.26 degrees of vertical. There the cosine of the pitch, a
    // factor of all four entries used in the other branch, is almost zero and atan2 would work on
    // noise.
    if (std::fabs(sx) > 0.99999f) {
        // Looking straight up or down: roll and yaw share an axis; put it all in yaw.
        ex = std::asin(sx);
        ey = std::atan2(-m20, m00);
        ez = 0;
    } else {
        ex = std::asin(sx);
        // The shared cosine cancels inside atan2. For a plain yaw of 90, m02 is 1 and m22 is 0,
        // which gives 90 degrees.
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    }
    return {Mathf::Repeat360(ex * Mathf::Rad2Deg), Mathf::Repeat360(ey * Mathf::Rad2Deg),
            Mathf::Repeat360(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    // Vector3::Normalized returns either a unit vector or exactly zero, so this catches a forward
    // too short to have a direction.
    if (f.SqrMagnitude() < 1e-12f)
        return Identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f) {
        // Up and forward are parallel: pick any perpendicular right.
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Right(), f);
    }
    r = r.Normalized();
    // f and r are perpendicular unit vectors, so u already has unit length.
    const Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is safely away from zero, because s, four
    // times that component, divides the others. Looking along -Z gives a trace of -1 and m11 = 1,
    // so the third branch finds s = 4 and q = (0, 1, 0, 0), a half turn about Y.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation, so negating b changes only the path taken.
    if (d < 0) {  // the other hemisphere: go the short way
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches zero and the weights below would lose
    // precision; a straight blend, normalized, is practically the same.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .Normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The dot product is the cosine of half the angle between the rotations, hence the doubling
    // below. The absolute value treats q and -q as equal, so the result stays within 0 to 180.
    const float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    return 2.0f * std::acos(Mathf::Clamp(d, 0.0f, 1.0f)) * Mathf::Rad2Deg;
}

}  // namespace Vintrel
