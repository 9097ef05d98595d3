#include <gtest/gtest.h>

#include "host/physics/OverlapTests.h"
#include "host/physics/PhysicsScene.h"

using namespace Vintrel;
using namespace Vintrel::Host::Physics;

namespace {

btVector3 ToBtVector(Vector3 v) {
    return {v.x, v.y, v.z};
}

// A scene of cone-sized unit boxes; each collider's user value is its name's number.
class TriggerEnters : public ::testing::Test {
protected:
    ColliderId Box(float x, bool trigger, std::uint64_t user, Vector3 size = {1, 1, 1}) {
        ColliderDesc desc;
        desc.shape = BoxShape{{}, size};
        desc.pose.position = {x, 0, 0};
        desc.isTrigger = trigger;
        desc.userValue = user;
        return scene.AddCollider(desc);
    }
    void MoveX(ColliderId id, float x) { scene.SetPose(id, {{x, 0, 0}, {}, {1, 1, 1}}); }
    // The user values of the reported pairs, as "a-b".
    std::vector<std::string> Enters() {
        std::vector<std::string> out;
        for (const TriggerEnter& e : scene.CollectTriggerEnters()) {
            EXPECT_EQ(e.userA, scene.UserValue(e.a));
            EXPECT_EQ(e.userB, scene.UserValue(e.b));
            out.push_back(std::to_string(e.userA) + "-" + std::to_string(e.userB));
        }
        return out;
    }
    using Names = std::vector<std::string>;
    PhysicsScene scene;
};

}  // namespace

TEST_F(TriggerEnters, ReportedOnceWhenTheOverlapBeginsAndAgainAfterItEnds) {
    const ColliderId cone = Box(-5, false, 1);
    Box(0, true, 2);
    EXPECT_EQ(Enters(), Names{});
    MoveX(cone, -0.5f);
    EXPECT_EQ(Enters(), Names{"1-2"});
    MoveX(cone, -0.4f);
    EXPECT_EQ(Enters(), Names{});
    MoveX(cone, -3);
    EXPECT_EQ(Enters(), Names{});
    MoveX(cone, 0.5f);
    EXPECT_EQ(Enters(), Names{"1-2"});
}

TEST_F(TriggerEnters, ExactShapesNotBoxes) {
    const ColliderId cone = Box(-5, false, 1);
    Box(0, true, 2);
    MoveX(cone, -1.01f);  // a centimetre apart
    EXPECT_EQ(Enters(), Names{});
    MoveX(cone, -1.0f);  // touching is not overlapping
    EXPECT_EQ(Enters(), Names{});
    MoveX(cone, -0.99f);
    EXPECT_EQ(Enters(), Names{"1-2"});

    // A sphere beside a box's corner: their bounding boxes overlap, the shapes do not.
    ColliderDesc ball;
    ball.shape = SphereShape{{}, 0.5f};
    ball.pose.position = {10.9f, 0.9f, 0};
    ball.userValue = 3;
    const ColliderId sphere = scene.AddCollider(ball);
    Box(10, true, 4);
    EXPECT_EQ(Enters(), Names{});
    scene.SetPose(sphere, {{10.7f, 0.7f, 0}, {}, {1, 1, 1}});
    EXPECT_EQ(Enters(), Names{"3-4"});
}

TEST_F(TriggerEnters, SolidPairsNeverReportAndTriggerPairsDo) {
    Box(0, false, 1);
    Box(0.5f, false, 2);
    Box(10, true, 3);
    Box(10.5f, true, 4);
    EXPECT_EQ(Enters(), Names{"3-4"});
}

TEST_F(TriggerEnters, SortedByTheOrderTheCollidersWereAdded) {
    const ColliderId gate = Box(0, true, 1, {10, 1, 1});
    const ColliderId late = Box(50, false, 2);
    const ColliderId early = Box(60, false, 3);
    Box(3.2f, false, 4);
    MoveX(early, 2);
    MoveX(late, -2);
    EXPECT_EQ(Enters(), (Names{"1-2", "1-3", "1-4"}));
    // The order does not depend on which side is the trigger.
    scene.RemoveCollider(gate);
    Box(0, false, 5, {10, 1, 1});
    scene.SetTrigger(late, true);
    scene.SetTrigger(early, true);
    EXPECT_EQ(Enters(), (Names{"2-5", "3-5"}));
}

TEST_F(TriggerEnters, FreeConeTurningSolidDoesNotRefireAgainstTheSamePartner) {
    const ColliderId stacked = Box(-5, false, 1);
    const ColliderId freeCone = Box(0, true, 2);
    const ColliderId gate = Box(0.2f, true, 3, {3, 1, 1});
    EXPECT_EQ(Enters(), Names{"2-3"});
    MoveX(stacked, -0.5f);
    EXPECT_EQ(Enters(), (Names{"1-2", "1-3"}));
    // It joins the stack: solid now, still touching the stacked cone and the gate.
    scene.SetTrigger(freeCone, false);
    EXPECT_EQ(Enters(), Names{});
    // Released again while still touching: the same overlap, not a new one.
    scene.SetTrigger(freeCone, true);
    EXPECT_EQ(Enters(), Names{});
    // A solid pair that was never reported does report once a trigger appears in it.
    const ColliderId other = Box(-0.4f, false, 4);
    scene.SetTrigger(stacked, false);
    scene.SetTrigger(freeCone, false);
    EXPECT_EQ(Enters(), Names{"3-4"});
    scene.SetTrigger(other, true);
    EXPECT_EQ(Enters(), (Names{"1-4", "2-4"}));
    (void)gate;
}

TEST_F(TriggerEnters, DisablingEndsTheOverlapAndEnablingBeginsANewOne) {
    const ColliderId cone = Box(0.5f, false, 1);
    Box(0, true, 2);
    EXPECT_EQ(Enters(), Names{"1-2"});
    scene.SetEnabled(cone, false);
    EXPECT_EQ(Enters(), Names{});
    scene.SetEnabled(cone, true);
    EXPECT_EQ(Enters(), Names{"1-2"});
    // Off and on again between two collections counts all the same.
    scene.SetEnabled(cone, false);
    scene.SetEnabled(cone, true);
    EXPECT_EQ(Enters(), Names{"1-2"});
    // A disabled collider does not overlap at all.
    scene.SetEnabled(cone, false);
    MoveX(cone, 0.2f);
    EXPECT_EQ(Enters(), Names{});
}

TEST_F(TriggerEnters, AColliderMovedWhileOffMeetsWhereItStandsOnceOn) {
    Box(0, true, 1);
    // The newest collider, added switched off: the grid has never held it.
    ColliderDesc desc;
    desc.shape = BoxShape{{}, {1, 1, 1}};
    desc.pose.position = {-1.5f, 0, 0};
    desc.userValue = 2;
    desc.enabled = false;
    const ColliderId cone = scene.AddCollider(desc);
    for (float x : {-1.4f, -0.5f})
        MoveX(cone, x);
    EXPECT_EQ(Enters(), Names{});
    scene.SetEnabled(cone, true);
    EXPECT_EQ(Enters(), Names{"1-2"});
    // Switched off again and moved away within its cells, then on: clear of the trigger.
    scene.SetEnabled(cone, false);
    MoveX(cone, -1.2f);
    scene.SetEnabled(cone, true);
    EXPECT_EQ(Enters(), Names{});
    EXPECT_EQ(scene.RayCast({-1.2f, 5, 0}, Vector3::Down(), 10)->userValue, 2u);
}

TEST_F(TriggerEnters, SmallStepsWithinACellMeetTheTriggerAtTheStepTheyFirstOverlap) {
    // Both in the grid's cell from x = 0 to 4 all the way: each step is seen where it ends.
    Box(3.5f, true, 1);
    const ColliderId cone = Box(0.55f, false, 2);
    int firstStep = -1;
    for (int step = 1; step <= 20; ++step) {
        MoveX(cone, 0.55f + 0.1f * step);
        if (!Enters().empty() && firstStep < 0)
            firstStep = step;
    }
    // The boxes are a unit wide: they overlap from x = 2.55 on, not at 2.45.
    EXPECT_EQ(firstStep, 20);
    EXPECT_EQ(scene.RayCast({2.6f, 5, 0}, Vector3::Down(), 10)->userValue, 2u);
}

TEST_F(TriggerEnters, TeleportThroughATriggerOnlyOverlapsWhereItEnds) {
    const ColliderId cone = Box(-10, false, 1);
    Box(0, true, 2);
    MoveX(cone, 10);
    EXPECT_EQ(Enters(), Names{});
    MoveX(cone, 0.3f);
    EXPECT_EQ(Enters(), Names{"1-2"});
}

TEST_F(TriggerEnters, RemovingDuringDispatchIsSafeAndForgetsThePair) {
    const ColliderId gate = Box(0, true, 1, {5, 1, 1});
    Box(0.5f, false, 2);
    Box(-0.5f, false, 3);
    const std::vector<TriggerEnter> enters = scene.CollectTriggerEnters();
    ASSERT_EQ(enters.size(), 2u);
    for (const TriggerEnter& e : enters) {
        if (scene.Contains(e.b))
            scene.RemoveCollider(e.b);
        if (scene.Contains(e.a))
            scene.RemoveCollider(e.a);
    }
    EXPECT_FALSE(scene.Contains(gate));
    EXPECT_EQ(scene.ColliderCount(), 0u);
    EXPECT_EQ(Enters(), Names{});
    // A new collider in the reused slot is a new partner.
    Box(0, true, 4);
    Box(0.2f, false, 5);
    EXPECT_EQ(Enters(), Names{"4-5"});
    EXPECT_THROW(scene.SetEnabled(gate, true), std::out_of_range);
}

TEST_F(TriggerEnters, PlainTriggersMeetPlainCollidersMeshesAndPlanes) {
    // No rigid body on either side: a static gate still sees a cone pushed into it.
    ColliderDesc mesh;
    mesh.shape = MeshShape{{{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 1, 2, 0, 2, 3}};
    mesh.pose.position = {20, -0.45f, 0};
    mesh.userValue = 1;
    scene.AddCollider(mesh);
    ColliderDesc plane;
    plane.shape = PlaneShape{};
    plane.pose.position = {0, -0.6f, 0};
    plane.userValue = 2;
    scene.AddCollider(plane);
    const ColliderId cone = Box(0, true, 3);
    EXPECT_EQ(Enters(), Names{});  // 0.1 above the plane
    MoveX(cone, 20);
    EXPECT_EQ(Enters(), Names{"1-3"});
    scene.SetPose(cone, {{20, -0.2f, 0}, {}, {1, 1, 1}});
    EXPECT_EQ(Enters(), Names{"2-3"});
}

TEST_F(TriggerEnters, ScaleAndShapeChangesApply) {
    const ColliderId cone = Box(-1.5f, true, 1);
    Box(0, false, 2);
    EXPECT_EQ(Enters(), Names{});
    scene.SetPose(cone, {{-1.5f, 0, 0}, {}, {2.2f, 1, 1}});
    EXPECT_EQ(Enters(), Names{"1-2"});
    scene.SetShape(cone, SphereShape{{-1, 0, 0}, 0.5f});  // now well clear
    EXPECT_EQ(Enters(), Names{});
    scene.SetShape(cone, CapsuleShape{{}, 0.3f, 3, 0});  // reaches x = 0 again
    EXPECT_EQ(Enters(), Names{"1-2"});
}

TEST_F(TriggerEnters, PairsThatDidNotMoveKeepTheirStateWhileOthersMoveAndMeet) {
    const ColliderId still = Box(0, true, 1);
    Box(0.5f, false, 2);  // overlaps 1 from the start and never moves
    const ColliderId a = Box(20, true, 3);
    const ColliderId b = Box(30, true, 4);
    const ColliderId c = Box(40, false, 5);
    EXPECT_EQ(Enters(), Names{"1-2"});
    // Two triggers and a solid collider that all move meet at once: each pair is met once.
    MoveX(a, 24.6f);
    MoveX(b, 25);
    MoveX(c, 25.4f);
    EXPECT_EQ(Enters(), (Names{"3-4", "3-5", "4-5"}));
    for (float x : {25.1f, 25.2f}) {
        MoveX(b, x);
        EXPECT_EQ(Enters(), Names{});
    }
    // The still pair is still overlapping: moving one side away and back reports it anew.
    MoveX(still, -5);
    EXPECT_EQ(Enters(), Names{});
    MoveX(still, 0);
    EXPECT_EQ(Enters(), Names{"1-2"});
}

TEST_F(TriggerEnters, AColliderRemovedAfterItMovedLeavesNothingBehind) {
    const ColliderId cone = Box(-5, false, 1);
    Box(0, true, 2);
    MoveX(cone, 0);
    scene.RemoveCollider(cone);
    EXPECT_FALSE(scene.RayCast({-5, 5, 0}, Vector3::Down(), 10));
    EXPECT_EQ(Enters(), Names{});
}

TEST_F(TriggerEnters, BoxesAlongTheWorldsAxesMeetExactlyAsTheGeneralTestSays) {
    // Pairs of unrotated boxes right at the touching margin on each axis, where a shortcut
    // that is off by a comparison or by the margin would differ from the oriented test.
    struct Case {
        Vector3 offset;
        Vector3 sizeB;
    };
    const float m = kTouching;
    const std::vector<Case> cases = {
        {{1, 0, 0}, {1, 1, 1}},
        {{1 - m, 0, 0}, {1, 1, 1}},
        {{1 - 2 * m, 0, 0}, {1, 1, 1}},
        {{0, 0.9f, 0}, {1, 1, 1}},
        {{0, -1.25f + m, 0}, {1, 1.5f, 1}},
        {{0, 0, -1.25f + 3 * m}, {2, 2, 1.5f}},
        {{0.3f, 0.4f, 0.99999f}, {1, 1, 1}},
        {{0, 0, 0}, {0.2f, 0.2f, 0.2f}},
        {{0.6f, 0, 0}, {0.2f, 3, 3}},
        {{0.59999f, 0, 0}, {0.2f, 3, 3}},
    };
    std::uint64_t user = 1;
    for (const Case& c : cases) {
        const Vector3 at{100.0f * static_cast<float>(user), 0, 0};
        ColliderDesc a;
        a.shape = BoxShape{{}, {1, 1, 1}};
        a.pose.position = at;
        a.isTrigger = true;
        a.userValue = user++;
        ColliderDesc b = a;
        b.shape = BoxShape{{}, c.sizeB};
        b.pose.position = at + c.offset;
        b.isTrigger = false;
        b.userValue = user++;
        scene.AddCollider(a);
        scene.AddCollider(b);
        const OrientedBox boxA{btTransform(btQuaternion::getIdentity(), ToBtVector(at)),
                               btVector3(0.5f, 0.5f, 0.5f)};
        const OrientedBox boxB{btTransform(btQuaternion::getIdentity(), ToBtVector(at + c.offset)),
                               ToBtVector(c.sizeB * 0.5f)};
        const Names expected =
            BoxesOverlap(boxA, boxB)
                ? Names{std::to_string(a.userValue) + "-" + std::to_string(b.userValue)}
                : Names{};
        EXPECT_EQ(Enters(), expected) << "offset " << c.offset << ", size " << c.sizeB;
    }
}
