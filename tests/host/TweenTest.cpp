/*
 * Runs a world's tweens through fixed frames and checks the values and callbacks they leave. Each
 * test builds its own World, starts tweens through w.tweens() and then moves time on with
 * StepFrames or World::Step. Nothing advances between those calls, so a frame count fixes how far
 * a tween has come. The transform is then read back, part way or after the end.
 */
#include <gtest/gtest.h>

#include "host/World.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {
// Sixty of these frames make about one second, so a 1 s tween is at half time after 30 frames and
// a 0.5 s tween ends there.
constexpr float kDt = 1.0f / 60;
void StepFrames(World& w, int frames) {
    for (int i = 0; i < frames; ++i)
        w.Step(kDt);
}
}  // namespace

TEST(Tween, MovesOnePropertyAndCallsBackAtTheEnd) {
    World w;
    GameObject& o = w.CreateObject("O");
    o.transform().SetPosition({2, 3, 4});
    int done = 0;
    w.tweens().MoveX(o.transform(), 0, 1.0f).OnComplete([&] { ++done; });
    StepFrames(w, 30);
    const Vector3 mid = o.transform().position();
    // Out-quadratic by default: three quarters of the way at half time.
    EXPECT_NEAR(mid.x, 2 - 2 * 0.75f, 1e-3f);
    EXPECT_FLOAT_EQ(mid.y, 3);
    // This write lands in the middle of the tween. MoveX may write x alone from here on, or the 9s
    // would be lost by the final check for (0, 9, 9).
    o.transform().SetPosition({mid.x, 9, 9});  // the other coordinates stay free
    StepFrames(w, 30);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(o.transform().position(), Vector3(0, 9, 9));
    // Frames past the end show that the callback ran once and that the finished tween has left the
    // active list.
    StepFrames(w, 5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(w.tweens().ActiveCount(), 0u);
}

TEST(Tween, EasingsByName) {
    EXPECT_EQ(EaseFromName("InOutQuad"), Ease::InOutQuad);
    EXPECT_EQ(EaseFromName("OutQuad"), kDefaultEase);
    EXPECT_FALSE(EaseFromName("Wobbly").has_value());
    // The loop covers the values from 0 up to InOutBounce. An ease placed after that one goes
    // untested until the bound is moved.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_EQ(EaseFromName(EaseName(e)), e);
        EXPECT_FLOAT_EQ(Evaluate(e, 0), 0);
        EXPECT_FLOAT_EQ(Evaluate(e, 1), 1);
    }
    // The first half of the curve is 2 * t * t, so a quarter of the time gives 2 * 0.0625 = 0.125.
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 0.25f), 0.125f);
}

TEST(Tween, JumpLandsExactlyOnItsTargetAndArcsAboveTheLine) {
    World w;
    GameObject& o = w.CreateObject("O");
    o.transform().SetPosition({0.3f, 0, 6});
    const Vector3 target{1.3f, 0, 6.7f};
    // One hop of height 1 in 0.5 s: frame 15 is at half time, where y is close to 1, and frame 30
    // is the landing.
    w.tweens().Jump(o.transform(), target, 1.0f, 1, 0.5f);
    StepFrames(w, 15);
    EXPECT_GT(o.transform().position().y, 0.9f);  // at the top of the hop
    StepFrames(w, 15);
    EXPECT_EQ(o.transform().position(), target);
}

TEST(Tween, CompletingATransformsTweensJumpsToTheEndWithoutCallbacks) {
    World w;
    GameObject& o = w.CreateObject("O");
    int callbacks = 0;
    w.tweens().MoveY(o.transform(), -1, 1.0f).OnComplete([&] { ++callbacks; });
    w.tweens().LocalMoveZ(o.transform(), 5, 2.0f).OnComplete([&] { ++callbacks; });
    w.tweens().ScaleY(o.transform(), 3, 1.0f);
    // Only 3 of at least 60 frames have run, so the end values below can come from CompleteAll
    // alone.
    StepFrames(w, 3);
    EXPECT_EQ(w.tweens().CompleteAll(o), 3);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(o.transform().position(), Vector3(0, -1, 5));
    EXPECT_FLOAT_EQ(o.transform().localScale().y, 3);
    // More frames make sure the skipped callbacks are not merely late.
    StepFrames(w, 2);
    EXPECT_EQ(callbacks, 0);
}

TEST(Tween, DestroyingAnObjectCompletesItsTweensWithoutCallbacks) {
    World w;
    GameObject& o = w.CreateObject("O");
    GameObject& other = w.CreateObject("Other");
    int callbacks = 0;
    w.tweens().MoveY(o.transform(), -1, 1.0f).OnComplete([&] { ++callbacks; });
    w.tweens().MoveY(other.transform(), -1, 1.0f);
    StepFrames(w, 2);
    w.Destroy(o);
    // Destroy only marks the object. The step carries it out at its end, and completes the tween
    // then.
    w.Step(kDt);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(w.tweens().ActiveCount(), 1u);  // only the other object's tween is left
}

TEST(Tween, LocalRotateTakesTheShortWayAndShakeReturnsToTheStartScale) {
    World w;
    GameObject& o = w.CreateObject("O");
    o.transform().SetLocalEulerAngles({0, 350, 0});
    // Linear easing makes half the time half the angle: 350 plus half of 20 degrees is 360. The
    // long way round would be at 180 degrees here.
    w.tweens().LocalRotate(o.transform(), {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    StepFrames(w, 30);
    // Halfway from 350 to 10 degrees the short way is 0 degrees.
    EXPECT_LT(Quaternion::Angle(o.transform().localRotation(), Quaternion::Identity()), 0.5f);
    StepFrames(w, 30);
    EXPECT_LT(Quaternion::Angle(o.transform().localRotation(), Quaternion::Euler(0, 10, 0)), 0.01f);

    o.transform().SetLocalScale({1, 2, 1});
    w.tweens().ShakeScale(o.transform(), 0.5f, {0.3f, 0.3f, 0.3f}, 10, 90, true);
    bool moved = false;
    // These 29 frames last 0.483 s, just inside the 0.5 s shake. The flag gathers over all of
    // them, since a shaken scale may pass through its start value in a single frame.
    for (int i = 0; i < 29; ++i) {
        w.Step(kDt);
        moved |= !(o.transform().localScale() == Vector3(1, 2, 1));
    }
    EXPECT_TRUE(moved);
    StepFrames(w, 2);
    EXPECT_EQ(o.transform().localScale(), Vector3(1, 2, 1));
}

TEST(Tween, TweensStandStillAtTimeScaleZero) {
    World w;
    w.time().timeScale = 0;
    GameObject& o = w.CreateObject("O");
    w.tweens().LocalMoveX(o.transform(), 4, 0.5f);
    // Two seconds of frames, four times the tween's length, yet scaled time has not moved.
    StepFrames(w, 120);
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0);
}

TEST(Tween, ACallbackBoundToAComponentDiesWithIt) {
    struct Listener : ComponentOf<Listener> {};
    World w;
    GameObject& mover = w.CreateObject("Mover");
    GameObject& kept = w.CreateObject("Kept");
    GameObject& gone = w.CreateObject("Gone");
    Listener& keeper = kept.AddComponent<Listener>();
    Listener& leaver = gone.AddComponent<Listener>();
    int keptCalls = 0, goneCalls = 0;
    w.tweens().MoveX(mover.transform(), 1, 0.5f).OnComplete(keeper, [&] { ++keptCalls; });
    w.tweens().MoveY(mover.transform(), 1, 0.5f).OnComplete(leaver, [&] { ++goneCalls; });
    StepFrames(w, 5);
    // The owner goes after 5 frames, well before the tween's 30th and last.
    w.Destroy(gone);
    StepFrames(w, 60);
    EXPECT_EQ(keptCalls, 1);
    EXPECT_EQ(goneCalls, 0) << "the owner was destroyed before the tween ended";
    EXPECT_FLOAT_EQ(mover.transform().position().y, 1) << "the tween itself still ends";
}
