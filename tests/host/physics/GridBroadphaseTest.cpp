// The grid's queries against a plain walk of every box, while colliders travel along a level
// and leave cells behind (whose storage goes to the cells they enter), with some removed and
// added again on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/physics/GridBroadphase.h"

namespace {

using Vintrel::Vector3;
using Vintrel::Host::Physics::Aabb;
using Vintrel::Host::Physics::GridBroadphase;

struct Lcg {
    std::uint64_t state = 12345;
    float Next() {  // in [0, 1)
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<float>(state >> 40) / static_cast<float>(1 << 24);
    }
};

Aabb BoxAt(Vector3 centre, float half) {
    return {{centre.x - half, centre.y - half, centre.z - half},
            {centre.x + half, centre.y + half, centre.z + half}};
}

std::vector<std::uint32_t> Queried(GridBroadphase& grid, const Aabb& box) {
    std::vector<std::uint32_t> found;
    grid.Query(box, [&](std::uint32_t slot) { found.push_back(slot); });
    std::sort(found.begin(), found.end());
    return found;
}

TEST(GridBroadphase, QueriesMatchAWalkOfEveryBoxWhileCollidersTravelAndCellsAreReused) {
    GridBroadphase grid(1.0f);  // small cells: many are left behind and reused
    Lcg random;
    constexpr std::uint32_t kCount = 60;
    std::vector<std::optional<Aabb>> boxes(kCount);
    std::vector<Vector3> centres(kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        centres[i] = {random.Next() * 10 - 5, random.Next() * 2, random.Next() * 20};
        boxes[i] = BoxAt(centres[i], 0.3f + random.Next());
        grid.Insert(i, *boxes[i]);
    }
    // Boxes that may lie a little apart from the travelling crowd, and wide ones.
    std::vector<Aabb> probes;
    for (int step = 0; step < 400; ++step) {
        for (std::uint32_t i = 0; i < kCount; ++i) {
            const float r = random.Next();
            if (boxes[i] && r < 0.02f) {
                grid.Remove(i);
                boxes[i].reset();
                continue;
            }
            if (!boxes[i] && r < 0.3f) {
                boxes[i] = BoxAt(centres[i], 0.5f);
                grid.Insert(i, *boxes[i]);
                continue;
            }
            if (!boxes[i])
                continue;
            // Forward along the track, swaying sideways, now and then stepping back.
            centres[i].x += (random.Next() - 0.5f) * 0.8f;
            centres[i].z += random.Next() * 0.6f - 0.1f;
            boxes[i] = BoxAt(centres[i], 0.3f + random.Next() * 0.5f);
            grid.Update(i, *boxes[i]);
        }
        probes.clear();
        for (int p = 0; p < 6; ++p) {
            const std::uint32_t near = static_cast<std::uint32_t>(random.Next() * kCount);
            probes.push_back(BoxAt(centres[near], 0.2f + random.Next() * 3));
        }
        probes.push_back({{-100, -100, -100}, {100, 100, 1000}});
        for (const Aabb& probe : probes) {
            std::vector<std::uint32_t> expected;
            for (std::uint32_t i = 0; i < kCount; ++i) {
                if (boxes[i] && Vintrel::Host::Physics::Overlaps(*boxes[i], probe))
                    expected.push_back(i);
            }
            ASSERT_EQ(Queried(grid, probe), expected) << "at step " << step;
        }
    }
}

}  // namespace
