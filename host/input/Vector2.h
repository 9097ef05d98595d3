#pragma once
// Two floats: screen positions and movements in pixels, interface anchors, pivots and sizes,
// texture offsets.

#include <ostream>

namespace Vintrel::Host {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector2&) const = default;
    // Component-wise product.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

    // Described as a record with the fields "x" and "y".
    template <class D>
    static void Describe(D& d) {
        d.Field("x", &Vector2::x);
        d.Field("y", &Vector2::y);
    }
};

inline std::ostream& operator<<(std::ostream& o, Vector2 v) {
    return o << '(' << v.x << ", " << v.y << ')';
}

}  // namespace Vintrel::Host
