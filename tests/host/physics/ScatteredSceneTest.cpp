// Many spheres scattered over grid cells, negative coordinates included, against answers
// worked out by hand from centre distances: the broadphase must miss no pair and no hit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "host/physics/PhysicsScene.h"

using namespace Vintrel;
using namespace Vintrel::Host::Physics;

namespace {

// Builds a physics scene of 400 spheres and checks its trigger reports and ray casts against
// brute-force sphere geometry. The fixture keeps a copy of each sphere in `balls`, and both tests
// compute their expected answers from those copies before asking the scene. A sphere's index in
// `balls` is also its collider's user value, so index pairs compare directly with reported pairs.
// The random seeds are fixed, so a run repeats the same spheres and rays on a given standard
// library.
struct Ball {
    Vector3 centre;
    float radius;
    bool trigger;
    ColliderId id;
};

class ScatteredScene : public ::testing::Test {
protected:
    void SetUp() override {
        std::mt19937 random(99);
        std::uniform_real_distribution<float> coordinate(-30, 30);
        std::uniform_real_distribution<float> size(0.2f, 3.0f);
        for (int i = 0; i < 400; ++i) {
            // Braces evaluate their items left to right, so the draws happen in a fixed order: x,
            // y, z, then radius. Dividing y by 4 flattens the scene to -7.5..7.5, which crowds the
            // spheres together.
            Ball ball{{coordinate(random), coordinate(random) / 4, coordinate(random)},
                      size(random),
                      i % 3 == 0,
                      {}};
            ColliderDesc desc;
            desc.shape = SphereShape{{}, ball.radius};
            desc.pose.position = ball.centre;
            desc.isTrigger = ball.trigger;
            desc.userValue = static_cast<std::uint64_t>(i);
            ball.id = scene.AddCollider(desc);
            balls.push_back(ball);
        }
    }
    // Pairs too close to touching to call either way are left out of the comparison.
    static bool Unclear(const Ball& a, const Ball& b) {
        // With radii 1 and 2, a centre distance of 3.0005 is unclear, while 2.99 counts as an
        // overlap.
        return std::fabs(Vector3::Distance(a.centre, b.centre) - (a.radius + b.radius)) < 1e-3f;
    }
    PhysicsScene scene;
    std::vector<Ball> balls;
};

}  // namespace

TEST_F(ScatteredScene, EveryOverlapWithATriggerIsReportedOnceInOrder) {
    std::set<std::pair<std::uint64_t, std::uint64_t>> expected;
    std::set<std::pair<std::uint64_t, std::uint64_t>> unclear;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        // Starting at i + 1 visits each pair once with the smaller index first, the same order the
        // reports must have.
        for (std::size_t j = i + 1; j < balls.size(); ++j) {
            if (!balls[i].trigger && !balls[j].trigger)
                continue;
            if (Unclear(balls[i], balls[j])) {
                unclear.insert({i, j});
            } else if (Vector3::Distance(balls[i].centre, balls[j].centre) <
                       balls[i].radius + balls[j].radius) {
                expected.insert({i, j});
            }
        }
    }
    ASSERT_GT(expected.size(), 50u);  // the scene is crowded enough to mean something
    const std::vector<TriggerEnter> enters = scene.CollectTriggerEnters();
    std::set<std::pair<std::uint64_t, std::uint64_t>> reported;
    for (std::size_t k = 0; k < enters.size(); ++k) {
        const std::pair<std::uint64_t, std::uint64_t> pair{enters[k].userA, enters[k].userB};
        ASSERT_LT(pair.first, pair.second);
        if (k > 0) {
            // A strict comparison with the previous pair checks the sorting and also rules out
            // duplicates.
            ASSERT_LT((std::pair{enters[k - 1].userA, enters[k - 1].userB}), pair);
        }
        if (!unclear.contains(pair))
            reported.insert(pair);
    }
    EXPECT_EQ(reported, expected);
    // Nothing has moved since the last collection, so the overlaps that still hold must not be
    // reported again.
    EXPECT_TRUE(scene.CollectTriggerEnters().empty());

    // A trigger over the whole scene meets every ball, wherever its cells are.
    ColliderDesc everything;
    everything.shape = BoxShape{{}, {200, 200, 200}};
    everything.isTrigger = true;
    everything.userValue = 1000;
    scene.AddCollider(everything);
    const std::vector<TriggerEnter> all = scene.CollectTriggerEnters();
    // Only pairs with the new box may appear, one for each ball, whether solid or trigger.
    ASSERT_EQ(all.size(), balls.size());
    for (std::size_t k = 0; k < all.size(); ++k) {
        EXPECT_EQ(all[k].userA, k);
        EXPECT_EQ(all[k].userB, 1000u);
    }
}

TEST_F(ScatteredScene, RaysFindTheClosestSphere) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-35, 35);
    int hits = 0;
    for (int r = 0; r < 300; ++r) {
        const Vector3 origin{coordinate(random), coordinate(random) / 4, coordinate(random)};
        const Vector3 direction =
            Vector3{coordinate(random), coordinate(random), coordinate(random)}.Normalized();
        const float maxDistance = r % 2 == 0 ? 5.0f : 60.0f;
        std::optional<float> closest;
        for (const Ball& ball : balls) {
            const Vector3 m = origin - ball.centre;
            // The expected answer ignores a sphere that contains the ray's origin, so its far side
            // is not a hit.
            if (m.SqrMagnitude() < ball.radius * ball.radius)
                continue;  // starts inside
            const float b = Vector3::Dot(m, direction);
            // The direction has unit length, so the quadratic needs no leading factor. Aimed
            // straight at a sphere of radius 1 from 5 away: b = -5, disc = 25 - 24 = 1, t = 5 - 1
            // = 4.
            const float disc = b * b - (m.SqrMagnitude() - ball.radius * ball.radius);
            if (disc < 0)
                continue;
            // The smaller root is where the ray enters; it is negative for a sphere behind the
            // origin.
            const float t = -b - std::sqrt(disc);
            if (t >= 0 && t <= maxDistance && (!closest || t < *closest))
                closest = t;
        }
        const auto hit = scene.RayCast(origin, direction, maxDistance);
        // This must stop the test on a mismatch, since `*closest` is read below whenever there is
        // a hit.
        ASSERT_EQ(hit.has_value(), closest.has_value()) << "ray " << r;
        if (hit) {
            ++hits;
            EXPECT_NEAR(hit->distance, *closest, 1e-3f) << "ray " << r;
        }
    }
    // Guards against a run in which nearly all rays miss and the distances go unchecked.
    EXPECT_GT(hits, 50);
}
