// The autopilot keeps what it looked up in the world between frames; its choice must be the one
// a first look at the world would make, frame after frame of a whole level.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "host/World.h"
#include "host/input/InputService.h"
#include "run/GameplayManager.h"
#include "stack/Collectible.h"
#include "stack/CollectiblesManager.h"
#include "tests/support/RunVintrel.h"

using namespace Vintrel;
using Vintrel::Testing::TempDir;

namespace {

using Gameplay::Pilewind::Collectible;
using Gameplay::Pilewind::CollectiblesManager;

// The free cone nearest ahead of the stack's front, if any.
Collectible* NearestFreeConeAhead(Host::World& world, CollectiblesManager& stack) {
    const auto last = stack.GetLastCollectible();
    if (!last)
        return nullptr;
    const float front = last->transform().position().z;
    Collectible* nearest = nullptr;
    for (Collectible* c : world.FindObjectsOfType<Collectible>()) {
        if (stack.IsCollectibleStacked(*c) || c->transform().position().z < front + 1)
            continue;
        if (!nearest || c->transform().position().z < nearest->transform().position().z)
            nearest = c;
    }
    return nearest;
}

// Runs a scene under the autopilot and asks, after every frame, what it would steer towards
// and what a new autopilot would; returns the frames in which it steered. `meddle` may change
// the world after a frame.
int SteerAndCompare(const std::string& scene, int frames,
                    const std::function<void(Host::World&, int)>& meddle) {
    TempDir data("autopilot-kept");
    App::GameSession session({VINTREL_SOURCE_DIR "/content", data.path().string(), 1, false});
    App::Autopilot kept(session.world());
    session.input().SetSource(&kept);
    std::string error;
    EXPECT_TRUE(session.OpenScene(scene, error)) << error;
    Host::World& world = session.world();
    int steered = 0;
    for (int frame = 0; frame < frames; ++frame) {
        session.Step(1.0f / 60);
        const auto* gameplay = world.FindObjectOfType<GameplayManager>();
        if (gameplay && gameplay->IsGameEnded())
            break;
        meddle(world, frame);
        const std::optional<float> now = kept.TargetNow();
        const std::optional<float> fresh = App::Autopilot(world).TargetNow();
        EXPECT_EQ(now, fresh) << scene << " frame " << frame;
        if (now != fresh)
            break;
        steered += now.has_value();
    }
    return steered;
}
}  // namespace

TEST(Autopilot, WhatItKeepsSteersAsAFirstLookAtTheWorldWould) {
    // Cones are taken into the stack, fall off, are knocked loose, sold and destroyed; machines
    // and gates are passed, popups and bursts come and go, a ragdoll moves its limbs: what it
    // keeps between frames must follow all of it.
    EXPECT_GT(SteerAndCompare(VINTREL_SOURCE_DIR "/content/scenes/track-elements.json", 90 * 60,
                              [](Host::World&, int) {}),
              1000);
    // And what a level does not do by itself: a cone appears ahead, the stack's list takes a
    // free cone in place of its last one, the track moves sideways.
    bool added = false, swapped = false, moved = false;
    const int steered = SteerAndCompare("1", 45 * 60, [&](Host::World& world, int frame) {
        auto* stack = world.FindObjectOfType<CollectiblesManager>();
        if (!stack || stack->CountCollectibles() < 2)
            return;
        const float front = stack->GetLastCollectible()->transform().position().z;
        Collectible* ahead = NearestFreeConeAhead(world, *stack);
        // Each change where the autopilot is steering for the cone ahead, so that it shows.
        if (!ahead || ahead->transform().position().z > front + 20)
            return;
        const Vector3 p = ahead->transform().position();
        const float aside = p.x > 0 ? p.x - 2 : p.x + 2;
        if (frame >= 120 && !added) {
            world.Instantiate(ahead->gameObject(), {aside, p.y, p.z - 0.5f},
                              Quaternion::Identity());
            added = true;
        } else if (frame >= 200 && !swapped) {
            // Moved out of its line too, so that taking it for a free cone would show.
            stack->collectibles.back() = Host::Ref<Collectible>(ahead);
            ahead->transform().SetPosition({aside, p.y, p.z});
            swapped = true;
        } else if (frame >= 280 && !moved) {
            // Far enough that the edge of the track holds the runner back from its target.
            const auto target = App::Autopilot(world).TargetNow();
            auto* track = world.activeScene().FindRoot("Track");
            if (track && target && std::abs(*target) > 1) {
                const Vector3 t = track->transform().position();
                track->transform().SetPosition({*target > 0 ? *target - 4 : *target + 4, t.y, t.z});
                moved = true;
            }
        }
    });
    EXPECT_TRUE(added && swapped && moved);
    EXPECT_GT(steered, 500);
}
