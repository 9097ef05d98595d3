/*
 * Checks a camera's conversions between screen pixels and world space, and the choice of the main
 * camera. The tests start from the fixture's camera, which is moved and turned so that a dropped
 * offset or rotation would show.
 */
#include <gtest/gtest.h>

#include "host/World.h"
#include "host/media/Camera.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

struct CameraFixture : ::testing::Test {
    // The world comes first because the two references below are initialised from it in
    // declaration order.
    World world;
    GameObject& object = world.CreateObject("Camera");
    Camera& camera = object.AddComponent<Camera>();
    CameraFixture() {
        object.transform().SetPosition({1, 5, -10});
        object.transform().SetEulerAngles({20, 30, 0});
    }
};

TEST_F(CameraFixture, TheRayThroughTheScreenCentreGoesAlongTheCameraForward) {
    for (bool ortho : {false, true}) {
        camera.orthographic = ortho;
        const Ray ray = camera.ScreenPointToRay(540, 960, 1080, 1920);
        ExpectNear(ray.direction, object.transform().forward());
        // The ray starts 0.3 units ahead of the camera, not at its position, in both projections.
        ExpectNear(ray.origin, object.transform().position() + object.transform().forward() * 0.3f);
    }
}

TEST_F(CameraFixture, WorldToScreenPointUndoesScreenPointToRay) {
    for (bool ortho : {false, true}) {
        camera.orthographic = ortho;
        const Ray ray = camera.ScreenPointToRay(100, 1500, 1080, 1920);
        // Each point on the ray falls on the same pixel, so the distance of 25 is free to change.
        const Vector3 screen = camera.WorldToScreenPoint(ray.GetPoint(25), 1080, 1920);
        EXPECT_NEAR(screen.x, 100, 0.05f) << "ortho " << ortho;
        EXPECT_NEAR(screen.y, 1500, 0.05f) << "ortho " << ortho;
        EXPECT_GT(screen.z, 0);
    }
    // A point above the view's centre line shows above the middle of the screen.
    EXPECT_GT(
        camera.WorldToScreenPoint(object.transform().TransformPoint({0, 1, 10}), 1080, 1920).y,
        960);
}

TEST_F(CameraFixture, TheMainCameraIsTheActiveOneWithTheGreatestDepth) {
    GameObject& hand = world.CreateObject("HandCamera");
    // Both cameras are active at first, so depth alone decides; deactivating the object takes its
    // camera out of the choice.
    hand.AddComponent<Camera>().depth = 1;
    EXPECT_EQ(Camera::Main(world), hand.GetComponent<Camera>());
    hand.SetActive(false);
    EXPECT_EQ(Camera::Main(world), &camera);
}

}  // namespace
