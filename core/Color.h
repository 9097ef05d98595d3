/*
 * Defines a colour as a plain aggregate of four floats, with compile-time presets, comparison and
 * stream output.
 */
#pragma once
// RGBA colour, each channel a fraction from 0 to 1.

#include <ostream>

namespace Vintrel {

struct Color {
    // Opaque white by default; a list of three values leaves alpha at 1.
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Compares channels exactly, with no tolerance.
    constexpr bool operator==(const Color&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, Color c) {
    return o << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace Vintrel
