/*
 * Drives a ragdoll controller and its trigger inside a small simulated world. A helper builds a
 * character while its object is inactive, then wakes it, so the controller gathers its limbs from
 * a finished hierarchy. The tests switch between the animated state, with kinematic bodies and
 * trigger boxes, and the limp one, with free bodies and solid boxes, and read the result straight
 * from the controller's public lists. Some checks read velocities before physics can change them;
 * others first run frames to let bodies move or settle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gadgets/RagdollController.h"
#include "gadgets/RagdollTrigger.h"
#include "host/World.h"
#include "host/collision/Collider.h"
#include "host/collision/PhysicsService.h"
#include "host/collision/Rigidbody.h"
#include "host/media/Animator.h"

using namespace Vintrel;
using namespace Vintrel::Host;
using Vintrel::Gameplay::RagdollController;

namespace {

// A character standing on a strip of track: its object carries the controller, an animator
// and the capsule it has while animated; under "Hips" (the ragdoll root) hang limbs, each a
// body and a box, the first `withCollider` of them with their box.
struct Character {
    Character(int limbs, int withCollider) {
        GameObject& track = world.CreateObject("Track");
        // Half of the box's height of 1 lies above its centre at -0.5, so the track's upper face
        // is at y = 0, the level that the resting heights are measured from.
        track.transform().SetPosition({0, -0.5f, 0});
        track.AddComponent<BoxCollider>().size = {8, 1, 40};
        track.GetComponent<BoxCollider>()->RefreshShape();

        GameObject& teen = world.CreateObject("Teen");
        teen.SetActive(false);  // wakes once built
        teen.transform().SetPosition({0, 1, 0});
        animator = &teen.AddComponent<Animator>();
        capsule = &teen.AddComponent<CapsuleCollider>();
        GameObject& hips = world.CreateObject("Hips");
        hips.transform().SetParent(&teen.transform(), false);
        Transform* parent = &hips.transform();
        for (int i = 0; i < limbs; ++i) {
            GameObject& limb = world.CreateObject("Limb " + std::to_string(i));
            // Each limb is parented to the previous one, not to the hips, so the 0.6 offsets add
            // up: three limbs stand 0.6, 1.2 and 1.8 above the hips.
            limb.transform().SetParent(parent, false);
            limb.transform().SetLocalPosition({0, 0.6f, 0});
            if (i < withCollider)
                limb.AddComponent<BoxCollider>().size = {0.4f, 0.4f, 0.4f};
            // Every limb gets a body, even one left without a box, which is how a test obtains
            // lists of unequal length.
            limb.AddComponent<Rigidbody>();
            parent = &limb.transform();
        }
        controller = &teen.AddComponent<RagdollController>();
        controller->animator = animator;
        controller->rootCollider = capsule;
        controller->ragdollRoot = hips.transform();
        // Must stay last: the tests read the limb lists right after construction, without running
        // a frame, so the root and all limbs have to be in place before the object wakes.
        teen.SetActive(true);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            world.Step(1.0f / 60);
    }
    World world;
    // These point at components owned by objects in `world`, so they are usable only while this
    // Character and its objects live.
    Animator* animator = nullptr;
    CapsuleCollider* capsule = nullptr;
    RagdollController* controller = nullptr;
};

}  // namespace

TEST(RagdollController, WakesAnimatedWithKinematicTriggerLimbsThatFollowTheCharacter) {
    Character c(3, 3);
    RagdollController& r = *c.controller;
    ASSERT_EQ(r.limbRigidbodies.size(), 3u);
    ASSERT_EQ(r.limbColliders.size(), 3u);
    EXPECT_FALSE(r.IsRagdoll());
    EXPECT_TRUE(c.animator->enabled());
    EXPECT_TRUE(c.capsule->enabled());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(r.limbRigidbodies[i]->isKinematic);
        EXPECT_TRUE(r.limbColliders[i]->IsTrigger());
        // Both lists must use the same order, since index i stands for one limb in each of them.
        EXPECT_EQ(&r.limbColliders[i]->gameObject(), &r.limbRigidbodies[i]->gameObject());
    }
    c.controller->transform().SetPosition({1, 1, 5});
    c.Run(1);
    // Kinematic, the limbs' colliders are where the animated character put them.
    const auto hit = PhysicsOf(c.world).Raycast({1, 2.8f, 0}, Vector3::Forward(), 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &r.limbRigidbodies[2]->gameObject());
    // The top limb is at y = 1 + 3 × 0.6 = 2.8 and z = 5. Its box is 0.4 deep, so a ray from z = 0
    // meets the near face at 5 - 0.2 = 4.8.
    EXPECT_NEAR(hit->distance, 4.8f, 1e-4f);
    EXPECT_EQ(r.GetRagdollRoot()->gameObject().name(), "Hips");
    // With an animator set, the body position comes from its bodyCenter and not from the object's
    // own place at {1, 1, 5}.
    c.animator->bodyCenter = {0, 3, 1};
    EXPECT_EQ(r.GetBodyPosition(), (Vector3{0, 3, 1}));
}

TEST(RagdollController, SwitchedOnEveryLimbStartsWithTheVelocityAndFallsOntoTheTrack) {
    Character c(3, 3);
    RagdollController& r = *c.controller;
    r.ToggleRagdoll(true, {0, 5, 0});
    EXPECT_TRUE(r.IsRagdoll());
    EXPECT_FALSE(c.animator->enabled());
    EXPECT_FALSE(c.capsule->enabled());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(r.limbRigidbodies[i]->isKinematic);
        // Compared exactly because no frame has run since the switch, so gravity has not yet
        // changed the velocity.
        EXPECT_EQ(r.limbRigidbodies[i]->velocity(), (Vector3{0, 5, 0}));
        EXPECT_FALSE(r.limbColliders[i]->IsTrigger());
    }
    // 300 frames of 1/60 s give the limbs five seconds to rise, fall and come to rest.
    c.Run(300);
    // Stacked boxes 0.4 high: the limbs settle on the track and on each other.
    float lowest = 100;
    for (const auto& body : r.limbRigidbodies) {
        const Vector3 p = body->transform().position();
        lowest = std::fmin(lowest, p.y);
        EXPECT_GT(p.y, 0.15f) << body->gameObject().name() << " stays above the track";
        EXPECT_LT(body->velocity().Magnitude(), 0.05f) << body->gameObject().name();
    }
    // A box 0.4 high resting on the track at y = 0 has its centre at 0.2; the tolerance leaves
    // room for slight contact overlap.
    EXPECT_NEAR(lowest, 0.2f, 0.03f);
    r.ToggleRagdoll(false, {});
    EXPECT_TRUE(c.animator->enabled());
    EXPECT_TRUE(c.capsule->enabled());
    EXPECT_TRUE(r.limbRigidbodies[1]->isKinematic);
    EXPECT_TRUE(r.limbColliders[1]->IsTrigger());
}

TEST(RagdollController, AColliderOnTheControllersOwnObjectKeepsItsTriggerFlag) {
    // The character itself as the ragdoll root: its one body pairs with its own trigger sphere.
    World world;
    GameObject& doll = world.CreateObject("Doll");
    doll.SetActive(false);
    auto& sphere = doll.AddComponent<SphereCollider>();
    // Set before the object wakes, so the flag is already there when the controller gathers its
    // colliders.
    sphere.isTrigger = true;
    doll.AddComponent<Rigidbody>();
    auto& r = doll.AddComponent<RagdollController>();
    r.ragdollRoot = doll.transform();
    doll.SetActive(true);
    EXPECT_TRUE(r.limbRigidbodies[0]->isKinematic);
    r.ToggleRagdoll(true, {0, 5, 0});
    // Only the body is switched here. A limb's box would have become solid, but a collider sharing
    // the controller's object is left as it was.
    EXPECT_TRUE(sphere.IsTrigger());
    EXPECT_FALSE(r.limbRigidbodies[0]->isKinematic);
    // Without an animator the object's own place stands for the body's centre.
    EXPECT_EQ(r.GetBodyPosition(), doll.transform().position());
}

TEST(RagdollController, FewerCollidersThanBodiesReadsNothingOutOfRangeAndIsReported) {
    Character c(3, 1);
    RagdollController& r = *c.controller;
    // The collider list is not padded to match the three bodies, so a loop over bodies may not
    // index it blindly.
    EXPECT_EQ(r.limbColliders.size(), 1u);
    r.ToggleRagdoll(true, {0, 1, 0});
    for (const auto& body : r.limbRigidbodies)
        EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(r.limbColliders[0]->IsTrigger());
    EXPECT_EQ(RagdollController::Check(r),
              std::vector<std::string>{
                  "ragdollRoot 'Teen/Hips' holds 3 limb rigid bodies and 1 colliders; each "
                  "limb needs one of each, paired in the same order"});
    // The temporary Character lives until the end of the full expression, so the controller is
    // still valid while Check reads it.
    EXPECT_TRUE(RagdollController::Check(*Character(2, 2).controller).empty());
}

// The trigger goes off for the runner only, and topples the character about its feet: each
// limb moves with the hit plus the topple for its height, and turns with the matching spin.
TEST(RagdollTrigger, TheRunnerTopplesTheCharacterAboutItsFeet) {
    Character c(3, 3);
    auto& trigger = c.controller->gameObject().AddComponent<Gameplay::RagdollTrigger>();
    trigger.ragdoll = c.controller;
    trigger.hitVelocity = {0, 1, 0};
    trigger.toppleVelocity = {1, 0, 2};
    c.capsule->SetTrigger(true);
    // Starts a walker at z = -3, short of the character at z = 0; x sets whether it stands in line
    // with the character or off to the side.
    auto walker = [&](const char* name, float x) -> GameObject& {
        GameObject& o = c.world.CreateObject(name);
        o.transform().SetPosition({x, 1, -3});
        o.AddComponent<BoxCollider>().isTrigger = true;
        return o;
    };
    GameObject& cone = walker("Cone", 0);
    GameObject& runner = walker("Runner", 3);
    for (int i = 0; i < 40; ++i) {
        // 40 steps of 0.1 take the cone from z = -3 to 0.9, right through the character, while the
        // runner waits at x = 3.
        cone.transform().SetPosition({0, 1, -3 + i * 0.1f});
        c.Run(1);
    }
    EXPECT_FALSE(c.controller->IsRagdoll()) << "set off by something not named Runner";
    runner.transform().SetPosition({0, 1, -3});
    // Stops on the frame the ragdoll switches on, so the velocities below are read before later
    // frames alter them.
    for (int i = 0; i < 40 && !c.controller->IsRagdoll(); ++i) {
        runner.transform().SetPosition({0, 1, -3 + i * 0.1f});
        c.Run(1);
    }
    ASSERT_TRUE(c.controller->IsRagdoll());
    for (int i = 0; i < 3; ++i) {
        const Rigidbody& limb = *c.controller->limbRigidbodies[static_cast<std::size_t>(i)];
        // Height above the feet, which are at the character's origin. The third limb, at 1.8,
        // should move at {0, 1, 0} + 1.8 × {1, 0, 2} = {1.8, 1, 3.6}.
        const float height = 0.6f * static_cast<float>(i + 1);
        const Vector3 v = limb.velocity();
        EXPECT_NEAR(v.x, height, 1e-4f) << limb.gameObject().name();
        EXPECT_NEAR(v.y, 1, 1e-4f) << limb.gameObject().name();
        EXPECT_NEAR(v.z, 2 * height, 1e-4f) << limb.gameObject().name();
        // The spin is up × topple: {0, 1, 0} × {1, 0, 2} = {2, 0, -1}. It is the same for every
        // limb, as in a rigid turn about the feet.
        EXPECT_EQ(limb.angularVelocity(), (Vector3{2, 0, -1})) << limb.gameObject().name();
    }
}
