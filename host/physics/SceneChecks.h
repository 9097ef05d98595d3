#pragma once
// Validation of the values a host hands to PhysicsScene: each failure throws
// std::invalid_argument with a one-line message naming the value.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "host/physics/PhysicsTypes.h"

namespace Vintrel::Host::Physics {

bool Finite(Vector3 v);
[[noreturn]] void Invalid(const char* what, Vector3 value);
void CheckBodyValue(const char* what, float value, bool positive);
// Throws for a pose that is not finite or has a zero rotation; CheckPose is the quick test of
// every frame's poses, PoseFault the one that names what is wrong.
[[noreturn]] void PoseFault(const Pose& pose);
inline void CheckPose(const Pose& pose) {
    // Each finite value times 0 is a zero; an infinite or NaN one makes its sum NaN, and the
    // full check then says which value it is. The ten numbers as they lie in memory, four at
    // a time: 0-3, 4-7 and 6-9.
    using Floats = float __attribute__((vector_size(16)));
    using Ints = std::int32_t __attribute__((vector_size(16)));
    static_assert(sizeof(Pose) == 10 * sizeof(float));
    Floats run[3];
    const char* bytes = reinterpret_cast<const char*>(&pose);
    std::memcpy(&run[0], bytes, sizeof(Floats));
    std::memcpy(&run[1], bytes + 4 * sizeof(float), sizeof(Floats));
    std::memcpy(&run[2], bytes + 6 * sizeof(float), sizeof(Floats));
    const Ints zero = Ints(run[0] * 0 + run[1] * 0 + run[2] * 0 == 0);
    std::uint64_t halves[2];
    std::memcpy(halves, &zero, sizeof halves);
    const Quaternion& q = pose.rotation;
    if ((halves[0] & halves[1]) != ~std::uint64_t{0} || Quaternion::Dot(q, q) < 1e-12f)
        PoseFault(pose);
}
void CheckBodyShape(const Shape& shape, bool isKinematic);
void CheckBody(const Shape& shape, const BodyDesc& desc);

}  // namespace Vintrel::Host::Physics
