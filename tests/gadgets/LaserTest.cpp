/*
 * Steps a small world with one laser and measures the distance between the two points of its line.
 * The fixture wires the laser to its line renderer, Wall puts obstacles at a known distance, and
 * Length runs a frame before it measures, so each check sees the beam as recomputed for the
 * current scene. Tests turn on self-updating themselves, because without it the points stay as
 * they were.
 */
#include <gtest/gtest.h>

#include "gadgets/Laser.h"
#include "host/World.h"
#include "host/collision/Collider.h"
#include "host/collision/PhysicsService.h"

using namespace Vintrel;
using namespace Vintrel::Host;
using Vintrel::Gameplay::Laser;

namespace {

// A laser at (0, 1, 0) pointing along +Z, and walls to put in front of it.
class LaserTest : public ::testing::Test {
protected:
    LaserTest() {
        GameObject& o = world.CreateObject("Laser");
        o.transform().SetPosition({0, 1, 0});
        line = &o.AddComponent<LineRenderer>();
        // Both ends must exist before a test reads or sets them.
        line->SetPositionCount(2);
        laser = &o.AddComponent<Laser>();
        laser->lineRenderer = line;
    }
    // A wall whose near face is `distance` in front of the laser.
    BoxCollider& Wall(float distance, bool trigger = false) {
        GameObject& o = world.CreateObject("Wall");
        // The box is 1 deep, so its centre lies half a unit behind the near face: for 7 it stands
        // at 7.5 and fills 7 to 8.
        o.transform().SetPosition({0, 1, distance + 0.5f});
        auto& box = o.AddComponent<BoxCollider>();
        box.size = {4, 4, 1};
        box.SetTrigger(trigger);
        box.RefreshShape();
        return box;
    }
    float Length() {
        world.Step(1.0f / 60);
        return (line->GetPosition(1) - line->GetPosition(0)).Magnitude();
    }
    World world;
    LineRenderer* line = nullptr;
    Laser* laser = nullptr;
};

}  // namespace

TEST_F(LaserTest, TheBeamStopsAtTheFirstColliderWithinItsLength) {
    laser->isSelfUpdating = true;
    EXPECT_FLOAT_EQ(Length(), 25);
    EXPECT_EQ(line->GetPosition(0), (Vector3{0, 1, 0}));
    EXPECT_EQ(line->GetPosition(1), (Vector3{0, 1, 25}));
    BoxCollider& wall = Wall(7);
    EXPECT_FLOAT_EQ(Length(), 7);
    // The wall at 7 is now out of reach, so the beam ends at its own length.
    laser->SetLength(5);
    EXPECT_FLOAT_EQ(Length(), 5);
    laser->SetLength(25);
    // A cone passing through the beam shortens it for as long as it is there.
    GameObject& cone = world.CreateObject("Cone");
    cone.transform().SetPosition({0, 1, 3});
    cone.AddComponent<BoxCollider>().SetTrigger(true);
    // The default box is 1 unit wide, so a cone at z 3 is hit at 2.5. Being a trigger doesn't
    // exempt it.
    EXPECT_FLOAT_EQ(Length(), 2.5f);
    cone.transform().SetPosition({3, 1, 3});
    EXPECT_FLOAT_EQ(Length(), 7);
    // Passed over: a collider on the ray-ignoring layer, and the wall once disabled.
    wall.SetLayer(Physics::kIgnoreRaycastLayer);
    EXPECT_FLOAT_EQ(Length(), 25);
    // Back on the ordinary layer, so that only the disabling can account for the beam passing
    // through.
    wall.SetLayer(0);
    wall.SetEnabled(false);
    EXPECT_FLOAT_EQ(Length(), 25);
}

TEST_F(LaserTest, TheBeamFollowsItsObjectsTurnAndKeepsALocalFirstPoint) {
    laser->isSelfUpdating = true;
    laser->transform().SetRotation(Quaternion::Euler({0, 90, 0}));  // forward is +X
    GameObject& o = world.CreateObject("Side wall");
    o.transform().SetPosition({10.5f, 1, 0});
    o.AddComponent<BoxCollider>();
    // The side wall's centre at 10.5 less half its width gives 10.
    EXPECT_FLOAT_EQ(Length(), 10);
    EXPECT_NEAR(line->GetPosition(1).x, 10, 1e-4f);
    line->useWorldSpace = false;
    line->SetPosition(0, {0, 0, 0});
    world.Step(1.0f / 60);
    // In local space the first point is left alone; writing the laser's world position would have
    // made it (0, 1, 0).
    EXPECT_EQ(line->GetPosition(0), (Vector3{0, 0, 0}));
}

// Relies on self-updating being off by default. The wall is there so that a recomputed beam would
// differ from the points set by hand.
TEST_F(LaserTest, ALaserThatIsNotSelfUpdatingOrIsOffKeepsItsPoints) {
    line->SetPosition(0, {1, 2, 3});
    line->SetPosition(1, {4, 5, 6});
    Wall(7);
    for (int i = 0; i < 5; ++i)
        world.Step(1.0f / 60);
    EXPECT_EQ(line->GetPosition(0), (Vector3{1, 2, 3}));
    EXPECT_EQ(line->GetPosition(1), (Vector3{4, 5, 6}));
    laser->ToggleLaser(false);
    EXPECT_FALSE(laser->isActive);
    EXPECT_FALSE(line->enabled());
    laser->isSelfUpdating = true;
    world.Step(1.0f / 60);  // off: still not recomputed
    EXPECT_EQ(line->GetPosition(1), (Vector3{4, 5, 6}));
    laser->ToggleLaser(true);
    EXPECT_TRUE(line->enabled());
    // Self-updating stayed on while the laser was off, so switching it back on is enough to get
    // the wall's distance.
    EXPECT_FLOAT_EQ(Length(), 7);
}
