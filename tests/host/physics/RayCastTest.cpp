/*
 * Casts rays into small hand-built scenes and compares the collider, distance, point and normal
 * that come back with values worked out by hand. The tests start with boxes, go through filters,
 * pose changes and a table of other shapes, and then check that the yes-or-no query RayHits agrees
 * with the closest-hit query RayCast. RayHits can also take a RayHint that is kept from one cast
 * to the next, and two tests change the scene between casts to show that the hint does not alter
 * the answer. The last test calls the slab functions RayBox and RayHitsBox directly, with no
 * scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "host/physics/PhysicsScene.h"
#include "host/physics/RayTests.h"

using namespace Vintrel;
using namespace Vintrel::Host::Physics;

namespace {

// The size is the full edge length and the box is centred on the position, so a box at y -0.5 with
// height 1 has its top face at y 0. Many expected distances below are counted from that face.
ColliderId AddBox(PhysicsScene& scene, Vector3 position, Vector3 size, bool trigger = false) {
    ColliderDesc desc;
    desc.shape = BoxShape{{}, size};
    desc.pose.position = position;
    desc.isTrigger = trigger;
    return scene.AddCollider(desc);
}

}  // namespace

TEST(RayCast, FloorWithinAndBeyondMaxDistance) {
    PhysicsScene scene;
    const ColliderId floor = AddBox(scene, {0, -0.5f, 0}, {10, 1, 10});
    // The start is 0.5 above the floor's top, so a reach of 3 gets there. The hit point keeps the
    // ray's x and z and lands on y 0.
    const auto hit = scene.RayCast({1, 0.5f, 2}, Vector3::Down(), 3);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, floor);
    EXPECT_FLOAT_EQ(hit->distance, 0.5f);
    EXPECT_EQ(hit->point, (Vector3{1, 0, 2}));
    EXPECT_EQ(hit->normal, Vector3::Up());
    // A reach of 0.4 ends 0.1 short of the floor. The last cast starts at x 11, past the half
    // width of 5, and passes beside it.
    EXPECT_FALSE(scene.RayCast({1, 0.5f, 2}, Vector3::Down(), 0.4f));
    EXPECT_FALSE(scene.RayCast({1, 0.5f, 2}, Vector3::Up(), 3));
    EXPECT_FALSE(scene.RayCast({11, 0.5f, 2}, Vector3::Down(), 3));
}

TEST(RayCast, StartingInsideABoxIgnoresItAndHitsTheFloorBelow) {
    PhysicsScene scene;
    const ColliderId floor = AddBox(scene, {0, -0.5f, 0}, {10, 1, 10});
    const ColliderId cone = AddBox(scene, {0, 1, 0}, {1, 1, 1});
    // The ray starts at the centre of the second box, which spans y 0.5 to 1.5. A box that holds
    // the start gives no hit, not even on the way out, so the floor answers at 1 - 0 = 1.
    const auto hit = scene.RayCast({0, 1, 0}, Vector3::Down(), 3);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, floor);
    EXPECT_FLOAT_EQ(hit->distance, 1.0f);
    // From above, the same box is the closest hit.
    const auto above = scene.RayCast({0, 2, 0}, Vector3::Down(), 3);
    ASSERT_TRUE(above);
    EXPECT_EQ(above->collider, cone);
    // From y 2 down to the box's top at 1.5.
    EXPECT_FLOAT_EQ(above->distance, 0.5f);
}

// A long thin track box is where a convex-cast ray test goes wrong.
TEST(RayCast, EveryRayAlongALongTrackHitsAtTheRightDistance) {
    PhysicsScene scene;
    // Centre 5000 and length 10000 put the track at z 0 to 10000, with x from -5 to 5. The random
    // ranges stay 0.01 inside those edges, so a miss is a fault of the cast and not of the sample.
    const ColliderId track = AddBox(scene, {0, -0.5f, 5000}, {10, 1, 10000});
    // A fixed seed gives the engine the same sequence on each run, so a failing ray can be met
    // again.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> x(-4.99f, 4.99f);
    std::uniform_real_distribution<float> z(0.01f, 9999.99f);
    // Failures are counted and checked after the loop, so a broken cast reports two totals instead
    // of thousands of messages.
    int misses = 0;
    int wrong = 0;
    for (int i = 0; i < 10000; ++i) {
        // Braces evaluate their contents from left to right, so x is drawn before z. With a plain
        // function call the order of the two draws would be open.
        const Vector3 origin{x(random), 0.5f, z(random)};
        const auto hit = scene.RayCast(origin, Vector3::Down(), 3);
        if (!hit || hit->collider != track) {
            ++misses;
        } else if (std::abs(hit->distance - 0.5f) > 1e-4f || std::abs(hit->point.y) > 1e-4f) {
            // Counted apart from the misses: the right collider was found, but the distance or the
            // height of the point is off by more than 1e-4.
            ++wrong;
        }
    }
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(wrong, 0);
}

TEST(RayCast, ClosestHitWinsAndTriggersAreHit) {
    PhysicsScene scene;
    // The floor is added first and lies 1.5 along the ray, behind the gate, so taking the first
    // collider found instead of the closest would fail here.
    AddBox(scene, {0, -0.5f, 0}, {10, 1, 10});
    // The gate spans y 0.9 to 1.1 and is a trigger. A cast without a filter accepts triggers, so
    // it is expected as the closest hit.
    const ColliderId gate = AddBox(scene, {0, 1, 0}, {4, 0.2f, 4}, true);
    AddBox(scene, {0, 2, 0}, {0.1f, 0.1f, 0.1f});                  // behind the origin: never hit
    const auto hit = scene.RayCast({0, 1.5f, 0}, {0, -2, 0}, 10);  // direction is normalised
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, gate);
    // From 1.5 down to 1.1 is 0.4 in world units. Measured in multiples of the given direction,
    // whose length is 2, it would come out as 0.2.
    EXPECT_NEAR(hit->distance, 0.4f, 1e-6f);
}

TEST(RayCast, TheFilterPassesOverLayersAndTriggersItLeavesOut) {
    PhysicsScene scene;
    // Three boxes stand in a row along the ray, with near faces at z 1.5, 3.5 and 5.5. Each one
    // the filter leaves out uncovers the next, so the collider returned tells which ones were
    // passed over.
    const ColliderId trigger = AddBox(scene, {0, 0, 2}, {1, 1, 1}, true);
    const ColliderId hidden = AddBox(scene, {0, 0, 4}, {1, 1, 1});
    scene.SetLayer(hidden, kIgnoreRaycastLayer);
    const ColliderId wall = AddBox(scene, {0, 0, 6}, {1, 1, 1});
    scene.SetLayer(wall, 5);
    EXPECT_EQ(scene.GetLayer(wall), 5u);
    struct Case {
        RayFilter filter;
        ColliderId expected;
    };
    // The filter's first two fields are the layer mask, with one bit for each layer, and whether
    // triggers count. A collider has to pass both: the second row drops the trigger by its flag
    // and the hidden box by its layer, which leaves the wall.
    const Case cases[] = {
        {{}, trigger},                           // default: triggers, not layer 2
        {{kDefaultRaycastLayers, false}, wall},  // triggers left out as well
        {{~0u, false}, hidden},                  // every layer asked for
        {{1u << 5, true}, wall},                 // only layer 5
        {{1u << 7, true}, ColliderId{}},         // nothing on layer 7
    };
    for (const Case& c : cases) {
        const auto hit = scene.RayCast({0, 0, 0}, Vector3::Forward(), 20, c.filter);
        // A miss is turned into a default ColliderId, so the row that expects nothing can share
        // this comparison with the others.
        EXPECT_EQ(hit ? hit->collider : ColliderId{}, c.expected)
            << "mask " << c.filter.layerMask << " triggers " << c.filter.hitTriggers;
    }
    // A layer is a bit position in the mask, so 31 is the highest that fits 32 bits. The refused
    // call must leave the wall on layer 5.
    EXPECT_THROW(scene.SetLayer(wall, 32), std::invalid_argument);
    EXPECT_EQ(scene.GetLayer(wall), 5u);
    ColliderDesc bad;
    bad.layer = 40;
    // A refused collider must leave nothing behind: the count stays at the three boxes added
    // above.
    EXPECT_THROW(scene.AddCollider(bad), std::invalid_argument);
    EXPECT_EQ(scene.ColliderCount(), 3u);
}

TEST(RayCast, TheCastersOwnColliderIsLeftOutOnlyWhileItExists) {
    PhysicsScene scene;
    const ColliderId floor = AddBox(scene, {0, -0.5f, 0}, {10, 1, 10});
    const ColliderId own = AddBox(scene, {0, 1, 0}, {1, 1, 1});
    RayFilter filter;
    // The filter keeps the whole id. The box's top at 1.5 is closest to the start at y 2, and
    // leaving it out lets the ray go on to the floor.
    filter.ignore = own;
    EXPECT_EQ(scene.RayCast({0, 2, 0}, Vector3::Down(), 5)->collider, own);
    EXPECT_EQ(scene.RayCast({0, 2, 0}, Vector3::Down(), 5, filter)->collider, floor);
    // A collider that takes the removed one's slot is not the one left out.
    scene.RemoveCollider(own);
    const ColliderId next = AddBox(scene, {0, 1, 0}, {1, 1, 1});
    // The rest proves something only if the slot really is reused. The two ids then share an index
    // and still have to differ, or the filter, which holds the old id, would hide the new box.
    ASSERT_EQ(next.index, own.index);
    EXPECT_EQ(scene.RayCast({0, 2, 0}, Vector3::Down(), 5, filter)->collider, next);
}

TEST(RayCast, ABoxTurnedAndTurnedBackIsHitAsItStands) {
    PhysicsScene scene;
    const ColliderId box = AddBox(scene, {0, 0, 0}, {1, 1, 1});
    // 0.6 to the side: past a straight box's half width, inside a box turned 45 degrees.
    const Vector3 origin{0.6f, 5, 0};
    EXPECT_FALSE(scene.RayCast(origin, Vector3::Down(), 10));
    Pose pose;
    // Turned 45 degrees about y, a unit box reaches about 0.707 along x at z 0, so x 0.6 is now
    // above it. The turn leaves the top at 0.5, and 5 - 0.5 gives 4.5.
    pose.rotation = Quaternion::Euler(0, 45, 0);
    scene.SetPose(box, pose);
    const auto turned = scene.RayCast(origin, Vector3::Down(), 10);
    ASSERT_TRUE(turned);
    EXPECT_FLOAT_EQ(turned->distance, 4.5f);
    pose.position = {0, 1, 0};  // moved, still turned
    scene.SetPose(box, pose);
    // The box moved up by 1, so its top is at 1.5 and the distance drops to 3.5. Moving must keep
    // the turn, or this ray would pass beside the box.
    EXPECT_FLOAT_EQ(scene.RayCast(origin, Vector3::Down(), 10)->distance, 3.5f);
    // Straight again, the half width is back to 0.5: x 0.6 misses and x 0.4 hits. Anything kept
    // from the turned pose would show in one of the two.
    pose.rotation = Quaternion::Identity();
    scene.SetPose(box, pose);
    EXPECT_FALSE(scene.RayCast(origin, Vector3::Down(), 10));
    EXPECT_FLOAT_EQ(scene.RayCast({0.4f, 5, 0}, Vector3::Down(), 10)->distance, 3.5f);
}

TEST(RayCast, DisabledAndRemovedCollidersAreNotHit) {
    PhysicsScene scene;
    const ColliderId floor = AddBox(scene, {0, -0.5f, 0}, {10, 1, 10});
    // This slab spans y 0.4 to 0.6, above the floor's top at 0, so it hides the floor from the ray
    // whenever it takes part.
    const ColliderId top = AddBox(scene, {0, 0.5f, 0}, {10, 0.2f, 10});
    scene.SetEnabled(top, false);
    EXPECT_EQ(scene.RayCast({0, 2, 0}, Vector3::Down(), 5)->collider, floor);
    // Enabling brings the collider back under the same id, with its shape and pose kept.
    scene.SetEnabled(top, true);
    EXPECT_EQ(scene.RayCast({0, 2, 0}, Vector3::Down(), 5)->collider, top);
    scene.RemoveCollider(top);
    EXPECT_EQ(scene.RayCast({0, 2, 0}, Vector3::Down(), 5)->collider, floor);
}

TEST(RayCast, FollowsPushedPosesWithoutAStep) {
    PhysicsScene scene;
    const ColliderId box = AddBox(scene, {0, 0, 0}, {1, 1, 1});
    // A pose lists position, rotation and scale in that order. No Step follows, so the query has
    // to see the new pose at once: the old place must be empty and the new one must answer at 2 -
    // 0.5 = 1.5.
    scene.SetPose(box, {{0, 0, 100}, {}, {1, 1, 1}});
    EXPECT_FALSE(scene.RayCast({0, 2, 0}, Vector3::Down(), 5));
    const auto hit = scene.RayCast({0, 2, 100}, Vector3::Down(), 5);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 1.5f);
}

// One row of the shape table: a single shape under a pose, one ray, and the expected answer. The
// normal is not looked at when a miss is expected.
struct ShapeRay {
    const char* name;
    Shape shape;
    Pose pose;
    Vector3 origin;
    Vector3 direction;
    std::optional<float> distance;  // nullopt: a miss
    Vector3 normal;
};

// GoogleTest finds this overload by the argument's type and uses it to print a row, so a failure
// shows the row's name instead of the bytes of the struct.
void PrintTo(const ShapeRay& c, std::ostream* os) {
    *os << c.name;
}

class RayAgainstShape : public ::testing::TestWithParam<ShapeRay> {};

// The shape is alone in its scene and the reach is 10, so a row that expects a hit needs a
// distance below that. Distance and normal get a tolerance because turned shapes go through
// rounded sines and cosines.
TEST_P(RayAgainstShape, HitsExactly) {
    const ShapeRay& c = GetParam();
    PhysicsScene scene;
    ColliderDesc desc;
    desc.shape = c.shape;
    desc.pose = c.pose;
    const ColliderId id = scene.AddCollider(desc);
    const auto hit = scene.RayCast(c.origin, c.direction, 10);
    if (!c.distance) {
        EXPECT_FALSE(hit) << "hit at " << hit->distance;
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, id);
    EXPECT_NEAR(hit->distance, *c.distance, 1e-4f);
    EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-4f);
    EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-4f);
}

const Quaternion kYaw45 = Quaternion::Euler(0, 45, 0);
// About 0.7071, used in two ways: how far a unit box turned 45 degrees reaches along x, and each
// component of its turned face's normal. In BoxRotatedFace the face follows x + z = 0.7071, so at
// z 0.1 it is met at x 0.6071, which is 2.3929 from x 3. A ray at z 0.72 passes the corner.
const float kHalfDiagonal = std::sqrt(2.0f) / 2.0f;
// Two triangles cover x and z from -1 to 1 at y 0. The order of the indices sets which side is the
// front: it faces up, so rays from above hit and rays from below pass. Reversing the order would
// swap the results of the mesh rows.
const MeshShape kFloorQuad{{{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 1, 2, 0, 2, 3}};

INSTANTIATE_TEST_SUITE_P(
    Shapes, RayAgainstShape,
    ::testing::Values(
        ShapeRay{"BoxCentreOffset",
                 BoxShape{{0, 0, 2}, {1, 1, 1}},
                 {},
                 {0, 5, 2},
                 {0, -1, 0},
                 4.5f,
                 {0, 1, 0}},
        ShapeRay{"BoxScaled",
                 BoxShape{{}, {1, 1, 1}},
                 {{}, {}, {2, 4, 2}},
                 {0, 5, 0},
                 {0, -1, 0},
                 3.0f,
                 {0, 1, 0}},
        ShapeRay{"BoxRotatedFace",
                 BoxShape{{}, {1, 1, 1}},
                 {{}, kYaw45, {1, 1, 1}},
                 {3, 0, 0.1f},
                 {-1, 0, 0},
                 3.0f - (kHalfDiagonal - 0.1f),
                 {kHalfDiagonal, 0, kHalfDiagonal}},
        ShapeRay{"BoxGrazedPastCorner",
                 BoxShape{{}, {1, 1, 1}},
                 {{}, kYaw45, {1, 1, 1}},
                 {3, 0, 0.72f},
                 {-1, 0, 0},
                 std::nullopt,
                 {}},
        ShapeRay{"SphereScaledByLargestAxis",
                 SphereShape{{}, 0.5f},
                 {{}, {}, {1, 3, 1}},
                 {0, 0, -5},
                 {0, 0, 1},
                 3.5f,
                 {0, 0, -1}},
        ShapeRay{
            "SphereFromInside", SphereShape{{}, 1}, {}, {0, 0.5f, 0}, {0, -1, 0}, std::nullopt, {}},
        ShapeRay{"CapsuleSide",
                 CapsuleShape{{}, 0.5f, 3, 1},
                 {},
                 {-5, 1, 0},
                 {1, 0, 0},
                 4.5f,
                 {-1, 0, 0}},
        ShapeRay{
            "CapsuleCap", CapsuleShape{{}, 0.5f, 3, 1}, {}, {0, 5, 0}, {0, -1, 0}, 3.5f, {0, 1, 0}},
        ShapeRay{"CapsuleAlongZ",
                 CapsuleShape{{}, 0.5f, 4, 2},
                 {},
                 {0, 0, -6},
                 {0, 0, 1},
                 4.0f,
                 {0, 0, -1}},
        ShapeRay{"CapsuleAlongXMissesBeyondCap",
                 CapsuleShape{{}, 0.5f, 2, 0},
                 {},
                 {1.2f, 5, 0},
                 {0, -1, 0},
                 std::nullopt,
                 {}},
        ShapeRay{"PlaneTilted",
                 PlaneShape{{0, 1, 0}, 0},
                 {{0, -1, 0}, Quaternion::Euler(0, 0, 90), {1, 1, 1}},
                 {-3, -1, 0},
                 {1, 0, 0},
                 3.0f,
                 {-1, 0, 0}},
        ShapeRay{"PlaneFromBehind",
                 PlaneShape{{0, 1, 0}, 0},
                 {},
                 {0, -1, 0},
                 {0, -1, 0},
                 std::nullopt,
                 {}},
        ShapeRay{"MeshFrontFace",
                 kFloorQuad,
                 {{0, 1, 0}, {}, {1, 1, 1}},
                 {0.3f, 3, 0.2f},
                 {0, -1, 0},
                 2.0f,
                 {0, 1, 0}},
        ShapeRay{"MeshBackFace",
                 kFloorQuad,
                 {{0, 1, 0}, {}, {1, 1, 1}},
                 {0.3f, -3, 0.2f},
                 {0, 1, 0},
                 std::nullopt,
                 {}},
        ShapeRay{"MeshMirroredKeepsItsFront",
                 kFloorQuad,
                 {{0, 1, 0}, {}, {-2, 1, 1}},
                 {1.5f, 3, 0.2f},
                 {0, -1, 0},
                 2.0f,
                 {0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RayCast, AskingOnlyWhetherARayHitsAgreesWithTheClosestHit) {
    // The large floor is met first, the small boxes in the grid's cells after; each filter,
    // reach and start (inside a box, beside the track) must give the same answer both ways.
    PhysicsScene scene;
    // The track covers x -5 to 5 and z -200 to 200, so rays at x 20 fall beside it and the ray at
    // z 500 falls past its end.
    AddBox(scene, {0, -0.5f, 0}, {10, 1, 400});
    const ColliderId own = AddBox(scene, {0, 0.5f, 3}, {1, 1, 1});
    AddBox(scene, {0, 0.5f, 6}, {1, 1, 1}, true);
    const ColliderId hidden = AddBox(scene, {20, 0.5f, 0}, {1, 1, 1});
    scene.SetLayer(hidden, kIgnoreRaycastLayer);
    // It hangs above the hidden box, spanning y 2.5 to 3.5. A ray down from y 5 meets it first,
    // and a ray up from inside the hidden box meets its underside 2 away.
    AddBox(scene, {20, 3, 0}, {1, 1, 1}, true);
    RayFilter noTriggers;
    noTriggers.hitTriggers = false;
    RayFilter ownLeftOut;
    ownLeftOut.ignore = own;
    RayFilter everyLayer;
    everyLayer.layerMask = ~0u;
    struct Case {
        Vector3 origin;
        Vector3 direction;
        float reach;
        RayFilter filter;
        bool hits;
    };
    // The reach of 1.2 separates the box from the floor: from y 2 a small box's top is 1 away and
    // the floor is 2 away, so leaving the box out must give a miss and not a hit on the floor. A
    // direction of zero length is answered as a miss.
    const Case cases[] = {
        {{0, 0.5f, 3}, Vector3::Down(), 3, {}, true},           // out of its own box to the floor
        {{0, 0.5f, 3}, Vector3::Down(), 0.4f, {}, false},       // the floor beyond reach
        {{0, 2, 3}, Vector3::Down(), 1.2f, {}, true},           // its own box, from above
        {{0, 2, 3}, Vector3::Down(), 1.2f, ownLeftOut, false},  // ... left out
        {{0, 2, 6}, Vector3::Down(), 1.2f, {}, true},           // a trigger
        {{0, 2, 6}, Vector3::Down(), 1.2f, noTriggers, false},  // ... not asked for
        {{20, 5, 0}, Vector3::Down(), 10, {}, true},            // beside the track: the trigger
        {{20, 5, 0}, Vector3::Down(), 10, noTriggers, false},   // the hidden layer only
        {{20, 5, 0}, Vector3::Down(), 10, {~0u, false, {}}, true},  // ... every layer asked for
        {{20, 0.5f, 0}, Vector3::Up(), 10, everyLayer, true},  // from inside, up to the trigger
        {{0, 5, 500}, Vector3::Down(), 100, {}, false},        // past the end of the track
        {{0, 5, 3}, {0, 0, 0}, 10, {}, false},                 // no direction
    };
    for (const Case& c : cases) {
        // Both queries are held against the expected value and not just against each other, so an
        // error they share is still seen.
        EXPECT_EQ(scene.RayHits(c.origin, c.direction, c.reach, c.filter), c.hits)
            << "from " << c.origin << " reach " << c.reach;
        EXPECT_EQ(scene.RayCast(c.origin, c.direction, c.reach, c.filter).has_value(), c.hits)
            << "from " << c.origin << " reach " << c.reach;
    }
}

TEST(RayCast, AKeptHintNeverChangesWhetherARayHits) {
    // The same cast (mostly downward) from above a small box (in the grid's cells) and a floor
    // (a large collider), asked again after each change or as it was: the answer with the hint
    // kept from cast to cast must be the answer of a fresh search, whatever changed.
    PhysicsScene scene;
    const ColliderId floor = AddBox(scene, {0, -0.5f, 0}, {10, 1, 10});
    ColliderId box = AddBox(scene, {3, 0.5f, 0}, {1, 1, 1});
    RayFilter noTriggers;
    noTriggers.hitTriggers = false;
    RayFilter boxLeftOut;
    struct Step {
        const char* what;
        std::function<void()> change;
        Vector3 origin;
        // Held by pointer, so that when a step fills in boxLeftOut, that row and the later ones
        // cast with the changed filter.
        const RayFilter* filter;
        bool hits;
        // Direction and reach come last and have defaults, so that rows which do not vary them can
        // leave them out.
        Vector3 direction = Vector3::Down();
        float reach = 3;
    };
    const RayFilter any;
    // The rows run in order on one scene and each builds on the state the earlier ones left, so a
    // row added, removed or moved can change what later rows should expect.
    const Step steps[] = {
        {"the floor", [] {}, {0, 1, 0}, &any, true},
        {"the floor again", [] {}, {0, 1, 0}, &any, true},
        // The same cast but for its reach or its direction, nothing else changed.
        {"the floor, out of a short reach", [] {}, {0, 1, 0}, &any, false, Vector3::Down(), 0.9f},
        {"the floor in reach", [] {}, {0, 1, 0}, &any, true},
        {"away from the floor", [] {}, {0, 1, 0}, &any, false, Vector3::Up()},
        {"the floor once more", [] {}, {0, 1, 0}, &any, true},
        {"floor raised a hair round the start",
         [&] {
             // The floor now spans y 0.05 to 1.05 and holds the start at y 1. It is still right
             // there, but a ray from inside does not hit, so a hint that only remembers the
             // collider is not enough.
             scene.SetPose(floor, {{0, 0.55f, 0}, {}, {1, 1, 1}});
         },
         {0, 1, 0},
         &any,
         false},
        {"floor lowered",
         [&] {
             scene.SetPose(floor, {{0, -0.5f, 0}, {}, {1, 1, 1}});
         },
         {0, 1, 0},
         &any,
         true},
        {"floor moved away",
         [&] {
             scene.SetPose(floor, {{0, -0.5f, 50}, {}, {1, 1, 1}});
         },
         {0, 1, 0},
         &any,
         false},
        {"floor moved back",
         [&] {
             scene.SetPose(floor, {{0, -0.5f, 0}, {}, {1, 1, 1}});
         },
         {0, 1, 0},
         &any,
         true},
        {"floor lowered out of reach",
         [&] {
             // The top drops to -4.5, which is 5.5 below the start and past the reach of 3, though
             // the floor is still in line with the ray.
             scene.SetPose(floor, {{0, -5, 0}, {}, {1, 1, 1}});
         },
         {0, 1, 0},
         &any,
         false},
        {"floor back",
         [&] {
             scene.SetPose(floor, {{0, -0.5f, 0}, {}, {1, 1, 1}});
         },
         {0, 1, 0},
         &any,
         true},
        {"floor disabled", [&] { scene.SetEnabled(floor, false); }, {0, 1, 0}, &any, false},
        {"floor enabled", [&] { scene.SetEnabled(floor, true); }, {0, 1, 0}, &any, true},
        {"floor on the layer rays pass",
         [&] { scene.SetLayer(floor, kIgnoreRaycastLayer); },
         {0, 1, 0},
         &any,
         false},
        {"floor on the default layer", [&] { scene.SetLayer(floor, 0); }, {0, 1, 0}, &any, true},
        {"floor a trigger", [&] { scene.SetTrigger(floor, true); }, {0, 1, 0}, &noTriggers, false},
        {"floor solid", [&] { scene.SetTrigger(floor, false); }, {0, 1, 0}, &noTriggers, true},
        {"floor made thin and narrow",
         [&] {
             // The pose stays and only the shape changes: its centre offset moves it to x 4.5 to
             // 5.5, away from the ray at x 0.
             scene.SetShape(floor, BoxShape{{5, 0, 0}, {1, 1, 1}});
         },
         {0, 1, 0},
         &any,
         false},
        {"floor whole",
         [&] {
             scene.SetShape(floor, BoxShape{{}, {10, 1, 10}});
         },
         {0, 1, 0},
         &any,
         true},
        {"floor turned over the ray",
         [&] {
             // The ray goes through the centre the floor turns about, so the answer stays a hit
             // although the pose has changed.
             scene.SetPose(floor, {{0, -0.5f, 0}, Quaternion::Euler({0, 45, 0}), {1, 1, 1}});
         },
         {0, 1, 0},
         &any,
         true},
        {"floor turned back",
         [&] {
             scene.SetPose(floor, {{0, -0.5f, 0}, {}, {1, 1, 1}});
         },
         {0, 1, 0},
         &any,
         true},
        {"the box, the floor gone", [&] { scene.SetEnabled(floor, false); }, {3, 2, 0}, &any, true},
        {"the box again", [] {}, {3, 2, 0}, &any, true},
        {"the box left out", [&] { boxLeftOut.ignore = box; }, {3, 2, 0}, &boxLeftOut, false},
        {"the box left out, the floor below",
         [&] { scene.SetEnabled(floor, true); },
         {3, 2, 0},
         &boxLeftOut,
         true},
        {"the box left out, the floor gone again",
         [&] { scene.SetEnabled(floor, false); },
         {3, 2, 0},
         &boxLeftOut,
         false},
        {"the box", [] {}, {3, 2, 0}, &any, true},
        {"the box, a little to the side", [] {}, {3.25f, 2, 0}, &any, true},
        {"the box left out from there", [] {}, {3.25f, 2, 0}, &boxLeftOut, false},
        {"box removed, another in its slot elsewhere",
         [&] {
             // The new box may take over the removed one's slot but stands at x -3. A hint that
             // trusts the slot alone would still report a hit at x 3.
             scene.RemoveCollider(box);
             box = AddBox(scene, {-3, 0.5f, 0}, {1, 1, 1});
         },
         {3, 2, 0},
         &any,
         false},
        {"a box put back where the first stood",
         [&] {
             AddBox(scene, {3, 0.5f, 0}, {1, 1, 1});
         },
         {3, 2, 0},
         &any,
         true},
        {"from inside that box", [] {}, {3, 0.75f, 0}, &any, false},
        {"above it again", [] {}, {3.25f, 2, 0}, &any, true},
        {"past its side", [] {}, {3.75f, 2, 0}, &any, false},
    };
    // One hint goes through the whole sequence, so each cast meets whatever the previous ones left
    // in it.
    RayHint hint;
    for (const Step& step : steps) {
        step.change();
        // The search without a hint is checked against the table first and then serves as the
        // measure for the cast with the hint. A failure of the second check alone points at the
        // hint.
        const bool fresh = scene.RayHits(step.origin, step.direction, step.reach, *step.filter);
        EXPECT_EQ(fresh, step.hits) << step.what;
        EXPECT_EQ(scene.RayHits(step.origin, step.direction, step.reach, *step.filter, hint), fresh)
            << step.what;
    }
}

TEST(RayCast, AHintPassedToAnotherColliderKeepsNothingOfTheCastTheFirstAnswered) {
    // The first box answers a cast; then a second one does, and moves away until its pose's
    // serial is the one the first box had: the very same cast must now miss.
    PhysicsScene scene;
    const ColliderId first = AddBox(scene, {0, 0.5f, 0}, {1, 1, 1});
    const ColliderId second = AddBox(scene, {10, 0.5f, 0}, {1, 1, 1});
    // Ten pose changes bring the first box's serial ahead of the second's. It ends at x 0.09,
    // still under the ray at x 0.
    for (int i = 0; i < 10; ++i)
        scene.SetPose(first, {{0.01f * i, 0.5f, 0}, {}, {1, 1, 1}});
    RayHint hint;
    const Vector3 origin{0, 2, 0};
    for (int i = 0; i < 2; ++i)  // found, then answered by the hint
        ASSERT_TRUE(scene.RayHits(origin, Vector3::Down(), 3, {}, hint));
    const std::uint32_t firstSerial = scene.PoseSerial(first);
    // With the first box out of the way, the next cast has to find the second one, and the hint
    // passes to it.
    scene.SetEnabled(first, false);
    scene.SetPose(second, {{0, 0.5f, 0}, {}, {1, 1, 1}});
    ASSERT_TRUE(scene.RayHits(origin, Vector3::Down(), 3, {}, hint));
    ASSERT_LT(scene.PoseSerial(second), firstSerial);
    // Each SetPose is expected to raise the serial, so the second box is moved until it reaches
    // the noted number. It starts at x 10 and goes outwards, so it does not come under the ray
    // again.
    for (float x = 10; scene.PoseSerial(second) < firstSerial; x += 0.01f)
        scene.SetPose(second, {{x, 0.5f, 0}, {}, {1, 1, 1}});
    ASSERT_EQ(scene.PoseSerial(second), firstSerial);
    EXPECT_FALSE(scene.RayHits(origin, Vector3::Down(), 3, {}));
    // The cast and the serial are the same as when the first box answered. Only the collider
    // differs, so a serial left over from the first box would make the moved box look unchanged
    // and give a false hit.
    EXPECT_FALSE(scene.RayHits(origin, Vector3::Down(), 3, {}, hint));
}

TEST(RayBox, HitsWhereTheRayIsInsideEverySlabAtOnce) {
    // A box of half extents 1 at the origin. The ray tests of the scene and the ground check's
    // yes-or-no both come to this one slab test.
    const Vector3 diagonal = Vector3{1, 1, 0}.Normalized();
    struct Case {
        const char* what;
        Vector3 origin;
        Vector3 direction;
        float maxDistance;
        bool hits;
        float distance;
        Vector3 normal;
    };
    // The ray in the plane of a side face has x exactly 1 and no movement along x. Dividing by
    // that direction would give 0/0, and the row asks that the edge count as inside.
    const Case cases[] = {
        {"down onto the top", {0, 3, 0}, Vector3::Down(), 5, true, 2, {0, 1, 0}},
        {"along the plane of a side face", {1, 3, 0}, Vector3::Down(), 5, true, 2, {0, 1, 0}},
        {"sideways onto the left face", {-4, 0.5f, 0.5f}, Vector3::Right(), 5, true, 3, {-1, 0, 0}},
        // Inside the height of the box from the start, it leaves that slab before it reaches
        // the box's side.
        {"past a corner", {-3, -0.5f, 0}, diagonal, 10, false, 0, {}},
        {"beside the box", {2, 3, 0}, Vector3::Down(), 5, false, 0, {}},
        {"from inside", {0, 0.5f, 0}, Vector3::Down(), 5, false, 0, {}},
        {"short of the box", {0, 3, 0}, Vector3::Down(), 1.5f, false, 0, {}},
        {"away from the box", {0, 3, 0}, Vector3::Up(), 5, false, 0, {}},
    };
    for (const Case& c : cases) {
        const auto hit = RayBox(c.origin, c.direction, {1, 1, 1}, c.maxDistance);
        // The yes-or-no form has to agree with the full one on each row, including the starts
        // inside the box and the reach that ends short.
        EXPECT_EQ(RayHitsBox(c.origin, c.direction, {1, 1, 1}, c.maxDistance), c.hits) << c.what;
        ASSERT_EQ(hit.has_value(), c.hits) << c.what;
        if (hit) {
            // Compared without a tolerance: the expected 2 and 3 are whole numbers that a float
            // holds exactly.
            EXPECT_EQ(hit->distance, c.distance) << c.what;
            EXPECT_EQ(hit->normal, c.normal) << c.what;
        }
    }
}
