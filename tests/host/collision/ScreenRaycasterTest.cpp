/*
 * Checks that a screen point is turned into the object whose collider lies under it, and that a
 * scripted press travels the same way to a component's pointer handler. The fixture puts physics,
 * input and a camera into one world. Tests project a world point to a pixel with that camera and
 * feed the pixel back in, after a step that gives the colliders their poses.
 */
#include <gtest/gtest.h>

#include "host/World.h"
#include "host/collision/Collider.h"
#include "host/collision/PhysicsService.h"
#include "host/collision/ScreenRaycaster.h"
#include "host/input/InputService.h"
#include "host/input/ScriptedInput.h"
#include "host/media/Camera.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

struct PressCounter : ComponentOf<PressCounter> {
    int downs = 0;
    void OnPointerDown(const PointerEvent&) override { ++downs; }
};

// A camera behind and above the origin looking at it, on a 540 x 960 screen, and boxes to press.
class ScreenRaycasterTest : public ::testing::Test {
protected:
    ScreenRaycasterTest() {
        input.SetScreenSize(540, 960);
        input.SetSceneRaycaster(&raycaster);
        world.AddService<PhysicsService>();
        cameraObject.transform().SetPosition({0, 5, -10});
        cameraObject.transform().SetRotation(
            Quaternion::LookRotation(Vector3{0, 0, 0} - Vector3{0, 5, -10}));
        camera = &cameraObject.AddComponent<Camera>();
    }
    GameObject& Box(const char* name, Vector3 at) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>();
        o.AddComponent<PressCounter>();
        return o;
    }
    Vector2 ScreenOf(Vector3 p) const {
        const Vector3 s = camera->WorldToScreenPoint(p, 540, 960);
        return {s.x, s.y};
    }

    World world;
    ScriptedInput fingers;
    // Members are initialised in declaration order, and this line already uses world and fingers,
    // so both must stay above it.
    InputService& input = world.AddService<InputService>(&fingers);
    ScreenRaycaster raycaster;
    GameObject& cameraObject = world.CreateObject("Camera");
    Camera* camera = nullptr;
};

}  // namespace

TEST_F(ScreenRaycasterTest, FindsTheClosestColliderUnderThePointAndNothingBeside) {
    GameObject& near = Box("Near", {0, 0, 0});
    // The ray goes from (0, 5, -10) through the origin; half that way again, (0, -2.5, 5), is
    // still on it.
    Box("Far", {0, -2.5f, 5});  // behind Near along the same ray
    world.Step(1.0f / 60);      // colliders take their poses
    EXPECT_EQ(raycaster.RaycastPointer(world, ScreenOf({0, 0, 0})), &near);
    EXPECT_EQ(raycaster.RaycastPointer(world, {5, 5}), nullptr);
}

TEST_F(ScreenRaycasterTest, NoCameraMeansNoHit) {
    Box("Box", {0, 0, 0});
    world.Step(1.0f / 60);
    camera->SetEnabled(false);
    EXPECT_EQ(raycaster.RaycastPointer(world, ScreenOf({0, 0, 0})), nullptr);
}

TEST_F(ScreenRaycasterTest, APressOnAColliderReachesItsComponents) {
    GameObject& box = Box("Box", {1, 0, 0});
    world.Step(1.0f / 60);
    const Vector2 p = ScreenOf({1, 0, 0});
    // One pushed frame is consumed per step, so Down and Up need the two steps below; only the
    // press raises the counter.
    fingers.Push({{0, RawFinger::State::Down, p}});
    fingers.Push({{0, RawFinger::State::Up, p}});
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_EQ(box.GetComponent<PressCounter>()->downs, 1);
}
