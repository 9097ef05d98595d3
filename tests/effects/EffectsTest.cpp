/*
 * Steps a world by hand and checks small visual components: removal or hiding of finished particle
 * effects, the growth of a popup, labels turning with the camera, and popups spreading out when
 * they appear at one place. Most expectations depend on which frame something happens in, so the
 * effect tests count in steps of 1/32 s and measure from the world's own clock. Components that
 * need settings before they wake are added to dormant objects, which are then activated.
 */
#include <gtest/gtest.h>

#include "effects/EffectAutoDestruct.h"
#include "effects/LookAtCamera.h"
#include "effects/PopScale.h"
#include "effects/PopupFan.h"
#include "host/World.h"
#include "host/media/Camera.h"
#include "host/media/ParticleSystem.h"
#include "tests/support/Expect.h"

namespace {

using namespace Vintrel;
using Vintrel::Effects::EffectAutoDestruct;
using Vintrel::Host::GameObject;
using Vintrel::Host::ParticleSystem;

class EffectsTest : public ::testing::Test {
protected:
    // 1/32 s is exact in binary: check times fall on frames without rounding.
    static constexpr float kDt = 1.0f / 32;

    // Takes a point on the world's clock, not a duration, so later phases add their own start
    // time. Half a step of tolerance picks the nearest frame: for 1.2 s it stops after 38 steps,
    // at 1.1875 s.
    void StepUntil(double seconds) {
        while (world.time().time + kDt / 2 < seconds)
            world.Step(kDt);
    }
    // An effect that keeps playing until Finish is called.
    GameObject& MakeEffect(bool onlyHide = false) {
        // Created dormant so that looping and onlyHide are set before the components wake.
        GameObject& o = world.CreateDormantObject("Burst", world.activeScene());
        ParticleSystem& p = o.AddComponent<ParticleSystem>();
        p.looping = true;
        EffectAutoDestruct& e = o.AddComponent<EffectAutoDestruct>();
        e.onlyHide = onlyHide;
        world.Activate(o);
        return o;
    }
    // Ends the systems below the effect as well as its own, since a single one still playing keeps
    // the effect alive.
    static void Finish(GameObject& effect) {
        for (ParticleSystem* p : effect.GetComponentsInChildren<ParticleSystem>()) {
            p->Stop();
            p->Clear();
        }
    }

    Host::World world;
};

TEST_F(EffectsTest, AFinishedEffectIsRemovedAtTheNextCheck) {
    Host::Ref<GameObject> effect = &MakeEffect();
    // Checks come every half second, at 0.5, 1.0 and 1.5 s. Finishing near 1.2 s falls between two
    // of them, so the effect must last until the frame before 1.5 s.
    StepUntil(1.2);
    Finish(*effect);
    StepUntil(1.5 - kDt);
    EXPECT_TRUE(effect) << "the check before 1.5 s found it alive";
    StepUntil(1.5);
    EXPECT_FALSE(effect) << "removed at the check at 1.5 s";

    // Finished at once, it still lives one interval.
    Host::Ref<GameObject> quick = &MakeEffect();
    const double start = world.time().time;
    Finish(*quick);
    StepUntil(start + 0.5 - kDt);
    EXPECT_TRUE(quick);
    StepUntil(start + 0.5);
    EXPECT_FALSE(quick);
}

TEST_F(EffectsTest, ASystemBelowTheEffectKeepsItAlive) {
    GameObject& effect = MakeEffect();
    GameObject& sparks = world.CreateObject("Sparks", &effect.transform());
    sparks.AddComponent<ParticleSystem>().looping = true;
    // Only the effect's own system ends here. The looping one on Sparks carries the effect through
    // the checks up to 2 s, until Finish stops both.
    effect.GetComponent<ParticleSystem>()->Stop();
    effect.GetComponent<ParticleSystem>()->Clear();
    Host::Ref<GameObject> ref = &effect;
    StepUntil(2);
    EXPECT_TRUE(ref);
    Finish(effect);
    StepUntil(2.5);
    EXPECT_FALSE(ref);
}

TEST_F(EffectsTest, AnEffectThatOnlyHidesCanBeShownAgainAnyNumberOfTimes) {
    GameObject& effect = MakeEffect(true);
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        const double start = world.time().time;
        // Every cycle starts on a check time, so the next check is exactly half a second away.
        // After being shown again the effect passes two more checks, at start + 1.0 and start +
        // 1.5, which leaves the following cycle on a check time too.
        Finish(effect);
        StepUntil(start + 0.5);
        EXPECT_FALSE(effect.activeSelf());
        EXPECT_FALSE(effect.isDestroyPending());
        effect.SetActive(true);  // shown again: a new check cycle
        effect.GetComponent<ParticleSystem>()->Play();
        StepUntil(start + 1.5);
        EXPECT_TRUE(effect.activeSelf()) << "still playing";
    }
}

TEST_F(EffectsTest, WithoutAParticleSystemNothingIsRemoved) {
    GameObject& o = world.CreateObject("Label");
    // At 0.1 s between checks, three seconds hold about thirty chances to remove the object by
    // mistake.
    o.AddComponent<EffectAutoDestruct>().checkRate = 0.1f;
    Host::Ref<GameObject> ref = &o;
    StepUntil(3);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(o.activeSelf());
}

TEST_F(EffectsTest, PopScaleReachesFullSizeAfterOneSecondOfGameTime) {
    world.Step(kDt);  // a frame time for the first step at wake
    GameObject& o = world.CreateDormantObject("Popup", world.activeScene());
    o.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    o.AddComponent<PopScale>();
    world.Activate(o);
    EXPECT_FLOAT_EQ(o.transform().localScale().x, 0.5f + 0.5f * kDt) << "the first step is at wake";
    world.time().timeScale = 0;
    for (int i = 0; i < 20; ++i)
        world.Step(kDt);
    EXPECT_FLOAT_EQ(o.transform().localScale().x, 0.5f + 0.5f * kDt) << "no game time, no growth";
    world.time().timeScale = 1;
    // With the step at wake these make 16 steps of 1/32 s, half a second: 0.5 + 0.5 * 0.5 = 0.75.
    // The 16 after them complete the full second.
    for (int i = 0; i < 15; ++i)
        world.Step(kDt);
    Testing::ExpectNear(o.transform().localScale(), Vector3::One() * 0.75f);
    for (int i = 0; i < 16; ++i)
        world.Step(kDt);
    EXPECT_EQ(o.transform().localScale(), Vector3::One()) << "exactly full size after 1 s";
    world.Step(kDt);
    // A size the pop would not produce, so any further write by it would show.
    o.transform().SetLocalScale({2, 2, 2});
    world.Step(kDt);
    EXPECT_EQ(o.transform().localScale(), (Vector3{2, 2, 2})) << "the pop is over";
}

TEST_F(EffectsTest, LookAtCameraTurnsItsForwardAwayFromTheCamera) {
    GameObject& camera = world.CreateObject("Camera");
    camera.AddComponent<Host::Camera>();
    GameObject& label = world.CreateObject("Label");
    // From a camera at the origin, the direction away from it to (5, 0, 0) is +X, which is Right.
    label.transform().SetPosition({5, 0, 0});
    label.AddComponent<Utilities::LookAtCamera>();
    world.Step(kDt);
    Testing::ExpectNear(label.transform().forward(), Vector3::Right());
    Testing::ExpectNear(label.transform().rotation() * Vector3::Up(), Vector3::Up());
    // The camera moves before the turn of the same frame.
    camera.transform().SetPosition({5, 0, -5});
    world.Step(kDt);
    Testing::ExpectNear(label.transform().forward(), Vector3::Forward());
    // At the camera's own position, and once the camera is gone, the label keeps its rotation.
    label.transform().SetPosition({5, 0, -5});
    world.Step(kDt);
    Testing::ExpectNear(label.transform().forward(), Vector3::Forward());
    world.Destroy(camera);
    world.Step(kDt);
    // Measured from the camera's last place, (5, 0, -5), the direction here would be (-5, 0, 14),
    // so a remembered camera position would show up as a turn.
    label.transform().SetPosition({0, 0, 9});
    world.Step(kDt);
    Testing::ExpectNear(label.transform().forward(), Vector3::Forward());
}

}  // namespace

namespace {

TEST(PopupFanTest, PopupsAtOnePlaceInOneFrameStepOutInTurnAndOthersStay) {
    Vintrel::Host::World world;
    auto popup = [&](Vintrel::Vector3 at) -> Vintrel::Host::Transform& {
        GameObject& o = world.CreateObject("Popup");
        // Placed before the component is added, so PopupFan never sees the popup anywhere else.
        o.transform().SetPosition(at);
        o.AddComponent<Vintrel::Effects::PopupFan>();
        return o.transform();
    };
    std::vector<Vintrel::Host::Transform*> same;
    for (int i = 0; i < 5; ++i)
        same.push_back(&popup({0, 2, 10}));
    Vintrel::Host::Transform& elsewhere = popup({4, 2, 10});
    world.Step(1.0f / 60);
    // Steps of 0.6 alternate right and left, growing with each pair: the first stays, the second
    // and third go to 0.6 and -0.6, the next two to 1.2 and -1.2.
    const std::vector<float> xs{0, 0.6f, -0.6f, 1.2f, -1.2f};
    for (std::size_t i = 0; i < same.size(); ++i) {
        EXPECT_NEAR(same[i]->position().x, xs[i], 1e-5f) << i;
        EXPECT_GE(same[i]->position().y, 2.0f);
    }
    // The outer pair also stands higher than the inner one.
    EXPECT_GT(same[3]->position().y, same[1]->position().y);
    EXPECT_EQ(elsewhere.position(), (Vintrel::Vector3{4, 2, 10}));
    // A popup at the same place a frame later is a new event: it stays where it was put.
    Vintrel::Host::Transform& later = popup({0, 2, 10});
    world.Step(1.0f / 60);
    EXPECT_EQ(later.position(), (Vintrel::Vector3{0, 2, 10}));
}

}  // namespace
