/*
 * Checks the bounds of the random ranges, which differ between integers and floats, and that a
 * seed fixes the sequence. Fixed seeds make each run draw the same values.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/Random.h"

using namespace Vintrel;

TEST(Random, IntegersExcludeTheUpperBound) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        seen.insert(v);
    }
    // With 2000 draws over three values, missing one by chance is practically impossible.
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    // An empty range gives back its bound.
    EXPECT_EQ(r.Range(9, 9), 9);
    for (int i = 0; i < 200; ++i) {
        const int v = r.Range(6, 3);  // reversed bounds: (3, 6]
        ASSERT_GT(v, 3);
        ASSERT_LE(v, 6);
    }
    // Extreme bounds must not overflow.
    for (int i = 0; i < 100; ++i) {
        // The width of this range, 4294967295, does not fit in an int.
        const int v = r.Range(-2147483647 - 1, 2147483647);
        ASSERT_LT(v, 2147483647);
    }
}

TEST(Random, FloatsIncludeBothBounds) {
    Random r(11);
    for (int i = 0; i < 2000; ++i) {
        const float v = r.Range(0.5f, 2.0f);
        ASSERT_GE(v, 0.5f);
        ASSERT_LE(v, 2.0f);
    }
    EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, SameSeedSameSequenceAndPointsInsideTheSphere) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const Vector3 p = a.InsideUnitSphere();
        // Both generators advance in lockstep, one point per pass, so a single extra draw in
        // either would break the match.
        EXPECT_EQ(p, b.InsideUnitSphere());
        EXPECT_LE(p.SqrMagnitude(), 1.0f);
        differs |= !(p == c.InsideUnitSphere());
    }
    EXPECT_TRUE(differs);
}
