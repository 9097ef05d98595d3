// The levels' finishes as a player meets them: each level ends in multiplier points or in
// trays and a score tower, put together so that they play to the end, and the tower's high
// score outlives the run.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "finish/FinishCollider.h"
#include "finish/HandController.h"
#include "finish/KidsAnimationController.h"
#include "finish/MultiplierPoint.h"
#include "finish/ScoreTowerController.h"
#include "finish/ScoreTowerScore.h"
#include "finish/ScoreTowerTrayer.h"
#include "host/Preferences.h"
#include "host/collision/PhysicsService.h"
#include "host/input/ScriptedInput.h"
#include "host/media/Animator.h"
#include "host/media/Camera.h"
#include "host/scenefile/BuildList.h"
#include "run/CollectiblesPriceManager.h"
#include "run/GameplayManager.h"
#include "run/PlayerController.h"
#include "stack/Collectible.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Vintrel;
using Gameplay::MultiplierPoint;
using Gameplay::Pilewind::Collectible;

constexpr float kDt = 1.0f / 60;
constexpr float kGroundCheck = 3;  // the length of a cone's ground ray

std::filesystem::path ContentDir() {
    return std::filesystem::path(VINTREL_SOURCE_DIR) / "content";
}

// One level opened on a device whose data lives in `data`.
class Level {
public:
    Level(int buildIndex, const std::filesystem::path& data)
        : session_({ContentDir(), data.string(), 1, false}, &input_) {
        std::string error;
        if (!session_.OpenScene(std::to_string(buildIndex), error))
            ADD_FAILURE() << error;
        Step(1);
    }
    Host::World& world() { return session_.world(); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            session_.Step(kDt);
    }
    template <class T>
    std::vector<T*> All() {
        return world().FindObjectsOfType<T>();
    }
    // Something other than a cone within a cone's ground ray below the point.
    bool GroundUnder(Vector3 p) {
        const auto hit = Host::PhysicsOf(world()).Raycast(p, Vector3::Down(), kGroundCheck);
        return hit && !hit->collider->gameObject().GetComponent<Collectible>();
    }
    // Taps the start overlay and runs straight ahead until the run ends.
    void PlayStraight() {
        input_.Push({{0, Host::RawFinger::State::Down, {540, 960}}});
        input_.Push({{0, Host::RawFinger::State::Up, {540, 960}}});
        auto& gameplay = *world().FindObjectOfType<GameplayManager>();
        for (int frame = 0; frame < 60 * 60 && !gameplay.IsGameEnded(); ++frame)
            Step(1);
        ASSERT_TRUE(gameplay.IsGameCompleted());
    }

private:
    Host::ScriptedInput input_;
    App::GameSession session_;
};

std::vector<int> LevelIndices() {
    const Host::BuildList list = Host::BuildList::Read(ContentDir());
    std::vector<int> levels;
    for (int i = 1; i < list.count(); ++i)
        levels.push_back(i);
    return levels;
}

// Multiplier points after a finish line: the cones that reach them are spent in the finish
// zone, the labels say what each point multiplies by, and the kids' clips exist.
void CheckMultiplierFinish(Level& level) {
    const auto lines = level.All<FinishCollider>();
    ASSERT_EQ(lines.size(), 1u) << "multiplier points need the one finish line before them";
    const float lineZ = lines.front()->transform().position().z;
    for (MultiplierPoint* point : level.All<MultiplierPoint>()) {
        SCOPED_TRACE(point->gameObject().path());
        EXPECT_GT(point->transform().position().z, lineZ);
        ASSERT_TRUE(point->multiplierText);
        EXPECT_EQ(point->multiplierText->text, MultiplierPoint::LabelFor(point->multiplierValue));
        EXPECT_EQ(point->gameObject().name(), MultiplierPoint::NameFor(point->multiplierValue));
        ASSERT_TRUE(point->position);
        auto* kids = point->position->gameObject().GetComponent<KidsAnimationController>();
        ASSERT_NE(kids, nullptr);
        auto* animator = kids->GetComponent<Host::Animator>();
        ASSERT_NE(animator, nullptr);
        ASSERT_TRUE(animator->controller);
        EXPECT_FALSE(kids->idleAnimations.empty());
        EXPECT_FALSE(kids->happyAnimations.empty());
        for (const auto* clips : {&kids->idleAnimations, &kids->happyAnimations}) {
            for (const std::string& clip : *clips)
                EXPECT_NE(animator->controller->FindState(clip), nullptr) << clip;
        }
    }
}

// Trays and a tower: no ground check stops after the trayer, so every tray and every hop to
// it has ground under it; the tower's floors read their amounts above the runner's height,
// and the hand camera waits switched off.
void CheckTowerFinish(Level& level, ScoreTowerController& tower) {
    auto& runner = *level.world().FindObjectOfType<PlayerController>();
    EXPECT_TRUE(level.All<FinishCollider>().empty()) << "a finish line would stop the trays' cones";
    const auto trayers = level.All<ScoreTowerTrayer>();
    ASSERT_EQ(trayers.size(), 1u);
    const ScoreTowerTrayer& trayer = *trayers.front();
    ASSERT_TRUE(trayer.traysHolder);
    const Host::Transform& trays = *trayer.traysHolder;
    ASSERT_GT(trays.childCount(), 0);
    const float coneY = 0.7f;  // a cone's middle above the track
    const Vector3 start = trayer.transform().position();
    const float lane = 3.5f;
    for (int t = 0; t < trays.childCount(); ++t) {
        const Vector3 landing = trays.GetChild(t).position() + trayer.positionOffset;
        SCOPED_TRACE(trays.GetChild(t).gameObject().path());
        EXPECT_TRUE(level.GroundUnder(landing)) << "no ground under the tray";
        EXPECT_GT(landing.z, start.z + 1) << "a tray inside the trayer's trigger";
        // From anywhere in the lane at the trayer to the tray, the hop keeps ground below.
        for (float fromX : {-lane, 0.0f, lane}) {
            const Vector3 from{fromX, coneY, start.z};
            for (float s = 0; s <= 1; s += 0.05f) {
                const Vector3 p = from + (landing - from) * s;
                ASSERT_TRUE(level.GroundUnder({p.x, std::max(p.y, coneY), p.z}))
                    << "no ground under the hop at " << p.x << ", " << p.z;
            }
        }
    }
    const float towerZ = tower.transform().position().z;
    EXPECT_GT(towerZ, trays.GetChild(trays.childCount() - 1).position().z);
    const auto floors = tower.gameObject().GetComponentsInChildren<ScoreTowerScore>();
    ASSERT_GE(floors.size(), 5u);
    std::set<std::int32_t> amounts;
    for (ScoreTowerScore* floor : floors) {
        SCOPED_TRACE(floor->gameObject().path());
        EXPECT_EQ(floor->text->text, "$" + std::to_string(floor->GetScore()));
        EXPECT_FALSE(floor->highScoreText->gameObject().activeSelf());
        EXPECT_GT(floor->transform().position().y, runner.transform().position().y);
        EXPECT_TRUE(amounts.insert(floor->GetScore()).second) << "two floors of one amount";
    }
    EXPECT_TRUE(tower.highScoreMaterial);
    EXPECT_TRUE(tower.moneyStack);
    EXPECT_EQ(level.All<HandController>().size(), 1u);
    ASSERT_TRUE(runner.handCamera);
    EXPECT_FALSE(runner.handCamera->activeSelf());
    auto* handCamera = runner.handCamera->GetComponent<Host::Camera>();
    ASSERT_NE(handCamera, nullptr);
    Host::Camera* main = Host::Camera::Main(level.world());
    ASSERT_NE(main, nullptr);
    EXPECT_GT(handCamera->depth, main->depth) << "switched on, the hand camera must win";
}

TEST(FinishLevels, EveryLevelEndsInMultipliersOrATowerAndBothKindsArePlayed) {
    int multiplierLevels = 0, towerLevels = 0;
    for (int index : LevelIndices()) {
        SCOPED_TRACE("build index " + std::to_string(index));
        Testing::TempDir data("finish");
        Level level(index, data.path());
        const auto towers = level.All<ScoreTowerController>();
        const bool multipliers = !level.All<MultiplierPoint>().empty();
        EXPECT_FALSE(multipliers && !towers.empty()) << "one kind of finish per level";
        if (multipliers) {
            ++multiplierLevels;
            CheckMultiplierFinish(level);
        }
        if (!towers.empty()) {
            ++towerLevels;
            ASSERT_EQ(towers.size(), 1u);
            CheckTowerFinish(level, *towers.front());
        }
    }
    EXPECT_GE(multiplierLevels, 1);
    EXPECT_GE(towerLevels, 1);
}

// A run up the tower stores its price as the high score; the next run of the level opens with
// the floor nearest it marked.
TEST(FinishLevels, TheTowerRemembersTheHighScoreForTheNextRun) {
    int towerIndex = -1;
    for (int index : LevelIndices()) {
        Testing::TempDir data("finish");
        Level probe(index, data.path());
        if (!probe.All<ScoreTowerController>().empty()) {
            towerIndex = index;
            break;
        }
    }
    ASSERT_GT(towerIndex, 0);
    Testing::TempDir data("finish");
    std::int32_t price = 0;
    {
        Level first(towerIndex, data.path());
        first.PlayStraight();
        price = first.world().FindObjectOfType<CollectiblesPriceManager>()->GetCurrentPrice();
        EXPECT_GT(price, 0);
        EXPECT_EQ(Host::PreferencesOf(first.world()).GetInt("highscore", 0), price);
        auto& tower = *first.world().FindObjectOfType<ScoreTowerController>();
        ASSERT_NE(tower.CurrentHighScore(), nullptr);
        EXPECT_TRUE(tower.CurrentHighScore()->highScoreText->gameObject().activeSelf());
    }
    Level next(towerIndex, data.path());
    auto& tower = *next.world().FindObjectOfType<ScoreTowerController>();
    const ScoreTowerScore* marked = tower.CurrentHighScore();
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(marked->highScoreText->gameObject().activeSelf());
    for (ScoreTowerScore* floor : tower.gameObject().GetComponentsInChildren<ScoreTowerScore>()) {
        EXPECT_LE(std::abs(marked->GetScore() - price), std::abs(floor->GetScore() - price));
        EXPECT_EQ(floor->highScoreText->gameObject().activeSelf(), floor == marked);
    }
}

}  // namespace
