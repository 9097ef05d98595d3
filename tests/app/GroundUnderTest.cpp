// The autopilot's ground check looks for the piece under a Z only where the answer can change;
// it must narrow the range to the bit as looking under every Z does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/GroundUnder.h"

using Vintrel::App::NarrowToGroundUnder;
using Vintrel::App::Span;

namespace {

// Looks under every Z: the first piece that holds it narrows the range.
void NarrowTheLongWay(const std::vector<const Span*>& widest, float z0, float z1, float margin,
                      float& lo, float& hi) {
    for (float z = z0; z <= z1; z += 1) {
        for (const Span* s : widest) {
            if (z >= s->z0 && z <= s->z1) {
                lo = std::max(lo, s->x0 + margin);
                hi = std::min(hi, s->x1 - margin);
                break;
            }
        }
    }
}

std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

std::string Describe(const std::vector<Span>& pieces, float z0, float z1, float margin) {
    std::string out = "z " + std::to_string(z0) + ".." + std::to_string(z1) + " margin " +
                      std::to_string(margin) + ":";
    for (const Span& s : pieces) {
        out += " [x " + std::to_string(s.x0) + ".." + std::to_string(s.x1) + " z " +
               std::to_string(s.z0) + ".." + std::to_string(s.z1) + "]";
    }
    return out;
}

}  // namespace

TEST(GroundUnder, NarrowsAsLookingUnderEveryZWould) {
    // Ends on and between the Zs looked at, pieces that overlap, nest, touch or hold one Z,
    // equal widths, gaps, signed zeros (max and min keep the first of two equal zeros, so a
    // second narrowing by a piece in the wrong place would show in the bits), a NaN end, and
    // runs of Zs that start off the whole numbers.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> ends{-4, -2.5f, -1, 0, 0.25f, 1, 2, 3.5f, 4, 6, 7.75f, 9, 12, nan};
    const std::vector<float> xs{-3, -2, -0.0f, 0.0f, 0.5f, 1, 2, 3};
    const std::vector<float> starts{-5, -2.5f, -0.75f, 0, 0.3f, 2, 100.3f};
    std::mt19937 random(17);
    auto pick = [&](const std::vector<float>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    int narrowed = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<Span> pieces(std::uniform_int_distribution<int>(0, 6)(random));
        for (Span& s : pieces) {
            s.x0 = pick(xs);
            s.x1 = pick(xs);
            s.z0 = pick(ends);
            s.z1 = round % 3 == 0 ? s.z0 : pick(ends);
        }
        // Widest first, equals in their order, as the autopilot lists them.
        std::vector<const Span*> widest;
        for (const Span& s : pieces)
            widest.push_back(&s);
        std::stable_sort(widest.begin(), widest.end(), [](const Span* a, const Span* b) {
            return a->x1 - a->x0 > b->x1 - b->x0;
        });
        const float z0 = pick(starts);
        const float z1 = z0 + static_cast<float>(std::uniform_int_distribution<int>(0, 14)(random));
        const float margin = round % 2 == 0 ? 0.0f : 0.6f;
        const float lane = round % 5 == 0 ? 0.0f : 4.0f;
        float lo = -lane, hi = lane, longLo = -lane, longHi = lane;
        NarrowToGroundUnder(widest, z0, z1, margin, lo, hi);
        NarrowTheLongWay(widest, z0, z1, margin, longLo, longHi);
        ASSERT_EQ(Bits(lo), Bits(longLo)) << "lo, " << Describe(pieces, z0, z1, margin);
        ASSERT_EQ(Bits(hi), Bits(longHi)) << "hi, " << Describe(pieces, z0, z1, margin);
        narrowed += Bits(longLo) != Bits(-lane) || Bits(longHi) != Bits(lane);
    }
    // Most tables do narrow the range: the comparison is not of untouched values.
    EXPECT_GT(narrowed, 5000);
}
