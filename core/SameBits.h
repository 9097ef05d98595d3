#pragma once
// Whether two values hold the very same bits: what a computation worked out from them gives
// the same result for both, where == would let 0 and -0 agree and a NaN differ from itself.
// (std::bit_cast is missing from the browser toolchain's library.)

#include <cstdint>
#include <cstring>

#include "core/Quaternion.h"
#include "core/Vector3.h"

namespace Vintrel {

inline std::uint32_t BitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline bool SameBits(float a, float b) {
    return BitsOf(a) == BitsOf(b);
}
inline bool SameBits(Vector3 a, Vector3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
inline bool SameBits(Quaternion a, Quaternion b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

}  // namespace Vintrel
