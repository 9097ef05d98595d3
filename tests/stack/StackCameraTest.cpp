// The camera that stands back as the stack grows: along its own view, by a share per cone up to
// a limit, eased, and only its height and distance change.

#include <gtest/gtest.h>

#include "stack/StackCamera.h"
#include "tests/stack/StackFixture.h"
#include "tests/support/Expect.h"

namespace Vintrel::Testing {
namespace {

using Gameplay::Pilewind::StackCamera;

class StackCameraTest : public StackFixture {
protected:
    StackCamera& MakeCamera() {
        GameObject& o =
            world.CreateDormantObject("Camera", world.activeScene(), &runner->transform());
        o.transform().SetLocalPosition({0.5f, 8, -9});
        o.transform().SetLocalRotation(Quaternion::Euler(24, 0, 0));
        auto& camera = o.AddComponent<StackCamera>();
        camera.collectiblesManager = stack;
        camera.pullBackPerCone = 0.2f;
        camera.maxPullBack = 3;
        camera.smoothing = 5;
        world.Activate(o);
        return camera;
    }
    // Where the camera stands, from its placed spot, along its own view backwards.
    float Back(const StackCamera& camera) const {
        const Vector3 moved = camera.transform().localPosition() - Vector3{0.5f, 8, -9};
        return Vector3::Dot(moved, -camera.transform().forward());
    }
};

TEST_F(StackCameraTest, StandsBackAlongItsViewAsTheStackGrowsUpToItsLimit) {
    BuildStackLevel();
    StackCamera& camera = MakeCamera();
    Frame(10);
    EXPECT_FLOAT_EQ(Back(camera), 0) << "one cone: where it was placed";

    StackCones(5);  // six cones: 1 unit wanted
    Frame();
    EXPECT_GT(Back(camera), 0);
    EXPECT_LT(Back(camera), 0.2f) << "it eases, it does not jump";
    Frame(120);
    EXPECT_NEAR(Back(camera), 1, 1e-3f);
    const Vector3 p = camera.transform().localPosition();
    EXPECT_FLOAT_EQ(p.x, 0.5f) << "the sideways position is the follower's";
    EXPECT_GT(p.y, 8);
    EXPECT_LT(p.z, -9);
    ExpectNear(p - Vector3{0.5f, 8, -9}, -camera.transform().forward(), 1e-3f);

    StackCones(40);
    Frame(120);
    EXPECT_NEAR(Back(camera), 3, 1e-3f) << "no farther than the limit";
}

TEST_F(StackCameraTest, ComesBackInAsTheStackShrinks) {
    BuildStackLevel();
    StackCamera& camera = MakeCamera();
    std::vector<Collectible*> cones = StackCones(10);
    Frame(120);
    EXPECT_NEAR(Back(camera), 2, 1e-3f);
    for (int i = 9; i >= 5; --i)
        stack->UnstackCollectible(*cones[static_cast<std::size_t>(i)], false, false, 0);
    Frame(120);
    EXPECT_NEAR(Back(camera), 1, 1e-3f);
}

}  // namespace
}  // namespace Vintrel::Testing
