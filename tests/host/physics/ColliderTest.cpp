/*
 * Checks what PhysicsScene promises about its colliders: how ids live and die, that state reads
 * back, and which shapes and poses it refuses. Each test builds its own scene, so none depends on
 * another. The refusal tests look at both sides of a failed call: the exception with the part of
 * its message that names the fault, and the collider, which must keep what it had.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/physics/PhysicsScene.h"

using namespace Vintrel;
using namespace Vintrel::Host::Physics;

TEST(Colliders, IdsOfRemovedCollidersNeverNameANewOne) {
    PhysicsScene scene;
    const ColliderId first = scene.AddCollider({.userValue = 11});
    scene.RemoveCollider(first);
    const ColliderId second = scene.AddCollider({.userValue = 22});
    EXPECT_EQ(second.index, first.index);  // the slot is reused...
    EXPECT_NE(second, first);              // ...under a new generation
    EXPECT_FALSE(scene.Contains(first));
    EXPECT_TRUE(scene.Contains(second));
    // A default id names nothing, even while a collider is in the scene.
    EXPECT_FALSE(scene.Contains(ColliderId{}));
    EXPECT_EQ(scene.UserValue(second), 22u);
    EXPECT_THROW(scene.UserValue(first), std::out_of_range);
    EXPECT_THROW(scene.RemoveCollider(first), std::out_of_range);
    // The failed removal through the old id must not have taken the new collider in the same slot,
    // so one is still counted.
    EXPECT_EQ(scene.ColliderCount(), 1u);
}

TEST(Colliders, StateReadsBackAsSet) {
    PhysicsScene scene;
    const Pose pose{{1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2}};
    // Trigger and enabled are given opposite values, so mixing up the two would show; both are
    // flipped further down.
    const ColliderId id = scene.AddCollider({SphereShape{{0, 1, 0}, 0.25f}, pose, true, false, 5});
    EXPECT_TRUE(scene.IsTrigger(id));
    EXPECT_FALSE(scene.IsEnabled(id));
    EXPECT_EQ(scene.GetPose(id).position, pose.position);
    EXPECT_EQ(std::get<SphereShape>(scene.GetShape(id)).radius, 0.25f);
    scene.SetTrigger(id, false);
    scene.SetEnabled(id, true);
    EXPECT_FALSE(scene.IsTrigger(id));
    EXPECT_TRUE(scene.IsEnabled(id));
}

struct BadShape {
    const char* name;
    Shape shape;
    const char* message;  // a part of the message that names the fault
};

// GoogleTest finds this by the argument's type and uses it to print the parameter, so a failure
// shows the case's name and not the raw bytes of the struct. It has to stay in the namespace of
// BadShape.
void PrintTo(const BadShape& c, std::ostream* os) {
    *os << c.name;
}

class RefusedShape : public ::testing::TestWithParam<BadShape> {};

TEST_P(RefusedShape, WithAMessageNamingTheFault) {
    PhysicsScene scene;
    try {
        // A plain try is used because the text of the exception is checked, not just its type.
        // FAIL also leaves the test, so an accepted shape does not go on to the second half.
        scene.AddCollider({GetParam().shape});
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
    // A collider that exists refuses the same shape and keeps its own.
    const ColliderId id = scene.AddCollider({});
    EXPECT_THROW(scene.SetShape(id, GetParam().shape), std::invalid_argument);
    EXPECT_TRUE(std::holds_alternative<BoxShape>(scene.GetShape(id)));
}

// Each message part holds the offending value or the field at fault. In the last case the three
// vertices are numbered 0 to 2, so the value 3 at position 2 of the index list is the first one
// out of range.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RefusedShape,
    ::testing::Values(
        BadShape{"NegativeBoxSize", BoxShape{{}, {1, -2, 1}}, "box collider size (1, -2, 1)"},
        BadShape{"NanCenter", SphereShape{{NAN, 0, 0}, 1}, "sphere collider center"},
        BadShape{"NegativeRadius", SphereShape{{}, -1}, "sphere collider radius -1"},
        BadShape{"CapsuleAxis", CapsuleShape{{}, 0.5f, 2, 3}, "capsule collider direction 3"},
        BadShape{"ZeroPlaneNormal", PlaneShape{{0, 0, 0}, 0}, "plane collider normal"},
        BadShape{"MeshIndexCount", MeshShape{{{0, 0, 0}, {1, 0, 0}}, {0, 1}}, "has 2 indices"},
        BadShape{"MeshIndexRange", MeshShape{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}},
                 "index 2 is 3 but there are only 3 vertices"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Colliders, RefusedPoses) {
    PhysicsScene scene;
    const ColliderId id = scene.AddCollider({});
    // One fault in each part of the pose: an infinite position, a rotation of all zeros and a NaN
    // scale. The position is still the default afterwards, so a refused pose leaves nothing
    // behind.
    EXPECT_THROW(scene.SetPose(id, {{INFINITY, 0, 0}, {}, {1, 1, 1}}), std::invalid_argument);
    EXPECT_THROW(scene.SetPose(id, {{}, {0, 0, 0, 0}, {1, 1, 1}}), std::invalid_argument);
    EXPECT_THROW(scene.SetPose(id, {{}, {}, {1, NAN, 1}}), std::invalid_argument);
    EXPECT_EQ(scene.GetPose(id).position, Vector3{});

    // Each of the pose's ten numbers, made infinite either way or NaN, is refused and named.
    for (int field = 0; field < 10; ++field) {
        for (const float bad : {INFINITY, -INFINITY, NAN}) {
            // Built afresh on each pass, so that exactly one number is bad and the message can
            // only be about that one.
            Pose pose{{1, 2, 3}, {}, {1, 1, 1}};
            // The order must match the ranges used for `named`: 0 to 2 position, 3 to 6 rotation,
            // 7 to 9 scale. Field 6 is rotation.w, for instance, and field 7 is scale.x.
            float* values[] = {&pose.position.x, &pose.position.y, &pose.position.z,
                               &pose.rotation.x, &pose.rotation.y, &pose.rotation.z,
                               &pose.rotation.w, &pose.scale.x,    &pose.scale.y,
                               &pose.scale.z};
            *values[field] = bad;
            const char* named = field < 3 ? "position" : (field < 7 ? "rotation" : "scale");
            try {
                scene.SetPose(id, pose);
                ADD_FAILURE() << "pose number " << field << " = " << bad << " was taken";
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
            }
        }
    }
    // Finite and not zero, but the length is only 2e-7 (squared 4e-14), which counts as no
    // rotation.
    EXPECT_THROW(scene.SetPose(id, {{}, {1e-7f, 1e-7f, 1e-7f, 1e-7f}, {1, 1, 1}}),
                 std::invalid_argument);
    // Huge but finite numbers are a pose.
    scene.SetPose(id, {{3e38f, -3e38f, 3e38f}, {3e38f, 0, 0, 1}, {3e38f, 1, 1}});
    // 3e38 is just under the largest float and its square overflows to infinity, so a check made
    // on squares in float would wrongly refuse this pose. The position must come back unchanged.
    EXPECT_EQ(scene.GetPose(id).position, (Vector3{3e38f, -3e38f, 3e38f}));
}
