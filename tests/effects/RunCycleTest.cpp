// The run cycle: limbs swing and the body bobs while the character covers ground, opposite
// limbs against each other, and everything eases back to the rest pose when it stands.

#include <gtest/gtest.h>

#include <cmath>

#include "effects/RunCycle.h"
#include "host/World.h"
#include "tests/support/Expect.h"

namespace {

using namespace Vintrel;
using Effects::RunCycle;
using Host::GameObject;

class RunCycleTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        figure = &world.CreateDormantObject("Figure", world.activeScene());
        body = &world.CreateObject("Body", &figure->transform());
        body->transform().SetLocalPosition({0, 0.1f, 0});
        for (int i = 0; i < 4; ++i) {
            limbs[i] = &world.CreateObject("Limb", &body->transform());
            // A rest pose of its own, turned about Y, that the swing must come back to.
            limbs[i]->transform().SetLocalRotation(Quaternion::Euler(0, 10.0f * i, 0));
        }
        cycle = &figure->AddComponent<RunCycle>();
        cycle->body = &body->transform();
        cycle->leftLeg = &limbs[0]->transform();
        cycle->rightLeg = &limbs[1]->transform();
        cycle->leftArm = &limbs[2]->transform();
        cycle->rightArm = &limbs[3]->transform();
        world.Activate(*figure);
        world.Step(kDt);
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i)
            world.Step(kDt);
    }
    // Moves the figure by `perFrame` for each of `frames` frames, as its parent would.
    void Travel(Vector3 perFrame, int frames) {
        for (int i = 0; i < frames; ++i) {
            figure->transform().SetPosition(figure->transform().position() + perFrame);
            world.Step(kDt);
        }
    }
    // Degrees the limb is turned about its own X axis away from its rest pose (signed).
    float Swing(int limb) const {
        const Quaternion rest = Quaternion::Euler(0, 10.0f * limb, 0);
        const Quaternion off = rest.Inverse() * limbs[limb]->transform().localRotation();
        return 2 * std::atan2(off.x, off.w) * 180 / 3.14159265f;
    }
    void ExpectAtRest() {
        Testing::ExpectNear(body->transform().localPosition(), {0, 0.1f, 0});
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(Swing(i), 0, 1e-3f) << "limb " << i;
    }

    Host::World world;
    GameObject* figure = nullptr;
    GameObject* body = nullptr;
    GameObject* limbs[4] = {};
    RunCycle* cycle = nullptr;
};

TEST_F(RunCycleTest, StandsStillUntilItTravelsThenSwingsOppositeLimbsAndBobs) {
    Steps(30);
    ExpectAtRest();
    EXPECT_EQ(cycle->amount(), 0);

    float highest = 0, widest = 0;
    bool bothWays = false;
    float firstSign = 0;
    for (int i = 0; i < 60; ++i) {
        Travel({0, 0, 8 * kDt}, 1);  // the runner's forward speed
        highest = std::max(highest, body->transform().localPosition().y - 0.1f);
        widest = std::max(widest, std::abs(Swing(0)));
        EXPECT_NEAR(Swing(1), -Swing(0), 1e-3f) << "the legs swing against each other";
        EXPECT_NEAR(Swing(2) / cycle->armSwing, -Swing(0) / cycle->legSwing, 1e-3f)
            << "an arm swings against the leg on its side";
        EXPECT_NEAR(Swing(3), -Swing(2), 1e-3f);
        EXPECT_GE(body->transform().localPosition().y, 0.1f - 1e-6f) << "the bob only rises";
        if (std::abs(Swing(0)) > 5) {
            if (firstSign == 0)
                firstSign = Swing(0);
            else if (firstSign * Swing(0) < 0)
                bothWays = true;
        }
    }
    EXPECT_EQ(cycle->amount(), 1);
    EXPECT_GT(highest, cycle->bobHeight * 0.9f);
    EXPECT_LE(highest, cycle->bobHeight + 1e-5f);
    EXPECT_GT(widest, cycle->legSwing * 0.9f);
    EXPECT_LE(widest, cycle->legSwing + 1e-3f);
    EXPECT_TRUE(bothWays) << "eight units is several strides, each leg forward and back";
    // The cycle never moves the figure itself.
    Testing::ExpectNear(figure->transform().position(), {0, 0, 8}, 1e-3f);
}

TEST_F(RunCycleTest, EasesBackToRestWhenItStopsAndHoldsItsPoseWhilePaused) {
    Travel({0, 0, 8 * kDt}, 20);
    const float swing = Swing(0);
    ASSERT_GT(std::abs(swing), 1);

    world.time().timeScale = 0;  // the app in the background
    Steps(10);
    EXPECT_FLOAT_EQ(Swing(0), swing);
    world.time().timeScale = 1;

    Steps(3);  // part way back
    EXPECT_GT(cycle->amount(), 0);
    EXPECT_LT(cycle->amount(), 1);
    Steps(10);  // beyond the blend
    EXPECT_EQ(cycle->amount(), 0);
    ExpectAtRest();
}

// Going up or down (a climb, a lift) or creeping along is not running.
TEST_F(RunCycleTest, RisingOrCreepingIsNotAStride) {
    Travel({0, 8 * kDt, 0}, 30);
    EXPECT_EQ(cycle->amount(), 0);
    ExpectAtRest();
    Travel({0.5f * kDt, 0, 0}, 30);  // half a unit a second, below the running speed
    EXPECT_EQ(cycle->amount(), 0);
    ExpectAtRest();
}

}  // namespace
