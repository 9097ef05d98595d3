// The gadgets scene as a player meets it: the runner carries its stack through laser gates
// whose beams stop at the cones passing through them, and runs into a bystander who falls
// limp onto the track.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/GameSession.h"
#include "gadgets/Laser.h"
#include "gadgets/RagdollController.h"
#include "host/World.h"
#include "host/input/ScriptedInput.h"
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
