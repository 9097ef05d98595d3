// The grid's queries against a plain walk of every box, while colliders travel along a level
// and leave cells behind (whose storage goes to the cells they enter), with some removed and
// added again on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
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

TEST(GridBroadphase, AQueryForTaggedCollidersOffersEveryTaggedOneItMeets) {
    // Tagged and untagged colliders travel together, are tagged and untagged on the way, taken
    // out and put back: around any collider, the plain query offers what a walk of every box
    // meets (from one cell, a few or more than it keeps), and the query for tagged ones each
    // tagged one the plain query offers (cells and large colliders alike), and nothing it does
    // not.
    GridBroadphase grid(1.0f);
    Lcg random;
    constexpr std::uint32_t kCount = 60;
    std::vector<std::optional<Aabb>> boxes(kCount);
    std::vector<Vector3> centres(kCount);
    std::vector<bool> tagged(kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        centres[i] = {random.Next() * 10 - 5, random.Next() * 2, random.Next() * 20};
        // Some wide enough to go to the large list.
        boxes[i] = BoxAt(centres[i], i % 10 == 0 ? 3.0f : 0.3f + random.Next());
        tagged[i] = random.Next() < 0.3f;
        grid.Insert(i, *boxes[i], tagged[i]);
    }
    for (int step = 0; step < 300; ++step) {
        for (std::uint32_t i = 0; i < kCount; ++i) {
            const float r = random.Next();
            if (r < 0.05f) {
                tagged[i] = !tagged[i];
                grid.SetTagged(i, tagged[i]);  // also while out of the grid
            }
            if (boxes[i] && r > 0.98f) {
                grid.Remove(i);
                boxes[i].reset();
            } else if (!boxes[i] && r > 0.7f) {
                boxes[i] = BoxAt(centres[i], 0.5f);
                grid.Insert(i, *boxes[i], tagged[i]);
            } else if (boxes[i]) {
                centres[i].x += (random.Next() - 0.5f) * 0.8f;
                centres[i].z += random.Next() * 0.6f - 0.1f;
                boxes[i] = BoxAt(centres[i], i % 10 == 0 ? 3.0f : 0.3f + random.Next() * 0.5f);
                grid.Update(i, *boxes[i]);
            }
        }
        for (std::uint32_t i = 0; i < kCount; ++i) {
            if (!boxes[i])
                continue;
            std::vector<std::uint32_t> all, taggedOffers;
            grid.QueryAround(i, [&](std::uint32_t other) { all.push_back(other); });
            grid.QueryAroundTagged(i, [&](std::uint32_t other) { taggedOffers.push_back(other); });
            std::sort(all.begin(), all.end());
            std::sort(taggedOffers.begin(), taggedOffers.end());
            // Around a collider, from the cells it keeps: what a walk of every other box meets.
            std::vector<std::uint32_t> walked;
            for (std::uint32_t j = 0; j < kCount; ++j) {
                if (j != i && boxes[j] && Vintrel::Host::Physics::Overlaps(*boxes[j], *boxes[i]))
                    walked.push_back(j);
            }
            ASSERT_EQ(all, walked) << "around " << i << " at step " << step;
            ASSERT_TRUE(
                std::includes(all.begin(), all.end(), taggedOffers.begin(), taggedOffers.end()))
                << "offered what it does not meet, step " << step;
            for (std::uint32_t other : all) {
                if (tagged[other]) {
                    ASSERT_TRUE(std::binary_search(taggedOffers.begin(), taggedOffers.end(), other))
                        << "tagged " << other << " missed around " << i << " at step " << step;
                }
            }
        }
    }
}

TEST(GridBroadphase, ACrowdedCellHoldsEveryColliderAsTheyComeAndGo) {
    // More colliders in one cell than it keeps in its own line: the rest spill beside it, and
    // taking any of them out (first, spilled or last) leaves the others found.
    GridBroadphase grid(4.0f);
    constexpr std::uint32_t kCount = 30;
    std::vector<std::optional<Aabb>> boxes(kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        boxes[i] = BoxAt({0.5f + 0.1f * static_cast<float>(i), 1, 1}, 0.05f);
        grid.Insert(i, *boxes[i]);
    }
    auto expect = [&](const Aabb& probe, const char* when) {
        std::vector<std::uint32_t> expected;
        for (std::uint32_t i = 0; i < kCount; ++i) {
            if (boxes[i] && Vintrel::Host::Physics::Overlaps(*boxes[i], probe))
                expected.push_back(i);
        }
        EXPECT_EQ(Queried(grid, probe), expected) << when;
    };
    const Aabb cell{{0, 0, 0}, {3.9f, 3.9f, 3.9f}};
    expect(cell, "all in");
    for (std::uint32_t i : {0u, 12u, 29u, 3u, 20u}) {
        grid.Remove(i);
        boxes[i].reset();
    }
    expect(cell, "five taken out");
    for (std::uint32_t i : {5u, 15u, 25u}) {  // off into the next cell along x
        boxes[i] = BoxAt({4.5f, 1, 1}, 0.05f);
        grid.Update(i, *boxes[i]);
    }
    expect(cell, "three moved on");
    expect({{4, 0, 0}, {7.9f, 3.9f, 3.9f}}, "three moved on, the next cell");
    for (std::uint32_t i : {0u, 12u}) {
        boxes[i] = BoxAt({2, 2, 2}, 0.05f);
        grid.Insert(i, *boxes[i]);
    }
    expect(cell, "two back");
    expect(BoxAt({2, 2, 2}, 0.01f), "two back, where they came");
}

}  // namespace

namespace {

// Calls check(grid, cellSize, box, lane, v) for grids of 1- and 4-unit cells and a box of
// (1, 2, 3)-(5, 6, 7) with one of its six bounds (min x, y, z, max x, y, z) set to v, for each
// value and each bound in turn.
template <std::size_t N, class Check>
void ForEachBoxWithOneBoundAt(const float (&values)[N], Check check) {
    for (const float cellSize : {1.0f, 4.0f}) {
        const GridBroadphase grid(cellSize);
        for (const float v : values) {
            for (int lane = 0; lane < 6; ++lane) {
                Aabb box{{1, 2, 3}, {5, 6, 7}};
                float* bounds[] = {&box.min.x, &box.min.y, &box.min.z,
                                   &box.max.x, &box.max.y, &box.max.z};
                *bounds[lane] = v;
                check(grid, cellSize, box, lane, v);
            }
        }
    }
}

TEST(GridBroadphase, ABoundsCellIsTheFloorOfItsValueInCellsHeldWithinTheLimits) {
    // Negative fractions, values right on a cell edge and a hair off it, -0, values past the
    // cells the grid can number, infinities and NaN (which goes to the lowest cell), in each of
    // the six bounds in turn.
    constexpr int kLimit = (1 << 20) - 1;
    auto expected = [&](float v, float perCell) {
        const float c = v * perCell;
        if (std::isnan(c) || c <= -kLimit)
            return -kLimit;
        if (c >= kLimit)
            return kLimit;
        return static_cast<int>(std::floor(c));
    };
    const float values[] = {0.0f,     -0.0f,    0.5f,   -0.5f,    3.999f,    4.0f,   -4.0f,
                            -4.0001f, -3.9999f, 1e-30f, -1e-30f,  12345.67f, -7.25f, 4.2e6f,
                            -4.2e6f,  1e30f,    -1e30f, INFINITY, -INFINITY, NAN};
    ForEachBoxWithOneBoundAt(values, [&](const GridBroadphase& grid, float cellSize,
                                         const Aabb& box, int, float) {
        const GridBroadphase::Range r = grid.RangeOf(box);
        const int got[] = {r.x0, r.y0, r.z0, r.x1, r.y1, r.z1};
        const float bounds[] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(got[i], expected(bounds[i], 1 / cellSize))
                << "bound " << i << " = " << bounds[i] << ", cells of " << cellSize;
        }
    });
}

TEST(GridBroadphase, AMoveIsSeenToStayInItsCellsOnlyWhereItDoes) {
    // The quick test of Update against the bounds' cells themselves: it may say a box stays in
    // its range only when the range worked out afresh is that range (on cell edges, a hair
    // off them, -0, negative fractions, past the limits, infinities, NaN, in each bound), and
    // says so for every plain value.
    const float values[] = {0.0f,     -0.0f,    0.5f,   -0.5f,    3.999f,    4.0f,   -4.0f,
                            -4.0001f, -3.9999f, 1e-30f, 8.0f,     12345.67f, -7.25f, 4.2e6f,
                            -4.2e6f,  1e30f,    -1e30f, INFINITY, -INFINITY, NAN};
    ForEachBoxWithOneBoundAt(values, [&](const GridBroadphase& grid, float cellSize,
                                         const Aabb& box, int lane, float v) {
        const GridBroadphase::Range fresh = grid.RangeOf(box);
        const bool plain = std::isfinite(v) && std::fabs(v / cellSize) < 1e6f;
        EXPECT_EQ(grid.Within(box, fresh), plain)
            << "bound " << lane << " = " << v << ", cells of " << cellSize;
        for (int other = 0; other < 6; ++other) {
            for (const int off : {-1, 1}) {
                GridBroadphase::Range r = fresh;
                int* cells[] = {&r.x0, &r.y0, &r.z0, &r.x1, &r.y1, &r.z1};
                *cells[other] += off;
                EXPECT_FALSE(grid.Within(box, r))
                    << "bound " << lane << " = " << v << ", cell " << other << " off by " << off
                    << ", cells of " << cellSize;
            }
        }
    });
}

TEST(GridBroadphase, AMoveWithinItsCellsIsTakenAtOnceAndAnyOtherLeftAsItWas) {
    GridBroadphase grid;
    grid.Insert(0, BoxAt({1, 1, 1}, 0.5f));
    grid.Insert(2, BoxAt({30, 1, 1}, 0.5f));
    // Within the cell from 0 to 4: taken, and found there.
    EXPECT_TRUE(grid.MoveWithin(0, BoxAt({2, 1, 1}, 0.5f)));
    EXPECT_EQ(grid.BoxOf(0).max.x, 2.5f);
    EXPECT_EQ(Queried(grid, BoxAt({2.4f, 1, 1}, 0.2f)), std::vector<std::uint32_t>{0});
    // Into the next cell, a slot never inserted (1), one past the grid's (3) and one removed:
    // refused, and nothing changes.
    EXPECT_FALSE(grid.MoveWithin(0, BoxAt({3.8f, 1, 1}, 0.5f)));
    EXPECT_EQ(grid.BoxOf(0).max.x, 2.5f);
    EXPECT_FALSE(grid.MoveWithin(1, BoxAt({1, 1, 1}, 0.5f)));
    EXPECT_FALSE(grid.MoveWithin(3, BoxAt({1, 1, 1}, 0.5f)));
    grid.Remove(2);
    EXPECT_FALSE(grid.MoveWithin(2, BoxAt({30.5f, 1, 1}, 0.5f)));
    EXPECT_EQ(Queried(grid, BoxAt({30, 1, 1}, 2)), std::vector<std::uint32_t>{});
}

}  // namespace
