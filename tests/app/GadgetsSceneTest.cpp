// The gadgets scene as a player meets it: the runner carries its stack through laser gates
// whose beams stop at the cones passing through them, and runs into a bystander who falls
// limp onto the track.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "app/GameSession.h"
#include "app/TouchScript.h"
#include "gadgets/Laser.h"
#include "gadgets/RagdollController.h"
#include "gadgets/SwipeThrower.h"
#include "host/World.h"
#include "host/input/InputService.h"
#include "host/input/ScriptedInput.h"
#include "host/media/Camera.h"
#include "run/GameplayManager.h"
#include "tests/support/RunVintrel.h"

using namespace Vintrel;
using Vintrel::Testing::TempDir;

namespace {
constexpr float kDt = 1.0f / 60;
}  // namespace

TEST(GadgetsScene, BeamsShortenAsTheStackPassesAndTheBystanderFallsOntoTheTrack) {
    TempDir data("gadgets-scene");
    Host::ScriptedInput input;
    App::GameSession session({VINTREL_SOURCE_DIR "/content", data.path().string(), 1, false},
                             &input);
    std::string error;
    ASSERT_TRUE(session.OpenScene(VINTREL_SOURCE_DIR "/content/scenes/gadgets.json", error))
        << error;
    session.Step(kDt);
    Host::World& world = session.world();
    const auto lasers = world.FindObjectsOfType<Gameplay::Laser>();
    ASSERT_EQ(lasers.size(), 6u);
    auto* bystander = world.FindObjectOfType<Gameplay::RagdollController>();
    ASSERT_TRUE(bystander);
    ASSERT_EQ(bystander->limbRigidbodies.size(), 5u);

    input.Push({{0, Host::RawFinger::State::Down, {540, 960}}});
    input.Push({{0, Host::RawFinger::State::Up, {540, 960}}});
    float full = 0, shortest = 100;
    bool ragdolled = false;
    for (int frame = 0; frame < 15 * 60; ++frame) {
        session.Step(kDt);
        for (const auto* laser : lasers) {
            const auto& line = *laser->lineRenderer;
            const float length = (line.GetPosition(1) - line.GetPosition(0)).Magnitude();
            full = std::fmax(full, length);
            shortest = std::fmin(shortest, length);
        }
        ragdolled = ragdolled || bystander->IsRagdoll();
    }
    // From the left post to the right one's face the beams span 7.5 units; a cone or the runner
    // in the way stops them at its side, about half the track across.
    EXPECT_NEAR(full, 7.5f, 0.01f);
    EXPECT_LT(shortest, 4.0f);
    ASSERT_TRUE(ragdolled) << "the runner never hit the bystander";
    for (const auto& limb : bystander->limbRigidbodies) {
        const Vector3 p = limb->transform().position();
        EXPECT_FALSE(limb->isKinematic);
        EXPECT_GT(p.y, 0.0f) << limb->gameObject().name() << " fell through the track";
        EXPECT_LT(std::fabs(p.x), 4.0f) << limb->gameObject().name() << " fell off the track";
        EXPECT_LT(p.y, 1.0f) << limb->gameObject().name() << " is not lying on the track";
        EXPECT_LT(limb->velocity().Magnitude(), 0.1f) << limb->gameObject().name();
    }
}

// The first level's bystander stands by the start line: a tap and a straight run knock it
// over, and its limbs come to rest on the track beside the lane while the run goes on to the
// finish.
TEST(GadgetsScene, TheFirstLevelsBystanderFallsLimpOntoTheTrackAndTheRunStillCompletes) {
    TempDir data("bystander-level");
    Host::ScriptedInput input;
    App::GameSession session({VINTREL_SOURCE_DIR "/content", data.path().string(), 1, false},
                             &input);
    std::string error;
    ASSERT_TRUE(session.OpenScene("1", error)) << error;
    session.Step(kDt);
    Host::World& world = session.world();
    auto* bystander = world.FindObjectOfType<Gameplay::RagdollController>();
    ASSERT_TRUE(bystander) << "level 1 has no bystander";
    ASSERT_FALSE(bystander->IsRagdoll());
    auto& gameplay = *world.FindObjectOfType<GameplayManager>();

    input.Push({{0, Host::RawFinger::State::Down, {540, 960}}});
    input.Push({{0, Host::RawFinger::State::Up, {540, 960}}});
    int knockedAt = -1;
    for (int frame = 0; frame < 60 * 60 && !gameplay.IsGameEnded(); ++frame) {
        session.Step(kDt);
        if (knockedAt < 0 && bystander->IsRagdoll())
            knockedAt = frame;
    }
    ASSERT_GE(knockedAt, 0) << "the runner never hit the bystander";
    EXPECT_LT(knockedAt, 60) << "knocked over later than the first second of the run";
    EXPECT_TRUE(gameplay.IsGameCompleted());
    for (const auto& limb : bystander->limbRigidbodies) {
        const Vector3 p = limb->transform().position();
        EXPECT_FALSE(limb->isKinematic);
        EXPECT_GT(p.y, 0.0f) << limb->gameObject().name() << " fell through the track";
        EXPECT_LT(p.y, 1.0f) << limb->gameObject().name() << " is not lying on the track";
        EXPECT_LT(std::fabs(p.x), 4.0f) << limb->gameObject().name() << " fell off the track";
        EXPECT_LT(p.z, 25.0f) << limb->gameObject().name() << " was carried along by the run";
        EXPECT_TRUE(limb->IsSleeping()) << limb->gameObject().name();
    }
}

namespace {

// The frame of the first event line that holds `text`, or -1.
int FrameOf(const std::string& events, const std::string& text) {
    const std::size_t at = events.find(text);
    if (at == std::string::npos)
        return -1;
    const std::size_t line = events.rfind("{\"frame\":", at);
    return std::stoi(events.substr(line + 9));
}

constexpr const char* kTapToStart = "0.5 tap 540 960\n";

// Where the Gadgets scene's ball is on the 1080 x 1920 screen `seconds` into a run started with
// kTapToStart, as the headless runner plays it: the camera follows the runner, so the place a
// swipe must start depends on the camera's settings.
Vector3 BallOnScreen(const TempDir& data, double seconds) {
    Host::ScriptedInput input;
    App::GameSession session(
        {VINTREL_SOURCE_DIR "/content", (data.path() / "look").string(), 5, false});
    std::string error;
    if (!session.OpenScene(VINTREL_SOURCE_DIR "/content/scenes/gadgets.json", error))
        throw std::runtime_error(error);
    session.Step(kDt);
    App::AppendTouchScript(input, kTapToStart, "tap", 60);
    session.input().SetSource(&input);
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i)
        session.Step(kDt);
    session.input().SetSource(nullptr);
    auto* ball = session.world().FindObjectOfType<Gameplay::SwipeThrower>();
    if (!ball)
        throw std::runtime_error("the Gadgets scene has no ball");
    return Host::Camera::Main(session.world())
        ->WorldToScreenPoint(ball->transform().position(), 1080, 1920);
}

}  // namespace

// Bodies in flight keep the headless run's promise: the ball is thrown with a swipe and is still
// in the air when the runner knocks the bystander over, and the same seed and touches give the
// same events, where each limb came to rest included, byte for byte.
TEST(GadgetsScene, ARunWithBodiesInFlightGivesTheSameEventsTwice) {
    TempDir data("gadgets-twice");
    const auto script = data.path() / "throw.touch";
    {
        // The tap starts the run; seven seconds on, the ball beside the track is in reach, and
        // a slow swipe up lobs it down the track.
        const Vector3 at = BallOnScreen(data, 7.2);
        std::ofstream out(script);
        out << kTapToStart << "7.2 drag " << at.x << " " << at.y << " " << at.x + 10 << " "
            << at.y + 100 << " 0.4\n";
    }
    auto run = [&](const char* name) {
        const auto dir = data.path() / name;
        return Testing::RunVintrel({"simulate", VINTREL_SOURCE_DIR "/content/scenes/gadgets.json",
                                    "--content", VINTREL_SOURCE_DIR "/content", "--data-dir",
                                    dir.string(), "--input", script.string(), "--events", "--seed",
                                    "5"});
    };
    const auto one = run("one");
    const auto two = run("two");
    ASSERT_EQ(one.exit, 0) << one.err;
    ASSERT_EQ(two.exit, 0) << two.err;
    EXPECT_EQ(one.out, two.out);
    const int thrown = FrameOf(one.out, "\"event\":\"throw\",\"object\":\"Ball\"");
    const int knocked = FrameOf(one.out, "\"event\":\"ragdoll\",\"object\":\"Bystander\"");
    const int ballRests = FrameOf(one.out, "\"event\":\"rest\",\"object\":\"Ball\"");
    ASSERT_GE(thrown, 0) << "the swipe missed the ball:\n" << one.out;
    ASSERT_GT(knocked, thrown) << one.out;
    EXPECT_TRUE(ballRests < 0 || ballRests > knocked) << "the ball landed before the fall";
    EXPECT_GE(FrameOf(one.out, "\"event\":\"rest\",\"object\":\"Bystander/Limbs/"), knocked);
}
