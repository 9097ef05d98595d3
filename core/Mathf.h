#pragma once
// Small float helpers shared by the game and the host.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Vintrel::Mathf {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
constexpr int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline bool Approximately(float a, float b) {
    return std::fabs(a - b) <= std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// Angle a wrapped into [0, 360).
inline float Repeat360(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0)
        r += 360.0f;
    return r >= 360.0f ? 0.0f : r;
}
// Signed difference b - a wrapped into (-180, 180]: the short way round.
inline float DeltaAngle(float a, float b) {
    float d = Repeat360(b - a);
    return d > 180.0f ? d - 360.0f : d;
}

// 32-bit signed addition that saturates at the type's limits instead of wrapping.
constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t s = std::int64_t{a} + std::int64_t{b};
    if (s > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (s < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(s);
}

// -v without overflow: the negation of the lowest value is the highest.
constexpr std::int32_t SaturatingNegate(std::int32_t v) {
    return v == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max()
                                                         : -v;
}

// Nearest integer, halves to even, saturating; NaN gives 0.
inline std::int32_t RoundToInt(float v) {
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(static_cast<double>(v));
    if (r >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

}  // namespace Vintrel::Mathf
