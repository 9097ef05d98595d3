/*
 * Maps linear progress to eased progress and converts curves to and from their names. Evaluate
 * clamps its input, settles both ends itself and then applies one formula per curve, with the
 * three bounce curves sharing a helper. The name lookups use an enumerator's numeric value as a
 * table index. No state is kept between calls.
 */
#include "host/Easing.h"

#include <array>
#include <cmath>

#include "core/Mathf.h"

namespace Vintrel::Host {
namespace {

// Entry i names the enumerator with value i, so this order must match Ease: "InQuad" is index 4 in
// both. Reordering one alone would silently swap curves.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce"};

// Four parabolas of equal steepness, split at 1/d, 2/d and 2.5/d. Since n equals d * d, the first
// reaches exactly 1 at t = 1/d.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        // Shifting t puts the arc's low point at zero, and the added constant is its height there.
        // At t = 2/d the shifted value is 0.5/d, giving 0.25 + 0.75 = 1, so the arcs join.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    using std::cos;
    using std::pow;
    using std::sin;
    using std::sqrt;
    constexpr float pi = Mathf::Pi;
    // c3 - c1 is 1, which makes InBack end at 1.
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    constexpr float c4 = 2 * pi / 3, c5 = 2 * pi / 4.5f;
    t = Mathf::Clamp01(t);
    // The ends are returned exactly because some formulas miss them: InExpo would give 2^-10 at t
    // = 0.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - cos(t * pi / 2);
        case Ease::OutSine:
            return sin(t * pi / 2);
        case Ease::InOutSine:
            return -(cos(pi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // Both halves meet at 0.5 when t = 0.5.
            return t < 0.5f ? 2 * t * t : 1 - pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - pow(1 - t, 4.0f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * pow(t, 4.0f) : 1 - pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InQuint:
            return pow(t, 5.0f);
        case Ease::OutQuint:
            return 1 - pow(1 - t, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16 * pow(t, 5.0f) : 1 - pow(-2 * t + 2, 5.0f) / 2;
        case Ease::InExpo:
            return pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? pow(2.0f, 20 * t - 10) / 2 : (2 - pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - sqrt(1 - t * t);
        case Ease::OutCirc:
            return sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - sqrt(1 - 4 * t * t)) / 2
                            : (sqrt(1 - pow(-2 * t + 2, 2.0f)) + 1) / 2;
        case Ease::InBack:
            // Dips below zero early on, about -0.088 at t = 0.5, so callers must accept results
            // outside [0, 1].
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1 + c3 * pow(t - 1, 3.0f) + c1 * pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::InElastic:
            return -pow(2.0f, 10 * t - 10) * sin((t * 10 - 10.75f) * c4);
        case Ease::OutElastic:
            return pow(2.0f, -10 * t) * sin((t * 10 - 0.75f) * c4) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(pow(2.0f, 20 * t - 10) * sin((20 * t - 11.125f) * c5)) / 2
                            : (pow(2.0f, -20 * t + 10) * sin((20 * t - 11.125f) * c5)) / 2 + 1;
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a full bounce at double speed and half height: t = 0.25 gives (1 -
            // 0.765625) / 2, about 0.117.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that is no enumerator, which is treated as linear.
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    // The match is exact and case-sensitive; an unknown name yields an empty optional.
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name)
            return static_cast<Ease>(i);
    }
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    // A value beyond the table throws std::out_of_range.
    return kNames.at(static_cast<std::size_t>(ease));
}

}  // namespace Vintrel::Host
