#pragma once
// A seedable pseudo-random generator with the game's drawing rules. The sequence depends
// only on the seed, on every platform (no standard-library distributions).

#include <cstdint>

#include "core/Vector3.h"

namespace Vintrel {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // Uniform integer in [min, max): the lower bound included, the upper one excluded. Equal
    // bounds give the bound; with max < min the roles swap: (max, min].
    int Range(int min, int max);
    // Uniform float in [min, max], both bounds included.
    float Range(float min, float max);
    // Uniform float in [0, 1].
    float Value();
    // A point uniformly distributed over the volume of the unit sphere.
    Vector3 InsideUnitSphere();

    std::uint64_t NextU64();

private:
    std::uint64_t s_[4];
};

}  // namespace Vintrel
