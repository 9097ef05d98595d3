/*
 * Checks which trigger enters the physics service delivers, to whom and how often, and that
 * handlers may change the world while it delivers them. The fixture makes kinematic boxes that
 * each carry two logs, so one new overlap writes four entries: two components on each of two
 * objects. Tests move or switch boxes, step one frame and compare the shared log. The later tests
 * leave the fixture's log aside and check raycasts, falling bodies and how collider poses in the
 * physics scene follow their objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/World.h"
#include "host/collision/Collider.h"
#include "host/collision/PhysicsService.h"
#include "host/collision/Rigidbody.h"
#include "host/input/ApplicationFocus.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

// Logs "<own object>:<other object>" for every trigger enter it receives.
struct ContactLog : ComponentOf<ContactLog> {
    std::vector<std::string>* log = nullptr;
    // Runs after the entry is logged, so a delivery whose handler destroys or deactivates
    // something still shows up in the log.
    std::function<void(ContactLog&, Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        log->push_back(gameObject().name() + ":" + other.gameObject().name());
        if (onEnter)
            onEnter(*this, other);
    }
};

class TriggerDispatch : public ::testing::Test {
protected:
    // Each box is 0.8 deep along z, so two of them overlap when their z positions differ by less
    // than 0.8. They are kinematic and stay where a test puts them, without falling or being
    // pushed apart.
    GameObject& Cone(const std::string& name, float z, bool trigger) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition({0, 0.5f, z});
        auto& box = o.AddComponent<BoxCollider>();
        box.size = {0.8f, 1, 0.8f};
        box.SetTrigger(trigger);
        box.RefreshShape();
        o.AddComponent<Rigidbody>().SetKinematic(true);
        o.AddComponent<ContactLog>().log = &log;
        o.AddComponent<ContactLog>().log = &log;  // both components of an object hear it
        return o;
    }
    void Frame() { world.Step(1.0f / 60); }

    std::vector<std::string> log;
    World world;
};

}  // namespace

TEST_F(TriggerDispatch, ReachesEveryComponentOfBothObjectsOncePerStartOfOverlap) {
    GameObject& stacked = Cone("Stacked", 0, false);
    Cone("Free", 3, true);
    Frame();
    EXPECT_TRUE(log.empty());
    // At z = 0 the box ends at 0.4, short of Free, which starts at 2.6. At 2.5 it reaches 2.9 and
    // overlaps by 0.3.
    stacked.transform().SetPosition({0, 0.5f, 2.5f});
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Stacked:Free", "Stacked:Free", "Free:Stacked",
                                             "Free:Stacked"}));
    log.clear();
    for (int i = 0; i < 5; ++i) {  // the overlap lasts: nothing more
        // Five moves of 0.01 end at z = 2.55, deeper in the overlap, so the pair never separates
        // and has no new start.
        stacked.transform().Translate({0, 0, 0.01f});
        Frame();
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(TriggerDispatch, SwitchingATriggerSolidDuringTheOverlapDoesNotRefire) {
    GameObject& a = Cone("A", 0, false);
    GameObject& b = Cone("B", 0.5f, true);
    Frame();
    EXPECT_EQ(log.size(), 4u);
    log.clear();
    // With A solid as well, the pair has no trigger in it for this frame. It must still be
    // remembered as touching, or the switch back below would count as a new overlap and log four
    // more entries.
    b.GetComponent<BoxCollider>()->SetTrigger(false);  // joined the stack: solid now
    Frame();
    b.GetComponent<BoxCollider>()->SetTrigger(true);  // left it again, still touching
    Frame();
    EXPECT_TRUE(log.empty());
    (void)a;
}

TEST_F(TriggerDispatch, ADisabledColliderLeavesAndReEnablingEntersAgain) {
    Cone("A", 0, false);
    GameObject& b = Cone("B", 0.5f, true);
    Frame();
    log.clear();
    // Unlike a change of the trigger flag, disabling ends the overlap. Although neither box moves,
    // enabling it again is a new start and gives the full four entries.
    b.GetComponent<BoxCollider>()->SetEnabled(false);
    Frame();
    EXPECT_TRUE(log.empty());
    b.GetComponent<BoxCollider>()->SetEnabled(true);
    Frame();
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(TriggerDispatch, AJumpOfPositionOverlapsOnlyWhereItLands) {
    GameObject& a = Cone("A", 0, false);
    Cone("B", 5, true);
    Frame();
    // A lands spanning 9.6 to 10.4 while B spans 4.6 to 5.4. Overlap is judged at the poses a
    // frame ends up with, not along the way between them.
    a.transform().SetPosition({0, 0.5f, 10});  // straight through B in one frame
    Frame();
    EXPECT_TRUE(log.empty());
}

TEST_F(TriggerDispatch, DestroyingAnObjectDuringTheDispatchIsSafe) {
    GameObject& a = Cone("A", 0, false);
    GameObject& b = Cone("B", 0.5f, true);
    Cone("C", -0.5f, true);
    // The handler sits on one of A's two logs and runs once for B and once for C. B and C do not
    // touch each other (B starts at 0.1, C ends at -0.1), so there are two pairs of four entries,
    // eight in all.
    a.GetComponent<ContactLog>()->onEnter = [](ContactLog& self, Collider& other) {
        self.world().Destroy(other.gameObject());
    };
    Frame();
    // Destroy waits for the end of the frame: every pair of this frame is still delivered.
    EXPECT_EQ(log.size(), 8u);
    log.clear();
    Frame();
    EXPECT_TRUE(log.empty());
    // Only A's collider is left once B and C have been removed.
    EXPECT_EQ(PhysicsOf(world).colliderCount(), 1u);
    (void)b;
}

TEST_F(TriggerDispatch, DeactivatingAnObjectInAHandlerStopsItsRemainingDeliveries) {
    GameObject& a = Cone("A", 0, false);
    Cone("B", 0.5f, true);
    a.GetComponent<ContactLog>()->onEnter = [](ContactLog&, Collider& other) {
        other.gameObject().SetActive(false);  // its collider leaves the scene at once
    };
    Frame();
    // One entry instead of four: A's first log deactivates B, which cancels the delivery to A's
    // second log as well as both of B's own.
    EXPECT_EQ(log, (std::vector<std::string>{"A:B"}));
}

TEST_F(TriggerDispatch, ASceneSwitchRequestedByAHandlerHappensAtTheEndOfTheFrame) {
    GameObject& a = Cone("A", 0, false);
    Cone("B", 0.5f, true);
    a.GetComponent<ContactLog>()->onEnter = [](ContactLog& self, Collider&) {
        // The callback fills the new scene with nothing, so a collider count of zero afterwards
        // shows that A and B went with the old scene. The four entries show that the request did
        // not cut the dispatch short.
        self.world().RequestSceneSwitch("Next", 1, [](World&, Scene&) {});
    };
    Frame();
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(world.activeScene().name(), "Next");
    EXPECT_EQ(PhysicsOf(world).colliderCount(), 0u);
}

TEST(Raycast, HitsTheFloorWithinReachAndIgnoresTheColliderItStartsIn) {
    World world;
    GameObject& floor = world.CreateObject("Floor");
    auto& fb = floor.AddComponent<BoxCollider>();
    fb.size = {10, 1, 10000};
    // With this centre the box spans x -5 to 5, y -1 to 0 and z 0 to 10000, so the floor's top is
    // at y = 0.
    fb.center = {0, -0.5f, 5000};
    fb.RefreshShape();
    GameObject& cone = world.CreateObject("Cone");
    cone.transform().SetPosition({0.3f, 0.5f, 6000});
    cone.AddComponent<BoxCollider>();
    world.Step(1.0f / 60);
    auto& physics = PhysicsOf(world);
    // The ray starts inside the cone's own box, which must not be the hit. From y = 0.5 it meets
    // the floor after 0.5, so a reach of 3 finds it and a reach of 0.4 below does not.
    const auto hit = physics.Raycast(cone.transform().position(), Vector3::Down(), 3);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &fb);
    EXPECT_NEAR(hit->distance, 0.5f, 1e-4f);
    EXPECT_FALSE(physics.Raycast(cone.transform().position(), Vector3::Down(), 0.4f).has_value());
    // Off the edge of the track: nothing below.
    EXPECT_FALSE(physics.Raycast({6, 0.5f, 10}, Vector3::Down(), 3).has_value());
}

TEST(Rigidbody, SimulatedBodiesFallAndMoveTheirObjects) {
    World world;
    GameObject& ball = world.CreateObject("Ball");
    ball.transform().SetPosition({0, 10, 0});
    ball.AddComponent<SphereCollider>();
    auto& body = ball.AddComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i)
        world.Step(1.0f / 60);
    EXPECT_LT(ball.transform().position().y, 6.0f);  // about 4.9 units in one second
    EXPECT_LT(body.velocity().y, -8.0f);
    // Held, the body must stop at once: at its speed of nearly 10 units per second, one more
    // simulated step would lower it by about 0.16.
    body.SetKinematic(true);
    const float y = ball.transform().position().y;
    world.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(ball.transform().position().y, y);
}

// A hook that creates a service on first use (here the focus service) grows the world's
// service list while the physics phase walks it.
TEST_F(TriggerDispatch, AHandlerMayCreateAServiceOnFirstUse) {
    GameObject& a = Cone("A", 0, false);
    Cone("B", 0.5f, true);
    struct Idle : WorldService {};
    world.AddService<Idle>();  // one after physics, so that the walk goes on past the handler
    int asked = 0;
    // The handler is set on one component and the overlap starts once, so it runs once; it counts
    // only if the focus service, created by this very call, reports the application as not hidden.
    a.GetComponent<ContactLog>()->onEnter = [&](ContactLog& self, Collider&) {
        asked += ApplicationFocusOf(self.world()).isHidden() ? 0 : 1;
    };
    Frame();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(log.size(), 4u);
    ASSERT_NE(world.FindService<ApplicationFocus>(), nullptr);
    Frame();  // the new service takes part in every phase from now on
    EXPECT_EQ(log.size(), 4u);
}

TEST(PhysicsPoses, AColliderFollowsItsObjectHoweverItMovesAndOnlyWhenItMoves) {
    World world;
    GameObject& holder = world.CreateObject("Holder");
    GameObject& other = world.CreateObject("Other");
    other.transform().SetPosition({0, 0, 50});
    GameObject& cone = world.CreateObject("Cone", &holder.transform());
    cone.transform().SetLocalPosition({1, 0.5f, 2});
    auto& box = cone.AddComponent<BoxCollider>();
    auto& physics = PhysicsOf(world);
    // Steps first, then compares position, rotation and scale exactly, without a tolerance: the
    // scene must hold the very values the transform gives. The text names the last change if a
    // comparison fails.
    auto expectFollowing = [&](const char* after) {
        world.Step(1.0f / 60);
        const Physics::Pose pose = physics.scene().GetPose(box.physicsId());
        EXPECT_EQ(pose.position, cone.transform().position()) << after;
        EXPECT_EQ(pose.rotation, cone.transform().rotation()) << after;
        EXPECT_EQ(pose.scale, cone.transform().lossyScale()) << after;
    };
    expectFollowing("the first frame");
    // From here on mostly the parents change. The cone's own local values stay the same, yet its
    // world pose differs, and the collider has to notice that.
    holder.transform().SetPosition({3, 0, 0});
    expectFollowing("its parent moved");
    holder.transform().SetLocalEulerAngles({0, 90, 0});
    expectFollowing("its parent turned");
    holder.transform().SetLocalScale({2, 1, 1});
    expectFollowing("its parent grew");
    cone.transform().SetParent(&other.transform(), false);
    expectFollowing("it moved to another parent");
    // Moved away and back within one frame: read in between, the pose is the same again.
    const Vector3 at = cone.transform().position();
    cone.transform().SetPosition(at + Vector3{5, 0, 0});
    EXPECT_EQ(cone.transform().position().x, at.x + 5);
    cone.transform().SetPosition(at);
    expectFollowing("it moved away and back");
    // Pushed straight into the scene behind the service's back: an unmoved object does not
    // push its pose again, a moved one does.
    physics.scene().SetPose(box.physicsId(), {{9, 9, 9}, {}, {1, 1, 1}});
    world.Step(1.0f / 60);
    // The planted (9, 9, 9) serves as a marker: had the service pushed the unmoved object's pose
    // again, it would be gone.
    EXPECT_EQ(physics.scene().GetPose(box.physicsId()).position, (Vector3{9, 9, 9}));
    other.transform().SetPosition({0, 0, 51});
    expectFollowing("its new parent moved");
}

TEST(PhysicsPoses, CollidersStillFollowTheirObjectsAfterOthersComeAndGo) {
    World world;
    auto& physics = PhysicsOf(world);
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 4; ++i) {
        GameObject& o = world.CreateObject("Cone" + std::to_string(i));
        o.transform().SetPosition({static_cast<float>(3 * i), 5, 0});
        // The pointers are kept while more objects are made, so the test relies on components
        // staying at their addresses as the world grows.
        boxes.push_back(&o.AddComponent<BoxCollider>());
    }
    // Only the last object has a body; the others are bare colliders. Both kinds must keep
    // following their objects as colliders leave and return.
    auto& body = boxes[3]->gameObject().AddComponent<Rigidbody>();
    body.SetKinematic(true);
    world.Step(1.0f / 60);
    auto expectAt = [&](BoxCollider& box, const char* after) {
        EXPECT_EQ(physics.scene().GetPose(box.physicsId()).position, box.transform().position())
            << box.gameObject().name() << " " << after;
    };
    // Takes out the first and third of four, so that the two left over sit behind gaps, and then
    // moves both to see that each pose still reaches its own collider.
    boxes[0]->SetEnabled(false);
    boxes[2]->SetEnabled(false);
    boxes[1]->transform().SetPosition({3, 6, 0});
    boxes[3]->transform().SetPosition({9, 6, 0});
    world.Step(1.0f / 60);
    expectAt(*boxes[1], "after two were switched off");
    expectAt(*boxes[3], "after two were switched off");
    boxes[0]->SetEnabled(true);
    boxes[0]->transform().SetPosition({0, 7, 0});
    world.Step(1.0f / 60);
    expectAt(*boxes[0], "switched on again");
    // The body let go falls, and its object with it; held again, it follows its object.
    body.SetKinematic(false);
    for (int i = 0; i < 10; ++i)
        world.Step(1.0f / 60);
    // Ten steps of 1/60 s lower the body by 9.81 / 3600 * 55, about 0.15, so from y = 6 it ends
    // near 5.85.
    EXPECT_LT(boxes[3]->transform().position().y, 6.0f);
    body.SetKinematic(true);
    boxes[3]->transform().SetPosition({9, 8, 0});
    world.Step(1.0f / 60);
    expectAt(*boxes[3], "held again");
    // One that moved up the list when the holes closed goes: only it.
    boxes[1]->SetEnabled(false);
    boxes[3]->transform().SetPosition({9, 9, 0});
    world.Step(1.0f / 60);
    expectAt(*boxes[3], "after one before it went");
    expectAt(*boxes[0], "after one before it went");
}
