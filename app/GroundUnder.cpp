#include "app/GroundUnder.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace Vintrel::App {

void NarrowToGroundUnder(std::span<const Span* const> widest, float z0, float z1, float margin,
                         float& lo, float& hi) {
    // A stack is many Zs long and lies over a few pieces. The piece found under one Z stays the
    // one under the next Zs until Z passes its end or reaches the start of a piece listed
    // before it: only there is it looked for again. Narrowing to the same piece twice in a row
    // changes nothing (max and min of a value already taken keep what they hold, to the bit),
    // so a piece narrows once for its run of Zs.
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const Span* under = nullptr;
    const Span* narrowed = nullptr;
    float holdsTo = -kInfinity;  // `under` is the answer while Z <= holdsTo and Z < changesAt
    float changesAt = -kInfinity;
    for (float z = z0; z <= z1; z += 1) {
        if (!(z <= holdsTo && z < changesAt)) {
            under = nullptr;
            std::size_t found = widest.size();
            for (std::size_t i = 0; i < widest.size(); ++i) {
                if (z >= widest[i]->z0 && z <= widest[i]->z1) {
                    under = widest[i];
                    found = i;
                    break;
                }
            }
            holdsTo = under ? under->z1 : kInfinity;
            changesAt = kInfinity;
            // A piece listed before the one found that starts further on takes over there;
            // one that ended before Z never holds a later Z.
            for (std::size_t i = 0; i < found; ++i) {
                if (widest[i]->z0 > z)
                    changesAt = std::min(changesAt, widest[i]->z0);
            }
        }
        if (!under || under == narrowed)
            continue;
        narrowed = under;
        lo = std::max(lo, under->x0 + margin);
        hi = std::min(hi, under->x1 - margin);
    }
}

}  // namespace Vintrel::App
