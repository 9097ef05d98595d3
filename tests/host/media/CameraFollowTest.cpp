/*
 * Steps a World with a CameraFollow and checks that the camera eases to a share of its target's x
 * offset while y and z stay.
 */
#include <gtest/gtest.h>

#include "host/World.h"
#include "host/media/CameraFollow.h"

using namespace Vintrel;
using namespace Vintrel::Host;

TEST(CameraFollow, TakesAShareOfTheTargetsSidewaysMoveEasedAndNothingElse) {
    World world;
    GameObject& root = world.CreateObject("Runner");
    GameObject& steering = world.CreateObject("Steering", &root.transform());
    GameObject& camera = world.CreateObject("Camera", &root.transform());
    camera.transform().SetLocalPosition({0, 7, -8});
    auto& follow = camera.AddComponent<CameraFollow>();
    follow.target = &steering.transform();
    steering.transform().SetPosition({3, 0, 0});
    world.Step(1.0f / 60);
    // The target at x = 3 pulls the camera to 3 * 0.6 = 1.8, so one frame must land between 0 and
    // 1.8.
    const float first = camera.transform().position().x;
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 1.8f);  // eased, not a jump
    // Five seconds of frames let the easing settle to within 0.001.
    for (int i = 0; i < 300; ++i)
        world.Step(1.0f / 60);
    EXPECT_NEAR(camera.transform().position().x, 3 * 0.6f, 1e-3f);
    EXPECT_FLOAT_EQ(camera.transform().position().y, 7);
    EXPECT_FLOAT_EQ(camera.transform().position().z, -8);
    world.Destroy(steering);  // a lost target leaves the camera where it is
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_NEAR(camera.transform().position().x, 1.8f, 1e-3f);
}
