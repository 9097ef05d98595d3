/*
 * Provides the vector arithmetic that the rotation code and the random sphere points build on.
 * Operations take and return plain values, and the compound operators are written through the
 * binary ones, so each formula exists once. Lengths derive from SqrMagnitude, and Normalized and
 * Distance go through Magnitude.
 */
#pragma once
// Three single-precision floats: positions, directions and velocities in world units.
// Y is up, the track runs along +Z, +X is to the right.

#include <cmath>
#include <ostream>

namespace Vintrel {

// The named directions form a left-handed set, in which Cross(Right, Up) is Forward and Cross(Up,
// Forward) is Right.
struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    // Compares exactly, without a tolerance: 0 equals -0, and a vector holding a NaN differs from
    // itself.
    constexpr bool operator==(const Vector3&) const = default;

    // Saves the square root when only comparing, but the threshold must be squared too: 1e-12 here
    // means a length of 1e-6.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit vector in the same direction; the zero vector stays zero.
    Vector3 Normalized() const {
        const float m = Magnitude();
        // Lengths up to 1e-8 count as zero, so callers get a unit vector or exactly zero and can
        // test for the latter.
        return m > 1e-8f ? *this / m : Zero();
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments matters, as swapping them flips the sign. Parallel vectors give
    // zero.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // Unclamped linear interpolation.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        // Going from 10 to 20, t = 0.25 gives 12.5 and t = 1.5 overshoots to 25.
        return a + (b - a) * t;
    }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        // Limits t to [0, 1], so the result does not run past either end.
        return LerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t));
    }
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

inline std::ostream& operator<<(std::ostream& o, Vector3 v) {
    return o << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace Vintrel
