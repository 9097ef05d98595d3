/*
 * Checks how cones join the stack, follow one another, fall and are released, and what that does
 * to the price, popups and haptics. Each test calls BuildStackLevel first, because the fixture's
 * pointers are null until then. It then calls the stack or a cone directly, or moves objects and
 * runs frames so that contact, following and the ground check act on them. StackCones registers
 * cones without changing the price, so costs are counted from the starting price of 1.
 */
#include "tests/stack/StackFixture.h"

using namespace Vintrel;
using Vintrel::Testing::StackFixture;

class Stack : public StackFixture {};

TEST_F(Stack, AJoiningConeTakesTheSlotOneSeparationAheadOfTheLastCone) {
    BuildStackLevel();
    auto cones = StackCones(1);
    // Moved off its usual slot to show that the new place is worked out from the last cone itself:
    // its x of 0.3 is kept and z goes from 6 to 6 + 2 = 8.
    cones[0]->transform().SetLocalPosition({0.3f, 0, 6});
    Collectible& next = FreeCone("Next", {3, 0.5f, 20});
    stack->StackCollectible(next);
    EXPECT_EQ(next.transform().localPosition(), Vector3(0.3f, 0, 8));
    EXPECT_EQ(next.transform().parent(), &stack->transform());
    // Joining turns the box from a trigger into a solid one; a release turns it back.
    EXPECT_FALSE(next.GetComponent<Host::BoxCollider>()->isTrigger);
    EXPECT_TRUE(next.CanCollide());
}

TEST_F(Stack, QueriesOnTheOrder) {
    BuildStackLevel();
    auto cones = StackCones(3);
    EXPECT_EQ(stack->CountCollectibles(), 4);
    EXPECT_TRUE(stack->IsFirstCollectible(*first));
    EXPECT_TRUE(stack->IsLastCollectible(*cones[2]));
    EXPECT_TRUE(stack->GetNextCollectibles(*cones[2]).empty());
    const auto after = stack->GetNextCollectibles(*first);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].get(), cones[0]);
    EXPECT_EQ(after[2].get(), cones[2]);
    // A free cone is not in the stack: nothing comes after it.
    Collectible& free = FreeCone("Free", {0, 0.5f, 90});
    EXPECT_TRUE(stack->GetNextCollectibles(free).empty());
    EXPECT_FALSE(stack->IsCollectibleStacked(free));
    // Walking the copy while unstacking is safe.
    for (const auto& c : after)
        stack->UnstackCollectible(*c, false, true, 0);
    EXPECT_EQ(stack->CountCollectibles(), 1);
    stack->UnstackCollectible(*cones[0], false, true, 0);  // twice: no change
    EXPECT_EQ(stack->CountCollectibles(), 1);
}

TEST_F(Stack, AStackedConeTouchingAFreeConeTakesItIn) {
    BuildStackLevel();
    first->priceIncrease = 3;  // the touching cone's value counts
    Collectible& free = FreeCone("Free", {0, 0.5f, 4});
    free.priceIncrease = 100;
    gameplay->StartGame();
    // At that speed 45 frames cover 4.5 units, enough to reach the cone placed at z 4.
    Frame(45);  // 6 units a second: the first cone at z 0.5 + ... reaches it
    ASSERT_TRUE(stack->IsCollectibleStacked(free));
    EXPECT_EQ(free.ConnectedCollectible().get(), first);
    // 1 + 3 = 4. The free cone's 100 is not counted when it is the one taken in.
    EXPECT_EQ(price->GetCurrentPrice(), 4);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"$3"}));
    ASSERT_FALSE(haptics->played().empty());
    EXPECT_FLOAT_EQ(haptics->played().back().duration, 0.07f);
    // Two free cones touching each other change nothing.
    FreeCone("A", {2, 0.5f, 80});
    FreeCone("B", {2, 0.5f, 80.3f});
    Frame();
    EXPECT_EQ(stack->CountCollectibles(), 2);
}

TEST_F(Stack, StackedConesEaseTheirXTowardsTheConeTheyFollow) {
    BuildStackLevel();
    auto cones = StackCones(2);
    steering->transform().SetPosition({2, 0, 0});
    Frame();
    const float x1 = cones[0]->transform().position().x;
    EXPECT_GT(x1, 0.5f);  // t = 20 / 60 of the way per frame
    EXPECT_LT(x1, 2.0f);
    // The first follower has gone about a third of the way, to x 0.67. The second eases towards
    // that cone and not towards the steering at 2, so it trails behind.
    EXPECT_LT(cones[1]->transform().position().x, x1);
    Frame(60);
    EXPECT_NEAR(cones[1]->transform().position().x, 2.0f, 1e-3f);
}

TEST_F(Stack, TheSecondOfFiveLosingTheGroundReleasesTheRestAndCostsFour) {
    BuildStackLevel();
    auto cones = StackCones(4);  // first + 4 = five
    // The price is still 1 after stacking, so 9 more make 10, well clear of the clamp at zero that
    // would hide part of the cost.
    price->AddPrice(9);
    ASSERT_EQ(price->GetCurrentPrice(), 10);
    Collectible* second = cones[0];
    Host::Ref<Collectible> secondRef(second);
    second->transform().SetPosition({8, 0.5f, second->transform().position().z});  // off the track
    // Read before the frame, because the cone is destroyed in it. The popups must match this spot
    // exactly, those of the released cones included, so the fall has to be handled before
    // following pulls x back from 8.
    const Vector3 fallAt = second->transform().position();
    Frame();
    EXPECT_EQ(price->GetCurrentPrice(), 6);
    EXPECT_EQ(Popups(), (std::vector<std::string>(4, "$-1")));
    for (PriceEffect* e : world.FindObjectsOfType<PriceEffect>()) {
        EXPECT_EQ(e->transform().position(), fallAt);
        EXPECT_EQ(e->priceText->color, Color(1, 0, 0, 1));
    }
    EXPECT_FALSE(secondRef);  // destroyed at the end of the frame
    EXPECT_EQ(stack->CountCollectibles(), 1);
    // Starts at 1 because cones[0] is the destroyed cone and its pointer no longer leads anywhere.
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(cones[i]->IsStackable());
        EXPECT_FALSE(cones[i]->CanCollide());
        EXPECT_EQ(cones[i]->transform().parent(), nullptr);
        EXPECT_TRUE(cones[i]->GetComponent<Host::BoxCollider>()->isTrigger);
    }
    // Released cones can be collected again.
    stack->StackCollectible(*cones[1]);
    EXPECT_EQ(stack->CountCollectibles(), 2);
}

TEST_F(Stack, OnlyTheLastConeFallingCostsItsValueAlone) {
    BuildStackLevel();
    auto cones = StackCones(2);
    cones[1]->priceIncrease = 5;
    cones[1]->transform().SetPosition({-9, 0.5f, 60});
    Frame();
    EXPECT_EQ(price->GetCurrentPrice(), 0);  // 1 - 5, clamped
    // The popup shows the full 5 although only 1 was left to take.
    EXPECT_EQ(Popups(), (std::vector<std::string>{"$-5"}));
    EXPECT_EQ(stack->CountCollectibles(), 2);
}

TEST_F(Stack, AConesOwnColliderIsNoGroundUnderIt) {
    BuildStackLevel();
    auto cones = StackCones(2);
    // The last cone's box hangs below its pivot, where its ground ray passes; past the
    // track's edge only that box is under it.
    cones[1]->GetComponent<Host::BoxCollider>()->center = {0, -1.5f, 0};
    // The collider takes up the changed centre only when its shape is refreshed.
    cones[1]->GetComponent<Host::BoxCollider>()->RefreshShape();
    Frame();
    EXPECT_EQ(stack->CountCollectibles(), 3);
    // The box is 1 high and centred 1.5 below the pivot, so from y 0.5 it spans -0.5 to -1.5. If
    // the ray counted it as ground, the cone would stay stacked here.
    cones[1]->transform().SetPosition({-9, 0.5f, 60});
    Frame();
    EXPECT_EQ(stack->CountCollectibles(), 2);
}

// The cone keeps its collider's id for the ray; switched off and on again, the collider
// comes back under another id, which the ray must leave out as it did the first.
TEST_F(Stack, AConesOwnColliderIsNoGroundUnderItAfterItWasSwitchedOffAndOnAgain) {
    BuildStackLevel();
    auto cones = StackCones(2);
    auto* box = cones[1]->GetComponent<Host::BoxCollider>();
    box->center = {0, -1.5f, 0};
    box->RefreshShape();
    Frame();
    const Host::Physics::ColliderId before = box->physicsId();
    box->SetEnabled(false);
    // No frame runs between off and on, so the cone gets no frame without a collider that could
    // tell it to look up the id again. The second round below does include such a frame.
    box->SetEnabled(true);
    // Without a new id the rest of the test would prove nothing, so it stops here.
    ASSERT_NE(box->physicsId(), before);
    Frame();
    // Off for a frame, then on again.
    box->SetEnabled(false);
    Frame();
    box->SetEnabled(true);
    Frame();
    EXPECT_EQ(stack->CountCollectibles(), 3);
    cones[1]->transform().SetPosition({-9, 0.5f, 60});
    Frame();
    EXPECT_EQ(stack->CountCollectibles(), 2);
}

TEST_F(Stack, AFreeConeLosingTheGroundReleasesNoStackedCone) {
    BuildStackLevel();
    StackCones(3);
    // Beyond the floor's edge at x 5, so this free cone has no ground, while the first cone and
    // the three stacked ones keep theirs.
    FreeCone("Stray", {9, 0.5f, 30});
    Frame();
    EXPECT_EQ(stack->CountCollectibles(), 4);
}

TEST_F(Stack, TheFirstConeFallingLeavesAnEmptyStackThatNothingCrashesOn) {
    BuildStackLevel();
    // The first cone is a child of the steering object, so moving that carries the cone off the
    // track.
    steering->transform().SetPosition({9, 0, 0});
    Frame();
    EXPECT_EQ(stack->CountCollectibles(), 0);
    EXPECT_FALSE(stack->GetFirstCollectible());
    EXPECT_FALSE(stack->GetLastCollectible());
    Collectible& c = FreeCone("Late", {0, 0.5f, 10});
    EXPECT_FALSE(stack->IsFirstCollectible(c));
    EXPECT_FALSE(stack->IsLastCollectible(c));
    stack->StackCollectible(c);
    // With no last cone to line up behind, a joining cone takes the stack's own origin.
    EXPECT_EQ(c.transform().localPosition(), Vector3(0, 0, 0));
    Frame(3);
}

TEST_F(Stack, AfterTheFinishNoConeFalls) {
    BuildStackLevel();
    auto cones = StackCones(2);
    gameplay->FinishLevel();
    // Off the track, where a cone would fall at once during play. Three frames pass and neither
    // the count nor the price changes.
    cones[1]->transform().SetPosition({9, 0.5f, 60});
    Frame(3);
    EXPECT_EQ(stack->CountCollectibles(), 3);
    EXPECT_EQ(price->GetCurrentPrice(), 1);
}

TEST_F(Stack, AConeRecollectedInTheAirStaysWhenTheConesAfterAHitConeAreReleased) {
    BuildStackLevel();
    auto cones = StackCones(3);
    // Releases the two cones after cones[0] and sends them hopping; cones[0] itself stays, which
    // leaves two in the stack.
    cones[0]->UnstackNextCollectibles(true, false, 1);
    EXPECT_EQ(stack->CountCollectibles(), 2);
    EXPECT_FALSE(cones[1]->CanFall());  // hopping
    stack->StackCollectible(*cones[1]);
    // Both cones[0] and cones[1] come after the first, but only cones[0] is released, because
    // cones[1] is still in the middle of its hop.
    first->UnstackNextCollectibles(true, false, 1);
    EXPECT_FALSE(stack->IsCollectibleStacked(*cones[0]));
    EXPECT_TRUE(stack->IsCollectibleStacked(*cones[1]));
    EXPECT_EQ(price->GetCurrentPrice(), 0);  // 1 - 2 - 1, clamped at each step
}

TEST_F(Stack, HopsStayInsideTheLaneAndNeverGoBackwards) {
    BuildStackLevel();
    std::vector<Collectible*> hoppers;
    for (int i = 0; i < 20; ++i) {
        // Starts 0.05 from the lane edge at x 4, so a hop to that side is cut short at the edge.
        // The cones stand 2 apart, more than the 1 unit a hop may go forwards.
        Collectible& c = FreeCone("Hopper" + std::to_string(i), {3.95f, 0.5f, 20.0f + 2 * i});
        c.JumpToRandomPosition();
        hoppers.push_back(&c);
    }
    // One frame more than the half second a hop takes, so the cones are checked where they land.
    Frame(31);
    int atEdge = 0;
    for (int i = 0; i < 20; ++i) {
        const Vector3 p = hoppers[i]->transform().position();
        EXPECT_LE(p.x, 4.0f);
        EXPECT_GE(p.x, 2.95f);
        EXPECT_GE(p.z, 20.0f + 2 * i);
        EXPECT_LE(p.z, 21.0f + 2 * i);
        // An exact comparison works because a hop that is cut short ends on the edge value itself.
        atEdge += p.x == 4.0f;
    }
    EXPECT_GT(atEdge, 0);  // most hops go a full unit sideways: some meet the edge
}

TEST_F(Stack, AHopLandsOnItsTargetAndAllowsFallingAgain) {
    BuildStackLevel();
    Collectible& c = FreeCone("Hopper", {0, 0.5f, 20});
    c.JumpToPosition({1, 0.5f, 21});
    Frame(15);
    // About halfway through, the cone is more than half a unit above both its start and its
    // target, and it may not fall while in the air.
    EXPECT_GT(c.transform().position().y, 1.0f);
    EXPECT_FALSE(c.CanFall());
    Frame(16);
    EXPECT_EQ(c.transform().position(), Vector3(1, 0.5f, 21));
    EXPECT_TRUE(c.CanFall());
}

TEST_F(Stack, ReleasingWithoutDestroyLeavesAFreeConeAndADelayKeepsTheObject) {
    BuildStackLevel();
    auto cones = StackCones(2);
    const Vector3 at = cones[0]->transform().position();
    stack->UnstackCollectible(*cones[0], false, true, 0);
    // The release takes the cone out from under the stack object, yet its place in the world must
    // not shift.
    EXPECT_EQ(cones[0]->transform().position(), at);
    EXPECT_TRUE(cones[0]->IsStackable());
    Host::Ref<Collectible> sold(cones[1]);
    stack->UnstackCollectible(*cones[1], true, false, 2);
    // The cone leaves the stack at once; only the destruction of its object waits for the delay.
    EXPECT_FALSE(stack->IsCollectibleStacked(*cones[1]));
    gameplay->FinishLevel();  // so the sold cone's missing ground does not matter
    // The delay of 2 seconds is 120 frames: at 110 the object is still there, and 15 more make
    // 125, past the end.
    Frame(110);
    EXPECT_TRUE(sold);
    Frame(15);
    EXPECT_FALSE(sold);
}
