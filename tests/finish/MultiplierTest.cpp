#include <gmock/gmock.h>

#include <set>

#include "tests/finish/FinishFixture.h"
#include "tests/support/Expect.h"

using namespace Vintrel;
using Vintrel::Testing::FinishFixture;

namespace {

class Multipliers : public FinishFixture {
protected:
    // A stack of `cones` (the first cone included) whose front cone stands at z 2 × (cones − 1),
    // a run price of `runPrice` and a finish line just ahead of the front cone.
    void BuildFinish(int cones, std::int32_t runPrice) {
        BuildStackLevel();
        stacked = StackCones(cones - 1);
        price->AddPrice(runPrice - 1);
        finishZ = 2.0f * static_cast<float>(cones - 1) + 2;
        line = &AddFinishLine(finishZ);
        line->onCollided.Subscribe([this] { ++crossings; });
    }
    // Runs until the front cone has crossed the finish line.
    void RunToTheFinish() {
        gameplay->StartGame();
        for (int i = 0; i < 120 && crossings == 0; ++i)
            Frame();
        ASSERT_GT(crossings, 0);
    }
    // Runs until the point has taken a cone.
    void RunUntilTaken(const MultiplierPoint& point) {
        for (int i = 0; i < 600 && !point.IsActivated(); ++i)
            Frame();
        ASSERT_TRUE(point.IsActivated());
    }

    std::vector<Collectible*> stacked;
    FinishCollider* line = nullptr;
    float finishZ = 0;
    int crossings = 0;
};

struct BonusCase {
    int cones;
    std::int32_t price;
    float multiplier;
    std::int32_t bonus;
};

class MultiplierBonus : public Multipliers, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(MultiplierBonus, IsFixedAtTheFirstCrossingFromTheAverageConePrice) {
    const BonusCase c = GetParam();
    BuildFinish(c.cones, c.price);
    MultiplierPoint& point = AddPoint(finishZ + 40, c.multiplier, {5, 0, finishZ + 40});
    EXPECT_EQ(point.PriceAddition(), 0);
    RunToTheFinish();
    EXPECT_EQ(point.PriceAddition(), c.bonus);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultiplierBonus,
    ::testing::Values(BonusCase{10, 100, 1, 20}, BonusCase{10, 100, 2, 15},
                      BonusCase{10, 100, 4, 12},
                      BonusCase{4, 9, 3, 2},  // the average is 2, not 2.25; 2 / 3 + 2 truncated
                      BonusCase{3, 0, 1, 0}, BonusCase{2, 7, 10, 3},
                      // Outside the designer's range the value is taken as its nearest bound,
                      // never divided by zero.
                      BonusCase{2, 8, 0, 8}, BonusCase{2, 8, 40, 4},
                      // Twice the largest average does not fit: the bonus saturates.
                      BonusCase{1, 2147483647, 1, 2147483647}));

TEST_F(Multipliers, WithAnEmptyStackAtTheCrossingTheBonusIsNothing) {
    BuildStackLevel();
    stack->UnstackCollectible(*first, false, true, 0);
    price->AddPrice(40);
    AddFinishLine(20);
    MultiplierPoint& point = AddPoint(30, 1, {5, 0, 30});
    FreeCone("Stray", {0, 0.5f, 20});  // a cone outside the stack crossing the line
    Frame();
    EXPECT_TRUE(gameplay->IsLevelFinished());
    EXPECT_EQ(point.PriceAddition(), 0);
}

TEST_F(Multipliers, AllPointsFixTheirBonusFromTheSameMomentAndKeepItOnLaterCrossings) {
    BuildFinish(10, 100);
    MultiplierPoint& x1 = AddPoint(finishZ + 40, 1, {5, 0, finishZ + 40});
    MultiplierPoint& x2 = AddPoint(finishZ + 50, 2, {-5, 0, finishZ + 50});
    RunToTheFinish();
    EXPECT_EQ(crossings, 1);
    EXPECT_TRUE(gameplay->IsLevelFinished());
    EXPECT_FALSE(player->CanControl());
    EXPECT_TRUE(stacked.back()->GetComponent<Host::BoxCollider>()->IsTrigger());
    price->AddPrice(900);
    Frame(30);  // more cones cross, the price has changed: the bonuses stay
    EXPECT_GT(crossings, 1);
    EXPECT_EQ(x1.PriceAddition(), 20);
    EXPECT_EQ(x2.PriceAddition(), 15);
    EXPECT_EQ(line->onCollided.SubscriberCount(), 1u);  // only this test's counter is left
}

TEST_F(Multipliers, TheFinishLineCentresTheRunnerAndIgnoresWhatIsNotACone) {
    BuildFinish(3, 5);
    steering->transform().SetLocalPosition({2, 0, 0});
    GameObject& crate = world.CreateObject("Crate");
    crate.transform().SetPosition({0, 0.5f, finishZ});
    crate.AddComponent<Host::BoxCollider>();
    Frame();
    EXPECT_EQ(crossings, 0);
    EXPECT_FALSE(gameplay->IsLevelFinished());
    RunToTheFinish();
    Frame(100);  // each crossing cone starts the one-second glide to the centre anew
    EXPECT_NEAR(steering->transform().localPosition().x, 0, 1e-4f);
    // Steering no longer moves the runner; running forward goes on.
    const float z = runner->transform().position().z;
    Finger(500, 300);
    Finger(700, 300);
    Frame();
    EXPECT_NEAR(steering->transform().localPosition().x, 0, 1e-4f);
    EXPECT_GT(runner->transform().position().z, z);
}

TEST_F(Multipliers, APointTakesTheFirstConeThatReachesItAndPaysItsBonus) {
    BuildFinish(4, 9);
    Collectible* front = stacked.back();
    Collectible* second = stacked[stacked.size() - 2];
    // The kids stand on a stand 2 units up: the cone still lands on the ground.
    MultiplierPoint& point = AddPoint(finishZ + 6, 1, {5, 2, finishZ + 6});
    point.positionOffset = {-1, 7, 0.5f};
    RunToTheFinish();
    ASSERT_EQ(point.PriceAddition(), 4);
    haptics->ClearPlayed();
    RunUntilTaken(point);
    EXPECT_EQ(price->GetCurrentPrice(), 13);
    EXPECT_EQ(Popups().back(), "$4");
    EXPECT_EQ(haptics->played().size(), 1u);
    EXPECT_FALSE(stack->IsCollectibleStacked(*front));
    EXPECT_FALSE(front->IsStackable());
    EXPECT_EQ(front->transform().parent(), nullptr);
    EXPECT_THAT(KidsOf(point).currentStateName(), ::testing::AnyOf("Cheer", "Jump"));

    // The next cone passes on: it stays in the stack and pays nothing.
    const float secondZ = second->transform().position().z;
    Frame(60);
    ASSERT_GT(second->transform().position().z, secondZ + 6);
    EXPECT_TRUE(stack->IsCollectibleStacked(*second));
    EXPECT_EQ(price->GetCurrentPrice(), 13);

    // The taken cone has jumped to the spot plus the offset, on the ground, and stays there.
    Testing::ExpectNear(front->transform().position(), {4, 0, finishZ + 6.5f});
    EXPECT_TRUE(front->gameObject().isLive());
}

TEST_F(Multipliers, APointReachedBeforeTheFinishLinePaysNothing) {
    BuildFinish(3, 30);
    MultiplierPoint& early = AddPoint(finishZ - 1, 1, {5, 0, finishZ - 1});
    gameplay->StartGame();
    RunUntilTaken(early);
    EXPECT_EQ(early.PriceAddition(), 0);
    EXPECT_EQ(price->GetCurrentPrice(), 30);
    EXPECT_EQ(Popups().back(), "$0");
    RunToTheFinish();
    Frame(60);
    EXPECT_EQ(price->GetCurrentPrice(), 30);  // a bonus fixed later is never paid
}

TEST_F(Multipliers, TheLabelIsLeftAsTheLevelSetIt) {
    EXPECT_EQ(MultiplierPoint::LabelFor(3), "x3");
    EXPECT_EQ(MultiplierPoint::LabelFor(1.5f), "x1.5");
    EXPECT_EQ(MultiplierPoint::LabelFor(1.1f), "x1.1");
    EXPECT_EQ(MultiplierPoint::NameFor(2), "MultiplierPoint (2)");
    EXPECT_EQ(MultiplierPoint::NameFor(2.25f), "MultiplierPoint (2.25)");
    BuildFinish(2, 4);
    MultiplierPoint& point = AddPoint(finishZ + 4, 2, {5, 0, finishZ + 4}, "x9");
    RunToTheFinish();
    RunUntilTaken(point);
    EXPECT_EQ(point.multiplierText->text, "x9");
}

TEST_F(Multipliers, APointDestroyedBeforeTheCrossingIsNotCalled) {
    BuildFinish(3, 10);
    MultiplierPoint& doomed = AddPoint(finishZ + 10, 1, {5, 0, finishZ + 10});
    MultiplierPoint& kept = AddPoint(finishZ + 20, 1, {5, 0, finishZ + 20});
    world.Destroy(doomed.gameObject());
    Frame();
    RunToTheFinish();
    EXPECT_EQ(kept.PriceAddition(), 6);
}

TEST_F(Multipliers, KidsIdleAtWakeAndCheerWithAClipFromTheirList) {
    BuildStackLevel();
    AddFinishLine(50);
    MultiplierPoint& point = AddPoint(60, 1, {5, 0, 60});
    auto& kids = *point.position->gameObject().GetComponent<KidsAnimationController>();
    EXPECT_EQ(KidsOf(point).currentStateName(), "Idle");
    kids.happyAnimations = {"Wave", "Cheer", "Jump"};
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        kids.PlayHappyAnimation();
        seen.insert(KidsOf(point).currentStateName());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Wave", "Cheer", "Jump"}));
    // Without clips nothing plays and nothing breaks.
    const std::string before = KidsOf(point).currentStateName();
    kids.happyAnimations.clear();
    kids.PlayHappyAnimation();
    EXPECT_EQ(KidsOf(point).currentStateName(), before);
}

}  // namespace
