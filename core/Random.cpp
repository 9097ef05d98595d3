/*
 * Turns a 64-bit seed into four state words and draws every value from them through NextU64. Each
 * draw advances the state, so the number and order of calls decide what later calls return.
 * Integer ranges and sphere points reject unsuitable draws and may therefore consume a varying
 * number of them.
 */
#include "core/Random.h"

namespace Vintrel {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// k must lie between 1 and 63, since a shift by 64 is undefined.
constexpr std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances the local copy of the seed, so the four words differ and cannot all be
    // zero, a state the generator would never leave.
    for (auto& s : s_)
        s = SplitMix(seed);
}

// xoshiro256**
std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    // Both result and t need s_[1] as it was before the mixing below.
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    // Equal bounds return without a draw, leaving the sequence where it was.
    if (min == max)
        return min;
    // Range(5, 2) has a span of 3 and yields 3, 4 or 5.
    if (max < min) {
        // (max, min]: draw from [max + 1, min + 1) without overflowing at INT_MAX.
        const std::uint64_t span = static_cast<std::uint64_t>(std::int64_t{min} - max);
        std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        std::uint64_t r;
        do
            r = NextU64();
        while (r >= limit);
        return static_cast<int>(std::int64_t{max} + 1 + static_cast<std::int64_t>(r % span));
    }
    const std::uint64_t span = static_cast<std::uint64_t>(std::int64_t{max} - min);
    // The limit is a multiple of span, so each remainder is equally likely. With a span of 10 the
    // six highest 64-bit values are drawn again.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;  // rejects the biased tail
    std::uint64_t r;
    do
        r = NextU64();
    while (r >= limit);
    return static_cast<int>(std::int64_t{min} + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

float Random::Range(float min, float max) {
    // One draw is used even when the bounds are equal, unlike in the integer overload.
    const float v = min + (max - min) * Value();
    // Rounding must not step outside the bounds.
    const float lo = min < max ? min : max, hi = min < max ? max : min;
    return v < lo ? lo : (v > hi ? hi : v);
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        // Braces evaluate left to right, which fixes the draw order as x, y, z. About 52% of the
        // points in the cube fall inside the sphere; the rest are thrown away whole, which keeps
        // the distribution uniform.
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f)
            return p;
    }
}

}  // namespace Vintrel
