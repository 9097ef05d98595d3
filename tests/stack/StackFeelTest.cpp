// What a player hears, feels and sees of the stack: one sound for each cone that joins and for
// each cone that falls or is released, a haptic for a loss as for a gain, a fallen cone's
// stand-in tumbling away, and a look that tells stacked cones from free ones.

#include <gtest/gtest.h>

#include "host/collision/Collider.h"
#include "host/media/AudioService.h"
#include "host/media/MeshFilter.h"
#include "host/media/MeshRenderer.h"
#include "stack/FallTumble.h"
#include "stack/StackedLook.h"
#include "tests/stack/StackFixture.h"

namespace Vintrel::Testing {
namespace {

// Adds sound to the stack level. The clips, mesh and material are members because cones and
// renderers are given their addresses, so they have to last for the whole test body.
class StackSound : public StackFixture {
protected:
    // Uses the world's audio service if it has one and adds one only when it doesn't, so that the
    // test reads the same service the cones play through.
    StackSound() {
        audio = world.FindService<Host::AudioService>();
        if (!audio)
            audio = &world.AddService<Host::AudioService>();
        pop.SetAssetPath("sounds/pop.wav");
        loss.SetAssetPath("sounds/loss.wav");
    }
    void Sounds(Collectible& c) {
        c.stackSoundEffect = &pop;
        c.lossSoundEffect = &loss;
    }
    // Reduces the plays to their clip paths, so one comparison checks the number of sounds and
    // which clip each one used.
    std::vector<std::string> Drained() {
        std::vector<std::string> out;
        for (const Host::AudioPlay& p : audio->Drain())
            out.push_back(p.clipPath);
        return out;
    }

    Host::AudioService* audio = nullptr;
    Host::AudioClip pop, loss;
    Host::Mesh mesh;
    Host::Material material;
};

TEST_F(StackSound, EveryJoiningConeSoundsOnceWhereItJoins) {
    BuildStackLevel();
    // The first cone has clips too, yet it adds no play below: it is in the stack from the start
    // and never joins.
    Sounds(*first);
    Collectible& a = FreeCone("A", {0, 0.5f, 3});
    // Only 0.2 ahead of A, with boxes 0.8 deep, so the two overlap and are met almost together;
    // each must still get its own sound.
    Collectible& b = FreeCone("B", {0, 0.5f, 3.2f});
    Sounds(a);
    Sounds(b);
    gameplay->StartGame();
    Frame(60);
    ASSERT_EQ(stack->CountCollectibles(), 3);
    const std::vector<Host::AudioPlay> plays = audio->Drain();
    ASSERT_EQ(plays.size(), 2u);
    for (const Host::AudioPlay& p : plays)
        EXPECT_EQ(p.clip.get(), &pop);
    EXPECT_NE(plays[0].position.z, plays[1].position.z) << "each at its own cone";
}

TEST_F(StackSound, AFallSoundsForTheFallenConeAndEachReleasedOneWithOneHaptic) {
    BuildStackLevel();
    auto cones = StackCones(4);
    // The clips are given after stacking, so the joins made no sound and the list below holds
    // losses alone.
    for (Collectible* c : cones)
        Sounds(*c);
    haptics->ClearPlayed();
    Collectible* second = cones[0];
    // The floor is 10 wide and centred on x 0, so its edge is at 5 and x 8 has no ground under it.
    second->transform().SetPosition({8, 0.5f, second->transform().position().z});
    Frame();
    // Four sounds: one for the fallen cone and one for each of the three released behind it. The
    // haptic is played once for the whole loss, not per cone.
    EXPECT_EQ(Drained(), std::vector<std::string>(4, "sounds/loss.wav"));
    ASSERT_EQ(haptics->played().size(), 1u);
    EXPECT_FLOAT_EQ(haptics->played()[0].duration, vibrations->actionDuration);
}

TEST_F(StackSound, AReleaseByAnObstacleSoundsPerConeAndANoOpReleaseIsSilent) {
    BuildStackLevel();
    auto cones = StackCones(3);
    for (Collectible* c : cones)
        Sounds(*c);
    Sounds(*first);
    haptics->ClearPlayed();
    cones[2]->UnstackNextCollectibles(false, false, 1);  // the last: nothing after it
    EXPECT_TRUE(Drained().empty());
    EXPECT_TRUE(haptics->played().empty());
    first->UnstackNextCollectibles(true, false, 1);
    // Three sounds for the three cones after the first. The first has clips as well but stays
    // stacked, so it is silent.
    EXPECT_EQ(Drained(), std::vector<std::string>(3, "sounds/loss.wav"));
    EXPECT_EQ(haptics->played().size(), 1u);
}

TEST_F(StackSound, ConesWithoutClipsStaySilent) {
    BuildStackLevel();
    auto cones = StackCones(2);
    // Off the floor, so this cone falls and the one after it is released; neither has a clip to
    // play.
    cones[0]->transform().SetPosition({8, 0.5f, 50});
    Frame();
    EXPECT_TRUE(audio->pending().empty());
}

TEST_F(StackSound, AFallenConeLeavesAStandInThatTumblesDownAndGoes) {
    BuildStackLevel();
    auto cones = StackCones(1);
    Collectible& cone = *cones[0];
    GameObject& look = world.CreateObject("Waffle", &cone.transform());
    look.AddComponent<Host::MeshFilter>().sharedMesh = &mesh;
    look.AddComponent<Host::MeshRenderer>().sharedMaterial = &material;
    GameObject& hidden = world.CreateObject("Golden", &cone.transform());
    hidden.SetActive(false);
    const Vector3 at{8, 0.5f, cone.transform().position().z};
    cone.transform().SetPosition(at);
    // Turns false once the cone is destroyed. The plain reference must not be used after the next
    // frame, so the position was copied out above.
    Host::Ref<Collectible> fallen(&cone);
    Frame();
    EXPECT_FALSE(fallen) << "the cone itself goes as before";
    GameObject* standIn = nullptr;
    for (Host::MeshRenderer* r : world.FindObjectsOfType<Host::MeshRenderer>()) {
        if (Host::Transform* parent = r->transform().parent())
            standIn = &parent->gameObject();
    }
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->name(), "Cone0 (falling)");
    EXPECT_EQ(standIn->GetComponent<Host::Collider>(), nullptr);
    ASSERT_EQ(standIn->transform().children().size(), 1u) << "only what was shown";
    const GameObject& copy = standIn->transform().children()[0]->gameObject();
    EXPECT_EQ(copy.GetComponent<Host::MeshRenderer>()->drawnMaterial(), &material);
    Host::Ref<Host::GameObject> standInRef(standIn);
    Frame(20);
    const Vector3 mid = standIn->transform().position();
    EXPECT_LT(mid.y, at.y);
    // It fell at x 8, on the positive side, so rolling outwards means a growing x.
    EXPECT_GT(mid.x, at.x) << "rolls off on its own side";
    EXPECT_GT(Quaternion::Angle(standIn->transform().rotation(), Quaternion::Identity()), 20.0f);
    // A full tumble time on top of the 20 frames already run, so its end has surely passed.
    Frame(static_cast<int>(Gameplay::Pilewind::kTumbleSeconds * 60));
    EXPECT_FALSE(standInRef);
}

// The ring shows on the first cone from the start, on a free cone from the frame it joins, and
// goes again when the cone is released; the free look does the opposite.
TEST_F(StackSound, StackedConesShowTheirStackedLookAndFreeConesTheirFreeOne) {
    BuildStackLevel();
    // Gives a cone one object for each look. Both start switched on, so a look found off after a
    // frame was switched off by the component.
    auto look = [&](Collectible& cone) -> std::pair<GameObject*, GameObject*> {
        GameObject& ring = world.CreateObject("Ring", &cone.transform());
        GameObject& plain = world.CreateObject("Plain", &cone.transform());
        auto& l = cone.gameObject().AddComponent<Gameplay::Pilewind::StackedLook>();
        l.collectible = &cone;
        l.stackedObjects = {&ring};
        l.freeObjects = {&plain};
        return {&ring, &plain};
    };
    const auto [firstRing, firstPlain] = look(*first);
    Collectible& free = FreeCone("Free", {0, 0.5f, 4});
    const auto [ring, plain] = look(free);
    Frame();
    EXPECT_TRUE(firstRing->activeSelf());
    EXPECT_FALSE(firstPlain->activeSelf());
    EXPECT_FALSE(ring->activeSelf()) << "a free cone shows no ring";
    EXPECT_TRUE(plain->activeSelf());

    gameplay->StartGame();
    // Stops at the frame in which the cone joins. Comparing on every frame catches a ring that
    // appears a frame early or late, and the limit of 60 ends the loop if the cone never joins,
    // which the assertion after it reports.
    for (int i = 0; i < 60 && !stack->IsCollectibleStacked(free); ++i) {
        Frame();
        EXPECT_EQ(ring->activeSelf(), stack->IsCollectibleStacked(free)) << "at frame " << i;
    }
    ASSERT_TRUE(stack->IsCollectibleStacked(free));
    EXPECT_TRUE(ring->activeSelf());
    EXPECT_FALSE(plain->activeSelf());

    stack->UnstackCollectible(free, false, true, 0);
    Frame();
    EXPECT_FALSE(ring->activeSelf()) << "a released cone drops its ring";
    EXPECT_TRUE(plain->activeSelf());
}

}  // namespace
}  // namespace Vintrel::Testing
