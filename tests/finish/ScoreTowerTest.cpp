/*
 * Runs a stack level up to the score tower or the trays and checks the timing, the stored high
 * score, the floor marking and the payments. BuildTower prepares level, stored score, run price
 * and tower in that order, and the Run helpers then step frames up to a limit, so a stalled run
 * fails instead of hanging. Marked, FloorOf and LooksHigh read the floors that the fixture
 * collected. The tray tests follow each cone out of the stack and look at where it comes to rest.
 */
#include "host/Preferences.h"
#include "tests/finish/FinishFixture.h"
#include "tests/support/Expect.h"

using namespace Vintrel;
using Vintrel::Testing::FinishFixture;

namespace {

// Reads the outcome from the floors themselves, badge and drawn material, besides asking the
// tower, so a tower that remembers one floor but marks another is noticed.
class ScoreTower : public FinishFixture {
protected:
    // A level whose tower stands 10 units ahead, with `stored` as the stored high score (none
    // when 0) and the run price at `runPrice`.
    void BuildTower(const std::vector<std::int32_t>& amounts, std::int32_t stored,
                    std::int32_t runPrice, float floorHeight = 1,
                    const std::vector<std::size_t>& switchedOff = {}) {
        BuildStackLevel();
        // With 0 the key isn't written at all, which is what the check for an absent key relies
        // on. The score must be in the store before AddTower, since the tower marks its floor as
        // it wakes.
        if (stored != 0)
            Store().SetInt("highscore", stored);
        // The price already stands at 1 after the level is built, so 40 is reached by adding 39,
        // and 0 by adding -1.
        price->AddPrice(runPrice - 1);
        AddTower(10, amounts, floorHeight, switchedOff);
    }
    Host::PreferenceStore& Store() { return Host::PreferencesOf(world); }
    int Stored() { return Store().GetInt("highscore", 0); }
    void RunToTheTower() {
        gameplay->StartGame();
        // The limit is 600 frames, ten seconds at 60 a second.
        for (int i = 0; i < 600 && !player->IsStopped(); ++i)
            Frame();
        ASSERT_TRUE(player->IsStopped());
    }
    void RunToTheEnd() {
        RunToTheTower();
        // Allows another 30 seconds for stop, climb and approval. The longest climb here takes
        // four seconds.
        for (int i = 0; i < 60 * 30 && !gameplay->IsGameEnded(); ++i)
            Frame();
        ASSERT_TRUE(gameplay->IsGameCompleted());
    }
    // The one floor that carries the badge, or null.
    ScoreTowerScore* Marked() {
        ScoreTowerScore* marked = nullptr;
        for (ScoreTowerScore* f : floors) {
            // Asks for the badge's own flag, not whether it is visible, so a badge on a
            // switched-off floor would be found as well.
            if (f->highScoreText->gameObject().activeSelf()) {
                EXPECT_EQ(marked, nullptr) << "two floors carry the badge";
                marked = f;
            }
        }
        return marked;
    }
    // Searches by the current score, so a floor given a new amount through Setup is found under
    // that amount. An amount without a floor yields null.
    ScoreTowerScore* FloorOf(std::int32_t amount) {
        for (ScoreTowerScore* f : floors) {
            if (f->GetScore() == amount)
                return f;
        }
        return nullptr;
    }
    bool LooksHigh(ScoreTowerScore& f) { return f.meshRenderer->drawnMaterial() == &gold; }
};

// Twelve units at 3 a second take four seconds; with one second before the climb and one after it,
// the run lasts six seconds, or 360 frames, from arrival.
TEST_F(ScoreTower, TheRunIsCompletedOneSecondAfterTheClimbOfFloorHeightOverClimbSpeed) {
    BuildTower({100}, 0, 40, 12);  // one floor, 12 units up; climbing 3 a second
    const Vector3 moneyAt = money->transform().position();
    RunToTheTower();
    EXPECT_EQ(money->transform().parent(), &runner->transform());
    // Attaching the money to the runner must keep its place in the world, otherwise it would jump
    // as the runner stops.
    Testing::ExpectNear(money->transform().position(), moneyAt);
    Frame();
    EXPECT_EQ(HandAnimator().currentStateName(), "Money");
    EXPECT_FALSE(handCamera->activeSelf());

    Frame(59);  // one second stopped with the money
    EXPECT_TRUE(handCamera->activeSelf());
    EXPECT_NEAR(runner->transform().position().y, 0, 0.05f);
    // Easing in and out is symmetric, so half of the time gives half of the height: 6 of 12. The
    // tolerance leaves room for being a frame off, when the movement is fast.
    Frame(120);  // halfway up, eased in and out
    EXPECT_NEAR(runner->transform().position().y, 6, 0.2f);
    Frame(121);  // four seconds of climbing
    EXPECT_NEAR(runner->transform().position().y, 12, 1e-4f);
    EXPECT_NEAR(money->transform().position().y, moneyAt.y + 12, 1e-3f);
    EXPECT_FALSE(gameplay->IsGameEnded());
    EXPECT_EQ(HandAnimator().currentStateName(), "Like");

    // This makes 358 frames since arrival, two short of the six seconds; the three frames after it
    // bring the count to 361.
    Frame(57);
    EXPECT_FALSE(gameplay->IsGameEnded());
    Frame(3);  // six seconds after the runner arrived
    EXPECT_TRUE(gameplay->IsGameCompleted());
    // The floor began at local z 1, so it has moved 1.5 units towards the side the runner came
    // from.
    EXPECT_NEAR(floors[0]->transform().localPosition().z, -0.5f, 1e-4f);
    EXPECT_EQ(prefs->GetSavedCurrency(), 40);
    EXPECT_EQ(Stored(), 40);
}

struct WakeCase {
    std::int32_t stored;
    std::int32_t marked;  // 0: no floor marked
};
class ScoreTowerAtWake : public ScoreTower, public ::testing::WithParamInterface<WakeCase> {};

// Floors 100, 200 and 300 in that order, 300 switched off.
TEST_P(ScoreTowerAtWake, MarksTheActiveFloorNearestTheStoredHighScore) {
    BuildTower({100, 200, 300}, GetParam().stored, 1, 1, {2});
    ScoreTowerScore* expected = GetParam().marked == 0 ? nullptr : FloorOf(GetParam().marked);
    EXPECT_EQ(tower->CurrentHighScore(), expected);
    EXPECT_EQ(Marked(), expected);
    for (ScoreTowerScore* f : floors)
        EXPECT_EQ(LooksHigh(*f), f == expected) << f->GetScore();
    // The remembered material is compared by colour, not by address, so it need not be the very
    // object the fixture assigned.
    if (expected) {
        EXPECT_EQ(expected->text->alignment, Host::TextAnchor::MiddleRight);
        EXPECT_EQ(expected->OriginalMaterial()->color, plain.color);
    }
}

// Distances decide: 150 lies 50 from both 100 and 200, while 151 lies 51 from 100 and 49 from 200.
// For 1000 the floor 300 would be nearer if it were on. A stored -40 still counts as a score,
// unlike an absent one.
INSTANTIATE_TEST_SUITE_P(Cases, ScoreTowerAtWake,
                         ::testing::Values(WakeCase{0, 0},
                                           WakeCase{150, 100},  // a tie: the earlier floor
                                           WakeCase{151, 200},
                                           WakeCase{1000, 200},  // 300 is switched off
                                           WakeCase{-40, 100}));

// A record has to be strictly higher, so 500 against 500 leaves both store and badge alone.
TEST_F(ScoreTower, NoRecordWhenThePriceOnlyEqualsTheStoredOne) {
    BuildTower({100, 500, 700}, 500, 500);
    RunToTheEnd();
    EXPECT_EQ(Stored(), 500);
    EXPECT_EQ(Marked(), FloorOf(500));
}

TEST_F(ScoreTower, StoredAndRunPriceZeroSetNoRecordAndMarkNoFloor) {
    BuildTower({100, 500}, 0, 0);
    RunToTheEnd();
    // Looks for the key and not its value, since reading an absent key with a default of 0 would
    // look the same as a stored 0.
    EXPECT_FALSE(Store().HasKey("highscore"));
    EXPECT_EQ(Marked(), nullptr);
    EXPECT_EQ(HandAnimator().currentStateName(), "Like");  // the approval comes all the same
}

// A price of 650 lies 50 from 700 and 150 from 500, so the badge goes up to the third floor
// although 700 itself wasn't reached.
TEST_F(ScoreTower, ARecordMovesTheBadgeAndGivesTheOldFloorItsLookBack) {
    BuildTower({300, 500, 700}, 500, 650);
    ScoreTowerScore& old = *FloorOf(500);
    ASSERT_EQ(Marked(), &old);
    RunToTheEnd();
    EXPECT_EQ(Stored(), 650);
    EXPECT_EQ(Marked(), FloorOf(700));
    EXPECT_TRUE(LooksHigh(*FloorOf(700)));
    EXPECT_FALSE(LooksHigh(old));
    EXPECT_EQ(old.meshRenderer->drawnMaterial(), old.OriginalMaterial());
    EXPECT_EQ(old.text->alignment, Host::TextAnchor::MiddleRight);  // the alignment stays
    EXPECT_EQ(old.text->text, "$500");
    EXPECT_NEAR(runner->transform().position().y, 3, 1e-4f);  // the third floor
}

// 501 is nearest to 500 again, so the old and the new record floor are the same one, and it is
// reset and marked in one go.
TEST_F(ScoreTower, ARecordOneAboveTheStoredScoreOnTheSameFloorKeepsItMarked) {
    BuildTower({300, 500, 700}, 500, 501);
    RunToTheEnd();
    EXPECT_EQ(Stored(), 501);
    ScoreTowerScore& floor = *FloorOf(500);
    EXPECT_EQ(Marked(), &floor);
    EXPECT_TRUE(LooksHigh(floor));
    // Reset and marked again: what it looked like before the mark is still remembered.
    EXPECT_EQ(floor.OriginalMaterial()->color, plain.color);
    // Had the second mark remembered the gold look, a later reset could no longer bring the plain
    // one back.
    EXPECT_NE(floor.OriginalMaterial(), &gold);
}

// The stored 150 marks floor 100 at wake, by the tie rule; the run then moves the badge to 200,
// the top floor at y 2. The price isn't cut down to that floor's amount.
TEST_F(ScoreTower, APriceFarAboveTheTopFloorClimbsThereAndStoresTheWholePrice) {
    BuildTower({100, 200}, 150, 10000);
    RunToTheEnd();
    EXPECT_EQ(Stored(), 10000);
    EXPECT_EQ(Marked(), FloorOf(200));
    EXPECT_NEAR(runner->transform().position().y, 2, 1e-4f);
}

TEST_F(ScoreTower, ATowerWithoutFloorsStillCompletesTheRun) {
    BuildTower({}, 0, 25);
    RunToTheTower();
    // Without a climb only the two seconds of stop and approval remain, 120 frames: at 118 the run
    // is still on, at 122 it is over.
    Frame(118);
    EXPECT_FALSE(gameplay->IsGameEnded());
    Frame(4);  // stop and approval, no climb
    EXPECT_TRUE(gameplay->IsGameCompleted());
    EXPECT_EQ(Stored(), 25);
    EXPECT_EQ(runner->transform().position().y, 0);
}

TEST_F(ScoreTower, OnlyTheRunnerStartsTheClimb) {
    BuildTower({100}, 0, 5);
    GameObject& crate = world.CreateObject("Crate");
    crate.transform().SetPosition({0, 0.5f, 10});
    crate.AddComponent<Host::BoxCollider>();
    // The crate sits in the middle of the trigger and has two frames to set it off. It stays there
    // during the run, so the runner must still be recognised with another collider inside.
    Frame(2);
    EXPECT_EQ(money->transform().parent(), nullptr);
    // The stack's cones pass through the tower's trigger ahead of the runner.
    RunToTheTower();
    EXPECT_EQ(money->transform().parent(), &runner->transform());
}

TEST_F(ScoreTower, FloorsShowTheirAmountAndTheBadgeComesAndGoes) {
    BuildTower({100}, 0, 1);
    ScoreTowerScore& floor = *floors[0];
    floor.Setup(150, nullptr);
    EXPECT_EQ(floor.text->text, "$150");
    EXPECT_EQ(floor.GetScore(), 150);
    // The sign comes after the currency mark, as the number is simply appended.
    floor.Setup(-5, &gold);
    EXPECT_EQ(floor.text->text, "$-5");
    EXPECT_TRUE(LooksHigh(floor));
    floor.SetupRank(7, &plain, "Gold League");
    EXPECT_EQ(floor.text->text, "Gold League");
    EXPECT_EQ(floor.GetScore(), 7);
    EXPECT_EQ(floor.text->alignment, Host::TextAnchor::MiddleCenter);
    EXPECT_FALSE(floor.highScoreText->gameObject().activeSelf());
    // The text is built from the score again, so the rank's name gives way to "$7". The look to
    // return to is the plain material that SetupRank put on.
    floor.SetupHigh(&gold);
    EXPECT_TRUE(floor.highScoreText->gameObject().activeSelf());
    EXPECT_EQ(floor.text->text, "$7");
    floor.ResetNonHigh();
    EXPECT_FALSE(floor.highScoreText->gameObject().activeSelf());
    EXPECT_EQ(floor.meshRenderer->drawnMaterial(), &plain);
}

// --- Trays ---------------------------------------------------------------------------------

class Trays : public FinishFixture {};

TEST_F(Trays, FiveConesOnThreeTraysLandOnTheLastOnceTheOthersAreTaken) {
    BuildStackLevel();
    auto cones = StackCones(4);  // five with the first cone
    ScoreTowerTrayer& trayer = AddTrayer(12, 3);
    Host::Transform& trays = *trayer.traysHolder;
    haptics->ClearPlayed();
    gameplay->StartGame();
    std::vector<int> landedOn;
    std::vector<Collectible*> order(cones.rbegin(), cones.rend());
    order.push_back(first);  // the front cone arrives first
    for (Collectible* c : order) {
        // If a cone already left during the previous wait, this loop runs no frame, and the wait
        // below still gives it its full hop.
        for (int i = 0; i < 300 && stack->IsCollectibleStacked(*c); ++i)
            Frame();
        ASSERT_FALSE(stack->IsCollectibleStacked(*c));
        EXPECT_TRUE(c->gameObject().isLive());
        EXPECT_FALSE(c->IsStackable());
        Frame(31);  // the hop takes half a second
        for (int t = 0; t < trays.childCount(); ++t) {
            // A cone counts as landed only if it is at the tray plus the offset, for the first
            // tray (3, 0.5, 15). A cone that matches no tray adds nothing, so the list would come
            // out too short.
            if ((c->transform().position() - trays.GetChild(t).position() - trayer.positionOffset)
                    .Magnitude() < 1e-4f)
                landedOn.push_back(t);
        }
    }
    // Arrivals move on one tray at a time and then stay at the last index, so the fourth and fifth
    // cone share tray 2 with the third.
    EXPECT_EQ(landedOn, (std::vector<int>{0, 1, 2, 2, 2}));
    EXPECT_EQ(price->GetCurrentPrice(), 16);  // 1 + 5 × 3
    EXPECT_EQ(Popups(), (std::vector<std::string>(5, "$3")));
    EXPECT_EQ(haptics->played().size(), 5u);
    EXPECT_EQ(trayer.LastTrayIndex(), 2);
    // One laid cone hidden per arriving cone, while there are laid cones left.
    for (Collectible* laid : laidCones_)
        EXPECT_FALSE(laid->gameObject().activeSelf());
    for (Collectible* c : order)
        EXPECT_EQ(c->transform().parent(), nullptr);  // not made children of the trays
}

TEST_F(Trays, LaidConesAreHiddenInHierarchyOrder) {
    BuildStackLevel();
    ScoreTowerTrayer& trayer = AddTrayer(12, 3);
    (void)trayer;
    // Only the first cone is in the stack, so exactly one arrives and exactly one laid cone may
    // vanish.
    gameplay->StartGame();
    for (int i = 0; i < 300 && stack->CountCollectibles() > 0; ++i)
        Frame();
    EXPECT_FALSE(laidCones_[0]->gameObject().activeSelf());
    EXPECT_TRUE(laidCones_[1]->gameObject().activeSelf());
    EXPECT_TRUE(laidCones_[2]->gameObject().activeSelf());
}

TEST_F(Trays, WithoutTraysAConeStillLeavesTheStackAndPays) {
    BuildStackLevel();
    auto cones = StackCones(1);
    ScoreTowerTrayer& trayer = AddTrayer(12, 0);
    gameplay->StartGame();
    for (int i = 0; i < 300 && stack->CountCollectibles() > 0; ++i)
        Frame();
    EXPECT_EQ(stack->CountCollectibles(), 0);
    // The starting 1 plus 3 for each of the two cones.
    EXPECT_EQ(price->GetCurrentPrice(), 7);
    EXPECT_EQ(trayer.LastTrayIndex(), 0);
    const float z = cones[0]->transform().position().z;
    Frame(30);
    // Compared exactly, over the half second a hop would take: with no tray to go to, the cone
    // must not move at all.
    EXPECT_EQ(cones[0]->transform().position().z, z);  // it stays where it left the stack
}

TEST_F(Trays, OnlyConesAreTaken) {
    BuildStackLevel();
    ScoreTowerTrayer& trayer = AddTrayer(3, 2);
    GameObject& crate = world.CreateObject("Crate");
    crate.transform().SetPosition({0, 0.5f, 3});
    crate.AddComponent<Host::BoxCollider>();
    Frame(2);
    EXPECT_EQ(trayer.LastTrayIndex(), 0);
    // The game was never started, so the price still being 1 shows that the crate earned nothing.
    EXPECT_EQ(price->GetCurrentPrice(), 1);
}

}  // namespace
