/*
 * Steps a PhysicsScene at a fixed rate and checks how bodies move, collide, fall asleep and wake.
 * A body is attached to an existing collider or given along with it, and the collider's id then
 * serves for both. Simulated bodies are moved by Step and read back through GetPose and
 * GetVelocity, while kinematic ones move through SetPose. Tests change the scene between steps,
 * and the sleep tests first let a crate come to rest, since waking means nothing before that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "host/physics/PhysicsScene.h"

using namespace Vintrel;
using namespace Vintrel::Host::Physics;

namespace {

// Sixty steps make one simulated second, which is how the step counts below turn into times.
constexpr float kDt = 1.0f / 60.0f;

// GoogleTest builds a new fixture for each test, so bodies, gravity and sleep state do not carry
// over from one to the next.
class RigidBodies : public ::testing::Test {
protected:
    // A collider without a body: nothing in Step moves it, which makes it fit for floors and
    // walls. The size is the full edge length.
    ColliderId Box(Vector3 position, Vector3 size = {1, 1, 1}) {
        ColliderDesc desc;
        desc.shape = BoxShape{{}, size};
        desc.pose.position = position;
        return scene.AddCollider(desc);
    }
    // The body is attached to a unit box, so its faces lie 0.5 from the position. The resting
    // heights below are counted from that.
    ColliderId Body(Vector3 position, BodyDesc body) {
        const ColliderId id = Box(position);
        scene.AddBody(id, body);
        return id;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            scene.Step(kDt);
    }
    PhysicsScene scene;
};

}  // namespace

TEST_F(RigidBodies, GravityAndNoGravity) {
    const ColliderId falling = Body({0, 10, 0}, {});
    const ColliderId floating = Body({5, 10, 0}, {.useGravity = false});
    Steps(60);
    // One second under gravity gives a speed of g. Velocity is updated before position, so the
    // fall comes to about 4.99 and not the 4.905 of the exact parabola, a gap far wider than the
    // tolerance.
    EXPECT_NEAR(scene.GetVelocity(falling).y, -9.81f, 1e-3f);
    // Semi-implicit Euler: the fall after n steps is g dt² n(n+1)/2.
    EXPECT_NEAR(scene.GetPose(falling).position.y, 10 - 9.81f * kDt * kDt * 60 * 61 / 2, 1e-3f);
    EXPECT_EQ(scene.GetPose(floating).position, (Vector3{5, 10, 0}));
    scene.SetUseGravity(floating, true);
    // Gravity belongs to the scene, so the change reaches both bodies in the next step. Neither
    // had any speed along z, so each gains 1 * kDt.
    scene.SetGravity({0, 0, 1});
    Steps(1);
    EXPECT_NEAR(scene.GetVelocity(floating).z, kDt, 1e-6f);
    EXPECT_NEAR(scene.GetVelocity(falling).z, kDt, 1e-6f);
}

TEST_F(RigidBodies, ABodyGivenWithItsColliderIsSimulatedAtOnce) {
    ColliderDesc desc;
    desc.pose.position = {0, 10, 0};
    desc.body = BodyDesc{.mass = 3, .velocity = {1, 0, 0}};
    const ColliderId id = scene.AddCollider(desc);
    EXPECT_TRUE(scene.HasBody(id));
    EXPECT_EQ(scene.GetMass(id), 3.0f);
    Steps(1);
    EXPECT_NEAR(scene.GetPose(id).position.x, kDt, 1e-5f);
    EXPECT_LT(scene.GetVelocity(id).y, 0.0f);
    // The description still holds a body from above, and a plane cannot carry one, so the whole
    // AddCollider call is refused.
    desc.shape = PlaneShape{};
    EXPECT_THROW(scene.AddCollider(desc), std::invalid_argument);
}

TEST_F(RigidBodies, AddedForceActsForOneStepOnly) {
    const ColliderId body = Body({0, 0, 0}, {.mass = 2, .useGravity = false});
    // The two calls add up to 200. Over mass 2 and one step that is 200 / 2 / 60, about 1.67.
    scene.AddForce(body, {0, 0, 100});
    scene.AddForce(body, {0, 0, 100});
    Steps(1);
    EXPECT_NEAR(scene.GetVelocity(body).z, 200 / 2.0f * kDt, 1e-4f);
    // Ten more steps leave the speed as it was, so the summed force has to be cleared once a step
    // has used it.
    Steps(10);
    EXPECT_NEAR(scene.GetVelocity(body).z, 200 / 2.0f * kDt, 1e-4f);
}

TEST_F(RigidBodies, ForceOnAKinematicBodyIsDroppedButCountsOnceItIsSimulated) {
    const ColliderId thrown = Body({0, 0, 0}, {.isKinematic = true, .useGravity = false});
    scene.AddForce(thrown, {0, 0, 50});
    Steps(1);  // kinematic at this step: nothing
    // If the force had waited through the kinematic step, it would come out after this switch. The
    // velocity read next must still be zero.
    scene.SetKinematic(thrown, false);
    EXPECT_EQ(scene.GetVelocity(thrown), Vector3{});
    // Made simulated, then pushed, in the same frame: the push counts.
    scene.AddForce(thrown, {0, 0, 50});
    Steps(1);
    // The default mass is 1, so the push gives 50 / 60, about 0.83. If the first push had been
    // kept as well, it would be twice that.
    EXPECT_NEAR(scene.GetVelocity(thrown).z, 50 * kDt, 1e-4f);
}

TEST_F(RigidBodies, KinematicBodiesFollowPosesAndKeepTheirVelocityForLater) {
    // The body has gravity on by default, yet half a second of steps must not move it while it is
    // kinematic.
    const ColliderId limb = Body({0, 5, 0}, {.isKinematic = true});
    Steps(30);
    EXPECT_EQ(scene.GetPose(limb).position, (Vector3{0, 5, 0}));
    scene.SetPose(limb, {{1, 6, 0}, {}, {1, 1, 1}});
    Steps(1);
    EXPECT_EQ(scene.GetPose(limb).position, (Vector3{1, 6, 0}));
    // The velocity is stored and can be read back while the body is kinematic, and it takes effect
    // once the body is simulated. One step later gravity has taken it from 5 to about 4.84.
    scene.SetVelocity(limb, {0, 5, 0});
    EXPECT_EQ(scene.GetVelocity(limb), (Vector3{0, 5, 0}));
    scene.SetKinematic(limb, false);
    EXPECT_EQ(scene.GetVelocity(limb), (Vector3{0, 5, 0}));
    Steps(1);
    EXPECT_NEAR(scene.GetVelocity(limb).y, 5 - 9.81f * kDt, 1e-4f);
    EXPECT_GT(scene.GetPose(limb).position.y, 6.0f);
    // Kinematic again: it stays where the simulation left it.
    const Pose left = scene.GetPose(limb);
    scene.SetKinematic(limb, true);
    Steps(10);
    EXPECT_EQ(scene.GetPose(limb).position, left.position);
}

TEST_F(RigidBodies, DragDecaysVelocityExponentially) {
    const ColliderId body =
        Body({0, 0, 0}, {.useGravity = false, .drag = 2, .velocity = {0, 0, 10}});
    Steps(60);
    // Drag 2 over one second leaves 10 * exp(-2), about 1.353. Scaling by 1 - drag * dt in each
    // step would end near 1.308, outside the tolerance.
    EXPECT_NEAR(scene.GetVelocity(body).z, 10 * std::exp(-2.0f), 1e-3f);
}

TEST_F(RigidBodies, ABoxComesToRestOnTheFloorAndPassesThroughTriggers) {
    Box({0, -0.5f, 0}, {20, 1, 20});
    ColliderDesc gate;
    // The gate spans y 2.75 to 3.25, in the way of the crate falling from y 5.
    gate.shape = BoxShape{{}, {4, 0.5f, 4}};
    gate.pose.position = {0, 3, 0};
    gate.isTrigger = true;
    scene.AddCollider(gate);
    const ColliderId crate = Body({0, 5, 0}, {});
    bool entered = false;
    for (int i = 0; i < 240; ++i) {
        scene.Step(kDt);
        // Enters are asked for after each step until the first one shows up. After that the short
        // circuit skips the call.
        entered = entered || !scene.CollectTriggerEnters().empty();
    }
    EXPECT_TRUE(entered);
    // The floor's top is at 0, so a resting unit crate has its centre at 0.5. The tolerance leaves
    // room for a small gap or overlap at the contact.
    EXPECT_NEAR(scene.GetPose(crate).position.y, 0.5f, 0.02f);
    EXPECT_NEAR(scene.GetVelocity(crate).y, 0.0f, 0.05f);
    // The resting crate is seen by rays at its simulated pose.
    const auto hit = scene.RayCast({0, 3, 0}, Vector3::Down(), 5);
    // The ray starts at y 3, inside the gate, and a box that holds the start is not hit. That is
    // why the crate answers although the default filter takes triggers.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, crate);
}

TEST_F(RigidBodies, ABodyLandsOnAColliderMovedIntoItsWayAfterTheyMet) {
    // The shelf starts beside the crate, near enough to be among the crate's neighbours in
    // the simulation; then it is put under the crate, which is let fall onto it.
    const ColliderId shelf = Box({1.3f, 5, 0});
    // Without gravity the crate stays beside the shelf for the first steps, with a gap of 0.3
    // between them, so the two can meet before the shelf moves.
    const ColliderId crate = Body({0, 5, 0}, {.useGravity = false});
    Steps(5);
    // The shelf's top is now at y 4, half a unit below the crate's underside. The crate should
    // drop onto it and rest at 4.5. If the simulation kept to the shelf's old place, the crate
    // would fall through.
    scene.SetPose(shelf, {{0, 3.5f, 0}, {}, {1, 1, 1}});
    scene.SetUseGravity(crate, true);
    Steps(120);
    EXPECT_NEAR(scene.GetPose(crate).position.y, 4.5f, 0.05f);
}

TEST_F(RigidBodies, AFastBodyIsStoppedByAWallItWasFarFrom) {
    Box({10, 0, 0}, {1, 4, 4});
    // At 30 units a second the body covers 0.5 in each step and its front meets the wall's face at
    // x 9.5 after about 0.3 seconds. With no wall it would be at x 30 by the end.
    const ColliderId ball = Body({0, 0, 0}, {.useGravity = false, .velocity = {30, 0, 0}});
    Steps(60);
    EXPECT_LT(scene.GetPose(ball).position.x, 9.5f);
    EXPECT_LE(scene.GetVelocity(ball).x, 0.5f);
}

TEST_F(RigidBodies, AKinematicPlatformLiftsTheBodyOnIt) {
    const ColliderId platform = Body({0, 0, 0}, {.isKinematic = true});
    // The platform gets its width from the scale in its pose, so later poses have to repeat {4, 1,
    // 4} or it would shrink back to a unit box.
    scene.SetPose(platform, {{0, 0, 0}, {}, {4, 1, 4}});
    const ColliderId crate = Body({0, 1.0f, 0}, {});
    Steps(30);
    // The height reached at rest is measured and the lift is compared with it, so a small contact
    // gap does not count against the ride.
    const float resting = scene.GetPose(crate).position.y;
    EXPECT_NEAR(resting, 1.0f, 0.02f);
    for (int i = 1; i <= 60; ++i) {
        // The platform climbs 0.02 in each step, 1.2 in total, and is moved before the step so
        // that the simulation can carry the crate along.
        scene.SetPose(platform, {{0, i * 0.02f, 0}, {}, {4, 1, 4}});
        scene.Step(kDt);
    }
    EXPECT_NEAR(scene.GetPose(crate).position.y, resting + 1.2f, 0.05f);
}

TEST_F(RigidBodies, TheCentreOffsetIsKeptOutOfThePose) {
    ColliderDesc desc;
    // The sphere's centre is 2 along z from the collider's origin, while the pose describes the
    // origin. If the simulated centre came back as the pose, z would read 2 instead of 0.
    desc.shape = SphereShape{{0, 0, 2}, 0.5f};
    desc.pose.position = {1, 0, 0};
    const ColliderId id = scene.AddCollider(desc);
    scene.AddBody(id, {.useGravity = false, .velocity = {1, 0, 0}});
    Steps(60);
    EXPECT_NEAR(scene.GetPose(id).position.x, 2, 1e-3f);
    EXPECT_NEAR(scene.GetPose(id).position.z, 0, 1e-5f);
    // Removing the body leaves the collider in place at the pose the simulation last gave it.
    scene.RemoveBody(id);
    EXPECT_NEAR(scene.GetPose(id).position.x, 2, 1e-3f);
    EXPECT_FALSE(scene.HasBody(id));
}

TEST_F(RigidBodies, RefusedBodiesAndValues) {
    ColliderDesc plane;
    plane.shape = PlaneShape{};
    const ColliderId ground = scene.AddCollider(plane);
    // A plane is refused even a kinematic body. A mesh may have a kinematic one but not a
    // simulated one, whether asked for at the start or through SetKinematic.
    EXPECT_THROW(scene.AddBody(ground, {.isKinematic = true}), std::invalid_argument);
    ColliderDesc mesh;
    mesh.shape = MeshShape{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}};
    const ColliderId ramp = scene.AddCollider(mesh);
    EXPECT_THROW(scene.AddBody(ramp, {}), std::invalid_argument);
    scene.AddBody(ramp, {.isKinematic = true});
    EXPECT_THROW(scene.SetKinematic(ramp, false), std::invalid_argument);

    const ColliderId box = Box({});
    // A call that needs a body throws logic_error when there is none, and so does adding a second
    // body. Since invalid_argument derives from logic_error, these two checks would accept it as
    // well.
    EXPECT_THROW(scene.GetVelocity(box), std::logic_error);
    EXPECT_THROW(scene.AddBody(box, {.mass = 0}), std::invalid_argument);
    EXPECT_THROW(scene.AddBody(box, {.drag = -1}), std::invalid_argument);
    // This works only if the two refused calls above left no half-made body on the box.
    scene.AddBody(box, {});
    EXPECT_THROW(scene.AddBody(box, {}), std::logic_error);
    // NaN compares false with everything, so a plain check for mass <= 0 would let it through.
    EXPECT_THROW(scene.SetMass(box, NAN), std::invalid_argument);
    EXPECT_THROW(scene.Step(-kDt), std::invalid_argument);
}

namespace {

// A crate asleep on a floor, with a kinematic pusher and a loose box nearby, and what
// disturbs it.
struct Disturbance {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture. Whatever they need
    // comes in through the parameters, in the order floor, crate, pusher.
    void (*disturb)(PhysicsScene& scene, ColliderId floor, ColliderId crate, ColliderId pusher);
    // What the crate does over the next half second: falls, rises, is pushed along x, or only
    // wakes.
    enum { Falls, Rises, Moves, Wakes } then;
};

void PrintTo(const Disturbance& d, std::ostream* os) {
    *os << d.name;
}

// RigidBodies already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class SleepingCrate : public RigidBodies, public ::testing::WithParamInterface<Disturbance> {};

}  // namespace

TEST_F(RigidBodies, ABodyAtRestFallsAsleepAndStaysExactlyWhereItIs) {
    Box({0, -0.5f, 0}, {20, 1, 20});
    const ColliderId crate = Body({0, 0.5f, 0}, {});
    Steps(60);
    EXPECT_FALSE(scene.IsAsleep(crate)) << "asleep before two seconds of rest";
    // Together with the first 60 steps this makes 3.5 seconds, enough for the crate to settle and
    // fall asleep.
    Steps(150);
    ASSERT_TRUE(scene.IsAsleep(crate));
    const Pose asleep = scene.GetPose(crate);
    EXPECT_EQ(scene.GetVelocity(crate), (Vector3{}));
    // A body moving far away does not wake it.
    const ColliderId far = Body({8, 3, 8}, {.isKinematic = true});
    for (int i = 0; i < 30; ++i) {
        // The far box really moves, from z 8 to about 5.1, but stays well clear of the crate, so
        // the crate has to sleep on.
        scene.SetPose(far, {{8, 3, 8 - i * 0.1f}, {}, {1, 1, 1}});
        scene.Step(kDt);
    }
    EXPECT_TRUE(scene.IsAsleep(crate));
    // Compared exactly: a sleeping body must not drift at all, not even by rounding.
    EXPECT_EQ(scene.GetPose(crate).position, asleep.position);
}

TEST_P(SleepingCrate, WakesWhenDisturbed) {
    const ColliderId floor = Box({0, -0.5f, 0}, {20, 1, 20});
    const ColliderId crate = Body({0, 0.5f, 0}, {});
    const ColliderId pusher = Body({-3, 0.5f, 0}, {.isKinematic = true});
    Steps(240);
    // If the crate were still awake here, finding it awake at the end would prove nothing.
    ASSERT_TRUE(scene.IsAsleep(crate));
    const Vector3 before = scene.GetPose(crate).position;
    // Some disturbances step the scene themselves, so the time between the two positions can be
    // longer than the half second below.
    GetParam().disturb(scene, floor, crate, pusher);
    // Half a second is shorter than the rest a body needs to fall asleep, so a crate that was
    // woken is still awake when checked.
    Steps(30);
    const Vector3 after = scene.GetPose(crate).position;
    EXPECT_FALSE(scene.IsAsleep(crate));
    switch (GetParam().then) {
        case Disturbance::Falls:
            // Free fall over half a second is about 1.25, well past the 0.5 asked for.
            EXPECT_LT(after.y, before.y - 0.5f);
            break;
        case Disturbance::Rises:
            EXPECT_GT(after.y, before.y + 0.5f);
            break;
        case Disturbance::Moves:
            EXPECT_GT(after.x, before.x + 0.2f);
            break;
        case Disturbance::Wakes:
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Disturbances, SleepingCrate,
    ::testing::Values(Disturbance{"FloorRemoved",
                                  [](PhysicsScene& s, ColliderId f, ColliderId, ColliderId) {
                                      s.RemoveCollider(f);
                                  },
                                  Disturbance::Falls},
                      Disturbance{"FloorDisabled",
                                  [](PhysicsScene& s, ColliderId f, ColliderId, ColliderId) {
                                      s.SetEnabled(f, false);
                                  },
                                  Disturbance::Falls},
                      Disturbance{"FloorTurnedTrigger",
                                  [](PhysicsScene& s, ColliderId f, ColliderId, ColliderId) {
                                      // A trigger still reports overlaps but holds nothing up, so
                                      // the crate loses its support although the floor stays where
                                      // it is.
                                      s.SetTrigger(f, true);
                                  },
                                  Disturbance::Falls},
                      Disturbance{"FloorMovedAway",
                                  [](PhysicsScene& s, ColliderId f, ColliderId, ColliderId) {
                                      s.SetPose(f, {{0, -5, 0}, {}, {1, 1, 1}});
                                  },
                                  Disturbance::Falls},
                      Disturbance{"PlainBoxMovedBesideIt",
                                  [](PhysicsScene& s, ColliderId, ColliderId, ColliderId) {
                                      // The box starts at x 8 and one step runs before it moves,
                                      // so the simulation knows it at its old place first. It then
                                      // stands 0.2 from the crate without touching it, and that
                                      // must be enough to wake the crate.
                                      ColliderDesc desc;
                                      desc.shape = BoxShape{{}, {1, 1, 1}};
                                      desc.pose.position = {8, 0.5f, 0};
                                      const ColliderId box = s.AddCollider(desc);
                                      s.Step(kDt);
                                      // A hand's breadth from the crate's side.
                                      s.SetPose(box, {{1.2f, 0.5f, 0}, {}, {1, 1, 1}});
                                  },
                                  Disturbance::Wakes},
                      Disturbance{"FloorShrunk",
                                  [](PhysicsScene& s, ColliderId f, ColliderId, ColliderId) {
                                      // The floor keeps its pose, but its shape now covers only x
                                      // 7.5 to 8.5, leaving nothing under the crate.
                                      s.SetShape(f, BoxShape{{8, 0, 0}, {1, 1, 1}});
                                  },
                                  Disturbance::Falls},
                      Disturbance{"KinematicPusherRunsIntoIt",
                                  [](PhysicsScene& s, ColliderId, ColliderId, ColliderId p) {
                                      for (int i = 1; i <= 40; ++i) {
                                          // The pusher's centre goes from -3 to -0.6, which puts
                                          // its front at -0.1. The crate's side was at -0.5, so
                                          // the crate is driven about 0.4 along x, past the 0.2
                                          // the test asks for.
                                          s.SetPose(p, {{-3 + i * 0.06f, 0.5f, 0}, {}, {1, 1, 1}});
                                          s.Step(kDt);
                                      }
                                  },
                                  Disturbance::Moves},
                      Disturbance{"Force",
                                  [](PhysicsScene& s, ColliderId, ColliderId c, ColliderId) {
                                      // One step of 400 on mass 1 gives about 6.7 upwards, enough
                                      // to be some 2 units higher after half a second.
                                      s.AddForce(c, {0, 400, 0});
                                  },
                                  Disturbance::Rises},
                      Disturbance{"Velocity",
                                  [](PhysicsScene& s, ColliderId, ColliderId c, ColliderId) {
                                      s.SetVelocity(c, {2, 0, 0});
                                  },
                                  Disturbance::Moves},
                      Disturbance{"GravityTurnedUp",
                                  [](PhysicsScene& s, ColliderId, ColliderId, ColliderId) {
                                      s.SetGravity({0, 9.81f, 0});
                                  },
                                  Disturbance::Rises}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidBodies, ABodyAsleepOnAnotherFallsWhenThatOneGoes) {
    Box({0, -0.5f, 0}, {20, 1, 20});
    const ColliderId below = Body({0, 0.5f, 0}, {});
    const ColliderId above = Body({0, 1.5f, 0}, {});
    Steps(240);
    ASSERT_TRUE(scene.IsAsleep(above));
    // The upper crate loses what it slept on, with no call made on the upper crate itself. It
    // should drop from 1.5 towards the floor, where it would rest at 0.5.
    scene.RemoveCollider(below);
    Steps(30);
    EXPECT_LT(scene.GetPose(above).position.y, 1.0f);
}

TEST_F(RigidBodies, TheStepMovesTheEnabledSimulatedBodiesWhateverTheirHistory) {
    // Bodies in the air that came to be simulated or not in every way there is: each one that
    // is simulated and enabled falls, and nothing else moves.
    struct Case {
        const char* history;
        bool falls;
        // The id comes by reference, so that a row which replaces the collider can hand back the
        // new id for the checks that follow.
        void (*change)(PhysicsScene&, ColliderId&);
    };
    const Case cases[] = {
        {"simulated from the start", true, [](PhysicsScene&, ColliderId&) {}},
        {"kinematic", false, [](PhysicsScene& s, ColliderId& id) { s.SetKinematic(id, true); }},
        {"disabled", false, [](PhysicsScene& s, ColliderId& id) { s.SetEnabled(id, false); }},
        {"disabled and enabled again", true,
         [](PhysicsScene& s, ColliderId& id) {
             s.SetEnabled(id, false);
             s.SetEnabled(id, true);
         }},
        {"kinematic and simulated again", true,
         [](PhysicsScene& s, ColliderId& id) {
             s.SetKinematic(id, true);
             s.SetKinematic(id, false);
         }},
        {"kinematic while disabled, then enabled", false,
         [](PhysicsScene& s, ColliderId& id) {
             // The body turns kinematic while it is disabled. Enabling it must respect that and
             // not put it back among the simulated ones.
             s.SetEnabled(id, false);
             s.SetKinematic(id, true);
             s.SetEnabled(id, true);
         }},
        {"body removed", false, [](PhysicsScene& s, ColliderId& id) { s.RemoveBody(id); }},
        {"body removed and added again", true,
         [](PhysicsScene& s, ColliderId& id) {
             s.RemoveBody(id);
             s.AddBody(id, {});
         }},
        {"removed, its slot taken by a plain collider", false,
         [](PhysicsScene& s, ColliderId& id) {
             // The pose is read before the removal, as the id is no longer valid afterwards. The
             // replacement then stands in the same place.
             const Pose pose = s.GetPose(id);
             s.RemoveCollider(id);
             ColliderDesc plain;
             plain.pose = pose;
             id = s.AddCollider(plain);
         }},
        {"removed, its slot taken by a new body", true,
         [](PhysicsScene& s, ColliderId& id) {
             const Pose pose = s.GetPose(id);
             s.RemoveCollider(id);
             ColliderDesc body;
             body.pose = pose;
             body.body = BodyDesc{};
             id = s.AddCollider(body);
         }},
    };
    std::vector<ColliderId> ids;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        ids.push_back(Body({3.0f * static_cast<float>(i), 10, 0}, {}));
    // Two steps first, so that the bodies have already been simulated when their state changes.
    Steps(2);
    std::vector<Vector3> before;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        cases[i].change(scene, ids[i]);
        // Taken after the change, so the comparison covers only what the later steps do, for
        // replaced colliders too.
        before.push_back(scene.GetPose(ids[i]).position);
    }
    Steps(10);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Vector3 now = scene.GetPose(ids[i]).position;
        if (cases[i].falls) {
            // Ten steps from rest fall about 0.15, so a body added anew with no speed passes the
            // 0.1 as well.
            EXPECT_LT(now.y, before[i].y - 0.1f) << cases[i].history;
        } else {
            // Compared exactly, so that a body wrongly left in the simulation shows up even if it
            // moves very little.
            EXPECT_EQ(now, before[i]) << cases[i].history;
        }
    }
}
