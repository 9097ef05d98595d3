// Obstacles break the stack, a teen grabs one cone, a coin only spins.

#include "host/World.h"
#include "host/media/Animator.h"
#include "tests/support/Expect.h"
#include "tests/track/TrackFixture.h"
#include "track/Coin.h"
#include "track/Obstacle.h"
#include "track/TeenObstacle.h"

using namespace Vintrel;
using Gameplay::TrackEvent;
using Testing::ExpectNear;

// Most tests call Touch, so price, stack and events can be checked before any frame runs. Frames
// are stepped only for what takes time: the hop, the push-back, destruction and the coin's spin.
class Obstacles : public Testing::TrackFixture {
protected:
    Obstacle& ObstacleAt(Vector3 at, bool pushback = true) {
        GameObject& o = TriggerAt("Barrier", at);
        auto& obstacle = o.AddComponent<Obstacle>();
        obstacle.shouldPushback = pushback;
        world.Activate(o);
        return obstacle;
    }
    // Builds the teen with an arm below it and a hand below the arm. The children are made asleep,
    // and the one Activate call at the end comes after animator and hand are set.
    TeenObstacle& TeenAt(Vector3 at) {
        GameObject& o = TriggerAt("Teen", at);
        auto& teen = o.AddComponent<TeenObstacle>();
        GameObject& arm = world.CreateDormantObject("Arm", world.activeScene(), &o.transform());
        teen.animator = &arm.AddComponent<Host::Animator>();
        GameObject& hand = world.CreateDormantObject("Hand", world.activeScene(), &arm.transform());
        hand.transform().SetLocalPosition({-0.6f, 1.2f, 0});
        teen.hand = &hand.transform();
        world.Activate(o);
        return teen;
    }
    static void Touch(Host::Component& element, Collectible& cone) {
        Host::Hooks::TriggerEnter(element, *cone.GetComponent<Host::BoxCollider>());
    }
    float RunnerZ() const { return runner->transform().position().z; }
    // A member and not a free function, because it needs the fixture's protected state.
    void TouchAndExpect(int stacked, int touching, int priceAfter, int countAfter);
};

TEST_F(Obstacles, TheThirdOfFiveHittingCostsThreeKnocksTwoLooseAndPushesBack) {
    BuildTrackLevel();
    auto& obstacle = ObstacleAt({0, 0.5f, 100});
    auto cones = StackCones(4);  // first + 4 = five
    price->AddPrice(9);
    // The cone that hits is destroyed, so its raw pointer must not be used after the next frame;
    // this reference tells when it is gone.
    Host::Ref<Collectible> third(cones[1]);
    Touch(obstacle, *cones[1]);
    // 10 - 3: one for the cone that hit and one for each of the two in front of it. The first cone
    // and Cone0 stay.
    EXPECT_EQ(price->GetCurrentPrice(), 7);
    EXPECT_EQ(stack->CountCollectibles(), 2);
    for (Collectible* loose : {cones[2], cones[3]}) {
        EXPECT_FALSE(stack->IsCollectibleStacked(*loose));
        EXPECT_TRUE(loose->IsStackable());
        EXPECT_FALSE(loose->CanFall()) << "hopping";
        EXPECT_EQ(loose->transform().parent(), nullptr);
    }
    EXPECT_TRUE(player->IsStopped());
    Frame();
    EXPECT_FALSE(third) << "destroyed at the end of the frame";
    // With the frame before, 60 frames or one second, by which time the push-back is over.
    Frame(59);
    EXPECT_NEAR(RunnerZ(), -0.5f, 1e-4f) << "pushed back by pushBackForce";
    EXPECT_EQ(Popups(), (std::vector<std::string>(3, "$-1")));
    const auto hits = EventsOf(TrackEvent::Kind::KnockOff);
    // One contact makes a single event, though it shows three popups. The two cones knocked loose
    // are counted in released, and the one destroyed is marked by lost.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].element, "Barrier");
    EXPECT_EQ(hits[0].cone, "Cone1");
    EXPECT_EQ(hits[0].released, 2);
    EXPECT_TRUE(hits[0].lost);
    // The loose cones landed and can be collected again.
    stack->StackCollectible(*cones[3]);
    EXPECT_EQ(stack->CountCollectibles(), 3);
}

// A stack of the first cone and `stacked` more, price 10, the cone at `touching` (0: the first)
// touching an obstacle that does not push back.
void Obstacles::TouchAndExpect(int stacked, int touching, int priceAfter, int countAfter) {
    BuildTrackLevel();
    auto& obstacle = ObstacleAt({0, 0.5f, 100}, false);
    auto cones = StackCones(stacked);
    price->AddPrice(9);
    // Added cones count from 1 here, so touching 3 means cones[2].
    Collectible* toucher = touching == 0 ? first : cones[static_cast<std::size_t>(touching - 1)];
    Touch(obstacle, *toucher);
    EXPECT_EQ(price->GetCurrentPrice(), priceAfter);
    EXPECT_EQ(stack->CountCollectibles(), countAfter);
    EXPECT_FALSE(player->IsStopped()) << "no push-back when it is off";
}

TEST_F(Obstacles, TheLastOfSeveralIsLostAlone) {
    // Four cones with the front one hitting: nothing stands beyond it, so the price goes from 10
    // to 9 and three remain.
    TouchAndExpect(3, 3, 9, 3);
}

TEST_F(Obstacles, TheFirstConeKnocksEveryOtherOffAndIsKept) {
    // The first cone is neither destroyed nor paid for. The three others cost 1 each, 10 - 3 = 7,
    // and the stack is down to one.
    TouchAndExpect(3, 0, 7, 1);
    EXPECT_TRUE(stack->IsFirstCollectible(*first));
}

TEST_F(Obstacles, ASingleConeStackIsOnlyPushedBack) {
    BuildTrackLevel();
    auto& obstacle = ObstacleAt({0, 0.5f, 100});
    Touch(obstacle, *first);
    EXPECT_EQ(price->GetCurrentPrice(), 1);
    EXPECT_TRUE(player->IsStopped());
    EXPECT_TRUE(events.empty()) << "nothing knocked off";
}

TEST_F(Obstacles, ConesThatCannotFallStayAndLooseConesAreIgnored) {
    BuildTrackLevel();
    auto& obstacle = ObstacleAt({0, 0.5f, 100});
    auto& teen = TeenAt({3, 0.5f, 100});
    auto cones = StackCones(3);
    // A cone that cannot fall is passed over without ending the search: the one beyond it,
    // cones[2], is still knocked off.
    cones[1]->SetCanFall(false);  // mid-hop
    Touch(obstacle, *cones[0]);
    EXPECT_TRUE(stack->IsCollectibleStacked(*cones[1]));
    EXPECT_FALSE(stack->IsCollectibleStacked(*cones[2]));
    EXPECT_EQ(price->GetCurrentPrice(), 0);

    const int before = stack->CountCollectibles();
    Collectible& loose = FreeCone("Loose", {0, 0.5f, 100});
    // The first hit stopped the player. Movement is switched on again, so that a stop caused by
    // the loose cone would show.
    player->ToggleMovement(true);
    Touch(obstacle, loose);
    Touch(teen, loose);
    EXPECT_FALSE(player->IsStopped());
    EXPECT_EQ(stack->CountCollectibles(), before);
    EXPECT_TRUE(loose.CanFall());
    // The teen's trigger must still be on, as a loose cone does not use up its one grab.
    EXPECT_TRUE(teen.gameObject().GetComponent<Host::BoxCollider>()->enabled());
}

TEST_F(Obstacles, ATeenGrabsExactlyOneConeIntoItsHand) {
    BuildTrackLevel();
    auto& teen = TeenAt({0, 0.5f, 100});
    auto cones = StackCones(3);
    price->AddPrice(9);
    Touch(teen, *cones[1]);
    // 10 - 2 = 8, which leaves the first cone and Cone0 in the stack.
    EXPECT_EQ(price->GetCurrentPrice(), 8) << "the grabbed cone and the one after it";
    EXPECT_EQ(stack->CountCollectibles(), 2);
    Collectible& held = *cones[1];
    EXPECT_EQ(held.transform().parent(), teen.hand.get());
    // The cone sits exactly at the hand, so it moves with the hand as the arm is animated.
    EXPECT_EQ(held.transform().localPosition(), Vector3::Zero());
    EXPECT_FALSE(held.CanFall());
    EXPECT_FALSE(held.IsStackable());
    EXPECT_TRUE(teen.animator->IsTriggerSet("pickup"));
    EXPECT_FALSE(teen.gameObject().GetComponent<Host::BoxCollider>()->enabled());
    Frame(40);
    EXPECT_EQ(held.transform().parent(), teen.hand.get()) << "kept, not destroyed";

    // Done: a later cone passing through changes nothing (its collider is off, and even a
    // contact delivered in the same frame finds the trigger used up).
    cones[0]->transform().SetPosition({0, 0.5f, 100});
    Frame();
    EXPECT_EQ(stack->CountCollectibles(), 2);
    const auto grabs = EventsOf(TrackEvent::Kind::Grab);
    ASSERT_EQ(grabs.size(), 1u);
    EXPECT_EQ(grabs[0].cone, "Cone1");
    // Only Cone2 counts as released. The grabbed cone is reported as lost, although its object
    // lives on in the hand.
    EXPECT_EQ(grabs[0].released, 1);
    EXPECT_TRUE(grabs[0].lost);
}

TEST_F(Obstacles, ATeenTouchedByTheFirstConeCarriesItOffFree) {
    BuildTrackLevel();
    auto& teen = TeenAt({0, 0.5f, 100});
    auto cones = StackCones(2);
    Touch(teen, *first);
    EXPECT_EQ(price->GetCurrentPrice(), 0) << "two knocked off, nothing for the first cone";
    EXPECT_EQ(first->transform().parent(), teen.hand.get());
    // The stack goes on treating the held cone as its first one, so the count is 1 and not 0.
    EXPECT_TRUE(stack->IsFirstCollectible(*first));
    EXPECT_EQ(stack->CountCollectibles(), 1);
}

TEST_F(Obstacles, ACoinSpinsAboutItsOwnUpAxis) {
    BuildTrackLevel();
    GameObject& o = world.CreateObject("Coin");
    o.transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));  // lying on its side
    auto& coin = o.AddComponent<Coin>();
    // 90 degrees a second over 60 frames is a quarter turn.
    coin.rotationSpeed = 90;
    // Both axes are taken before the spin. As the coin lies on its side, its up axis is not the
    // world's, so a spin about the world's Y would move it and fail the check.
    const Vector3 up = o.transform().up();
    const Vector3 face = o.transform().forward();
    Frame(60);
    ExpectNear(o.transform().up(), up, 1e-3f);
    ExpectNear(o.transform().forward(), Quaternion::AngleAxis(90, up) * face, 1e-3f);
}
