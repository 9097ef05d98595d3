// The game's own content: every file checks clean, every level of the build list is put
// together so that a run can be played through, and a played run completes with its records.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "effects/SwipeHint.h"
#include "finish/ScoreTowerController.h"
#include "host/Preferences.h"
#include "host/World.h"
#include "host/collision/Collider.h"
#include "host/collision/PhysicsService.h"
#include "host/input/InputService.h"
#include "host/input/ScriptedInput.h"
#include "host/media/Camera.h"
#include "host/platform/PreferenceStore.h"
#include "host/scenefile/BuildList.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "run/CollectiblesPriceManager.h"
#include "run/CompleteCollider.h"
#include "run/CurrencyDisplay.h"
#include "run/EndPanels.h"
#include "run/GameplayManager.h"
#include "run/LevelManager.h"
#include "run/LevelProgressDisplay.h"
#include "run/PlayerController.h"
#include "run/PlayerMovement.h"
#include "run/PlayerPrefsManager.h"
#include "run/TapToStart.h"
#include "run/UIManager.h"
#include "run/VibrationsManager.h"
#include "stack/Collectible.h"
#include "stack/CollectiblesManager.h"
#include "stack/PriceDisplay.h"

namespace {

using namespace Vintrel;
using Gameplay::Pilewind::Collectible;
using Gameplay::Pilewind::CollectiblesManager;

constexpr float kDt = 1.0f / 60;
constexpr float kGroundCheck = 3;  // the length of a cone's ground ray

std::filesystem::path ContentDir() {
    return std::filesystem::path(VINTREL_SOURCE_DIR) / "content";
}

struct CommandResult {
    int status;
    std::string output;
};

CommandResult Vintrel(const std::string& args) {
    const std::string command = std::string(VINTREL_BINARY_DIR) + "/vintrel " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, "popen failed"};
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ =
            std::filesystem::temp_directory_path() / ("vintrel-content-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::vector<int> LevelIndices() {
    const Host::BuildList list = Host::BuildList::Read(ContentDir());
    std::vector<int> levels;
    for (int i = 1; i < list.count(); ++i)
        levels.push_back(i);
    return levels;
}

// A fresh device (its own data directory) with one level open and woken.
class Level {
public:
    explicit Level(int buildIndex)
        : session_({ContentDir(), data_.path().string(), 1, false}, &input_) {
        std::string error;
        if (!session_.OpenScene(std::to_string(buildIndex), error))
            ADD_FAILURE() << error;
        Step(1);  // the switch happens at the end of the frame; nothing has run a frame yet
    }

    Host::World& world() { return session_.world(); }
    Host::ScriptedInput& input() { return input_; }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            session_.Step(kDt);
    }
    template <class T>
    T& Only() {
        const std::vector<T*> all = world().FindObjectsOfType<T>();
        EXPECT_EQ(all.size(), 1u) << typeid(T).name();
        if (all.empty())
            throw std::runtime_error("missing component");
        return *all.front();
    }
    // What stands under a point within a cone's ground ray, other than cones.
    bool GroundUnder(Vector3 p) {
        const auto hit = Host::PhysicsOf(world()).Raycast(p, Vector3::Down(), kGroundCheck);
        return hit && !hit->collider->gameObject().GetComponent<Collectible>();
    }
    int Pref(const char* key, int fallback) {
        return Host::PreferencesOf(world()).GetInt(key, fallback);
    }

private:
    TempDir data_;
    Host::ScriptedInput input_;
    App::GameSession session_;
};

TEST(Content, LevelsCheckPassesOnEveryFile) {
    const CommandResult r = Vintrel("levels check --content " + ContentDir().string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("checked, no errors"), std::string::npos) << r.output;
}

TEST(Content, BuildListHasTheStartupSceneAndAtLeastTwoLevels) {
    const Host::BuildList list = Host::BuildList::Read(ContentDir());
    ASSERT_GE(list.count(), 3);
    EXPECT_EQ(list.entries().front().path, "scenes/startup.json");
    Level startup(0);
    EXPECT_EQ(startup.world().FindObjectsOfType<SceneManagement::LevelManager>().size(), 1u);
    EXPECT_EQ(startup.world().FindObjectsOfType<GameplayManager>().size(), 0u);
}

// Each level has its managers once, a runner whose first cone can collect, a camera that
// follows it, cones that can be reached and stand on the track, and a track that carries a
// stack of every cone past the finish (else the front of the stack falls off the end and
// costs the price before the runner arrives).
TEST(Content, EveryLevelIsAssembledForARun) {
    int levelsWithANarrowStretch = 0;
    for (int index : LevelIndices()) {
        SCOPED_TRACE("build index " + std::to_string(index));
        Level level(index);
        level.Only<GameplayManager>();
        level.Only<CollectiblesPriceManager>();
        level.Only<Utilities::VibrationsManager>();
        level.Only<UIManager>();
        level.Only<Utilities::PlayerPrefs::PlayerPrefsManager>();
        level.Only<TapToStart>();
        const auto& levels = level.Only<SceneManagement::LevelManager>();
        EXPECT_EQ(levels.firstLevelSceneIndex, 1);
        auto& runner = level.Only<PlayerController>();
        auto& movement = level.Only<PlayerMovement>();
        auto& stack = level.Only<CollectiblesManager>();

        ASSERT_EQ(runner.playerMovement.get(), &movement);
        EXPECT_EQ(movement.transform().parent(), &runner.transform());
        EXPECT_GT(movement.forwardSpeed, 0);
        EXPECT_TRUE(stack.transform().IsChildOf(runner.transform()));
        ASSERT_EQ(stack.CountCollectibles(), 1);
        Collectible& first = *stack.GetFirstCollectible();
        EXPECT_TRUE(first.CanCollide());
        EXPECT_TRUE(first.transform().IsChildOf(movement.transform()));
        EXPECT_FALSE(first.gameObject().GetComponent<Host::BoxCollider>()->IsTrigger());
        EXPECT_TRUE(level.GroundUnder(first.transform().position()));

        Host::Camera* camera = Host::Camera::Main(level.world());
        ASSERT_NE(camera, nullptr);
        EXPECT_TRUE(camera->transform().IsChildOf(runner.transform()));
        EXPECT_LT(camera->transform().position().z, runner.transform().position().z);
        EXPECT_GT(camera->transform().forward().z, 0.5f);
        EXPECT_LT(camera->transform().forward().y, -0.2f);

        const float lane = movement.GetHorizontalConstraint();
        int freeCones = 0;
        for (Collectible* cone : level.world().FindObjectsOfType<Collectible>()) {
            if (stack.IsCollectibleStacked(*cone))
                continue;
            ++freeCones;
            const Vector3 p = cone->transform().position();
            SCOPED_TRACE(cone->gameObject().name());
            EXPECT_FALSE(cone->CanCollide());
            EXPECT_TRUE(cone->gameObject().GetComponent<Host::BoxCollider>()->IsTrigger());
            EXPECT_LE(std::abs(p.x), lane);
            EXPECT_GT(p.z, first.transform().position().z);
            EXPECT_TRUE(level.GroundUnder(p));
        }
        EXPECT_GE(freeCones, 10);
        level.Step(30);  // waiting for the tap: nothing may fall meanwhile
        EXPECT_EQ(level.world().FindObjectsOfType<Collectible>().size(),
                  static_cast<std::size_t>(freeCones) + 1);
        EXPECT_EQ(level.Only<CollectiblesPriceManager>().GetCurrentPrice(), 1);

        // A level ends where the runner completes it: a complete trigger, or a score tower
        // whose trays take every cone before the runner arrives (the finish tests check those).
        const std::vector<CompleteCollider*> finishes =
            level.world().FindObjectsOfType<CompleteCollider>();
        const std::vector<ScoreTowerController*> towers =
            level.world().FindObjectsOfType<ScoreTowerController>();
        ASSERT_EQ(finishes.size() + towers.size(), 1u);
        const Host::Transform& end =
            finishes.empty() ? towers.front()->transform() : finishes.front()->transform();
        const float finishZ = end.position().z;
        EXPECT_GT(finishZ, runner.transform().position().z + 60);
        const float front = towers.empty()
                                ? finishZ + first.transform().localPosition().z +
                                      stack.zSeparation * static_cast<float>(freeCones) + 1
                                : finishZ;
        for (float z = runner.transform().position().z; z <= front; z += 1) {
            ASSERT_TRUE(level.GroundUnder({0, first.transform().position().y, z}))
                << "no track on the centre line at z = " << z;
        }
        for (float z = runner.transform().position().z; z <= finishZ; z += 1) {
            if (!level.GroundUnder({lane - 0.5f, first.transform().position().y, z})) {
                ++levelsWithANarrowStretch;
                break;
            }
        }
    }
    EXPECT_GE(levelsWithANarrowStretch, 1) << "no level has a stretch where wide cones fall";
}

// A press on the start overlay starts the run and hides the hint in the same frame; running
// straight down the centre line then collects the cones there, passes any narrow stretch and
// completes the level, banking the price and recording the level.
TEST(Content, TapAndRunStraightCompletesEveryLevel) {
    for (int index : LevelIndices()) {
        SCOPED_TRACE("build index " + std::to_string(index));
        Level level(index);
        auto& gameplay = level.Only<GameplayManager>();
        auto& price = level.Only<CollectiblesPriceManager>();
        auto& ui = level.Only<UIManager>();
        auto& tap = level.Only<TapToStart>();
        level.Step(1);
        EXPECT_EQ(level.Only<PriceDisplay>().priceText->text, "$1");
        EXPECT_EQ(level.Only<CurrencyDisplay>().currencyText->text, "0");
        EXPECT_EQ(level.Only<LevelProgressDisplay>().currentLevelText->text, "Level 1");
        ASSERT_EQ(tap.hideOnStart.size(), 1u);
        Host::GameObject& hint = *tap.hideOnStart.front();
        // The swipe hand sways under the hint while the level waits, and goes with it.
        auto& hand = level.Only<Effects::SwipeHint>();
        EXPECT_TRUE(hand.transform().IsChildOf(hint.transform()));
        ASSERT_NE(hand.gameObject().GetComponent<Host::Image>(), nullptr);
        EXPECT_TRUE(hand.gameObject().GetComponent<Host::Image>()->sprite);
        const float handX = hand.GetComponent<Host::RectTransform>()->anchoredPosition().x;
        level.Step(20);
        EXPECT_NE(hand.GetComponent<Host::RectTransform>()->anchoredPosition().x, handX);

        level.input().Push({{0, Host::RawFinger::State::Down, {540, 960}}});
        level.input().Push({{0, Host::RawFinger::State::Up, {540, 960}}});
        level.Step(1);
        EXPECT_TRUE(gameplay.IsGameStarted());
        EXPECT_FALSE(tap.gameObject().activeSelf());
        EXPECT_FALSE(hint.activeSelf());

        for (int frame = 0; frame < 60 * 60 && !gameplay.IsGameEnded(); ++frame)
            level.Step(1);
        ASSERT_TRUE(gameplay.IsGameEnded());
        EXPECT_TRUE(ui.completeUI->activeSelf());
        EXPECT_FALSE(ui.failUI->activeSelf());
        for (const auto& hidden : ui.objectsToHideOnEnd)
            EXPECT_FALSE(hidden->activeSelf());
        EXPECT_GT(price.GetCurrentPrice(), 3);
        EXPECT_EQ(level.Pref("player_currency", -1), price.GetCurrentPrice());
        EXPECT_EQ(level.Pref("completed_level_index", -1), index);
        EXPECT_EQ(level.Pref("completed_level_number", -1), 2);
    }
}

// The world X and Z extent of a fail zone's trigger.
struct ZoneSpan {
    float x0, x1, z0, z1;
};
ZoneSpan SpanOf(const Utilities::FailZone& zone) {
    const auto& box = *zone.gameObject().GetComponent<Host::BoxCollider>();
    const Vector3 c = zone.transform().TransformPoint(box.center);
    const Vector3 half = Vector3::Scale(box.size, zone.transform().lossyScale()) * 0.5f;
    return {c.x - std::abs(half.x), c.x + std::abs(half.x), c.z - std::abs(half.z),
            c.z + std::abs(half.z)};
}

// Every level can be lost: it has a drop or a gap off the runner's straight line, wired to end
// the run, and a player who steers into the first one fails, sees why on the fail panel and
// plays the level again from its start with Retry.
TEST(Content, SteeringIntoAGapFailsEveryLevelAndRetryPlaysItAgain) {
    for (int index : LevelIndices()) {
        SCOPED_TRACE("build index " + std::to_string(index));
        Level level(index);
        const float startZ = level.Only<PlayerMovement>().transform().position().z;
        std::vector<Utilities::FailZone*> zones =
            level.world().FindObjectsOfType<Utilities::FailZone>();
        ASSERT_FALSE(zones.empty()) << "nothing in the level ends a run";
        for (const Utilities::FailZone* zone : zones) {
            SCOPED_TRACE(zone->gameObject().name());
            EXPECT_EQ(zone->onFail.SubscriberCount(), 1u);
            const ZoneSpan s = SpanOf(*zone);
            EXPECT_GT(std::min(std::abs(s.x0), std::abs(s.x1)), 1.0f)
                << "a straight run would fall in";
            EXPECT_GT(s.z0, startZ + 60) << "too early for a first run";
            EXPECT_NE(zone->gameObject().GetComponent<Host::BoxCollider>()->layer, 0)
                << "cones' ground rays would take it for ground";
        }
        std::sort(zones.begin(), zones.end(),
                  [](const auto* a, const auto* b) { return SpanOf(*a).z0 < SpanOf(*b).z0; });
        const Utilities::FailZone& first = *zones.front();
        const ZoneSpan span = SpanOf(first);
        const float side = span.x0 > 0 ? 1.0f : -1.0f;

        auto& gameplay = level.Only<GameplayManager>();
        auto& ui = level.Only<UIManager>();
        auto& movement = level.Only<PlayerMovement>();
        level.input().Push({{0, Host::RawFinger::State::Down, {540, 960}}});
        level.input().Push({{0, Host::RawFinger::State::Up, {540, 960}}});
        level.Step(2);
        ASSERT_TRUE(gameplay.IsGameStarted());
        Host::Vector2 finger{540, 300};
        for (int frame = 0; frame < 60 * 60 && !gameplay.IsGameEnded(); ++frame) {
            if (movement.transform().position().z > span.z0 + 1) {
                finger.x = std::clamp(finger.x + 40 * side, 20.0f, 1060.0f);
                level.input().Push({{0, Host::RawFinger::State::Down, finger}});
            }
            level.Step(1);
        }
        ASSERT_TRUE(gameplay.IsGameEnded());
        EXPECT_FALSE(gameplay.IsGameCompleted());
        EXPECT_LT(movement.transform().position().z, span.z1 + 1);
        EXPECT_TRUE(ui.failUI->activeInHierarchy());
        EXPECT_FALSE(ui.completeUI->activeSelf());
        level.input().Push({{0, Host::RawFinger::State::Up, finger}});
        level.Step(30);  // the panel grows in
        EXPECT_EQ(level.Only<Utilities::FailPanel>().reasonText->text, first.message);
        EXPECT_EQ(level.Pref("completed_level_index", -1), -1) << "a failed run records nothing";

        Host::Button* retry = nullptr;
        for (Host::Button* b : level.world().FindObjectsOfType<Host::Button>()) {
            if (b->gameObject().name() == "Retry Button" &&
                b->transform().IsChildOf(ui.failUI->transform()))
                retry = b;
        }
        ASSERT_NE(retry, nullptr);
        ASSERT_TRUE(retry->gameObject().activeInHierarchy());
        const auto& screen = *level.world().FindService<Host::InputService>();
        const Rect r = retry->gameObject().GetComponent<Host::RectTransform>()->GetScreenRect(
            static_cast<float>(screen.screenWidth()), static_cast<float>(screen.screenHeight()));
        const Host::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
        level.input().Push({{0, Host::RawFinger::State::Down, centre}});
        level.input().Push({{0, Host::RawFinger::State::Up, centre}});
        level.Step(3);
        auto& again = level.Only<GameplayManager>();
        EXPECT_NE(&again, &gameplay) << "Retry loads the level afresh";
        EXPECT_FALSE(again.IsGameStarted());
        EXPECT_FLOAT_EQ(level.Only<PlayerMovement>().transform().position().z, startZ);
        EXPECT_FALSE(level.Only<UIManager>().failUI->activeSelf());
    }
}

// However long the stack grows, the camera keeps all of it in frame until the finish: each
// level played by the autopilot, and again by a player who, while twenty cones or more are
// stacked, sweeps from one edge of the lane to the other and back as fast as a flick goes (the
// run may end off a bridge); every stacked cone must project onto a phone's upright screen at
// every frame.
TEST(Content, TheWholeStackStaysInFrameThroughARun) {
    for (const bool sweeping : {false, true}) {
        for (int index : LevelIndices()) {
            SCOPED_TRACE("build index " + std::to_string(index) + (sweeping ? ", sweeping" : ""));
            Level level(index);
            Host::InputService& input = *level.world().FindService<Host::InputService>();
            App::Autopilot autopilot(level.world());
            input.SetSource(&autopilot);
            auto& gameplay = level.Only<GameplayManager>();
            auto& stack = level.Only<CollectiblesManager>();
            const float w = static_cast<float>(input.screenWidth());
            const float h = static_cast<float>(input.screenHeight());
            int longest = 0, sweeps = 0, outOfFrame = 0;
            std::string first;
            for (int frame = 0;
                 frame < 60 * 70 && !gameplay.IsLevelFinished() && !gameplay.IsGameEnded();
                 ++frame) {
                if (sweeping && stack.CountCollectibles() >= 20 && frame % 40 == 0) {
                    input.SetSource(&level.input());
                    const float from = sweeps++ % 2 ? 100 : 980;
                    level.input().PushSlide(0, {from, 300}, {1080 - from, 300}, 40);
                }
                level.Step(1);
                const Host::Camera& camera = *Host::Camera::Main(level.world());
                longest = std::max(longest, stack.CountCollectibles());
                for (Collectible* cone : level.world().FindObjectsOfType<Collectible>()) {
                    if (!stack.IsCollectibleStacked(*cone))
                        continue;
                    const Vector3 p = camera.WorldToScreenPoint(cone->transform().position(), w, h);
                    if (p.z > 0 && p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h)
                        continue;
                    if (outOfFrame++ == 0)
                        first = cone->gameObject().name() + " at frame " + std::to_string(frame) +
                                ", screen x " + std::to_string(p.x);
                }
            }
            input.SetSource(&level.input());
            EXPECT_GE(longest, 20);
            EXPECT_TRUE(!sweeping || sweeps >= 1);
            EXPECT_EQ(outOfFrame, 0) << "first: " << first;
        }
    }
}

int SummaryInt(const std::string& output, const std::string& key) {
    const std::size_t at = output.rfind("\"" + key + "\":");
    if (at == std::string::npos)
        throw std::runtime_error("no " + key + " in: " + output);
    return std::stoi(output.substr(at + key.size() + 3));
}

double SummarySeconds(const std::string& output) {
    const std::size_t at = output.rfind("\"seconds\":");
    if (at == std::string::npos)
        throw std::runtime_error("no seconds in: " + output);
    return std::stod(output.substr(at + 10));
}

std::string SceneOf(const std::string& output) {
    const std::size_t at = output.rfind("\"scene\":\"");
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + 9;
    return output.substr(from, output.find('"', from) - from);
}

CommandResult Simulate(const std::string& scene, const TempDir& data) {
    return Vintrel("simulate " + scene + " --autopilot --seconds 120 --data-dir " +
                   data.path().string() + " --content " + ContentDir().string());
}

// The headless runner's stand-in player finishes every level with cones collected, and a
// level lasts half a minute to a minute of play from the tap to the complete popup.
TEST(Content, AutopilotCompletesEveryLevel) {
    for (int index : LevelIndices()) {
        SCOPED_TRACE("build index " + std::to_string(index));
        const TempDir data;
        const CommandResult r = Simulate(std::to_string(index), data);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("\"state\":\"completed\""), std::string::npos) << r.output;
        EXPECT_GT(SummaryInt(r.output, "price"), 1) << r.output;
        EXPECT_GE(SummarySeconds(r.output), 30) << r.output;
        EXPECT_LE(SummarySeconds(r.output), 60) << r.output;
    }
}

// One device plays the levels in build order: each run banks its price and moves the level
// number on; after the last level a launch opens the first again while the number keeps
// counting.
TEST(Content, LevelsPlayedInOrderBankTheirPricesAndWrapToTheFirst) {
    const TempDir data;
    const std::vector<int> levels = LevelIndices();
    ASSERT_EQ(levels.size(), 5u);
    int banked = 0;
    for (int index : levels) {
        SCOPED_TRACE("build index " + std::to_string(index));
        const CommandResult r = Simulate(std::to_string(index), data);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(SceneOf(r.output), "Level " + std::to_string(index));
        banked += SummaryInt(r.output, "price");
        EXPECT_EQ(SummaryInt(r.output, "currency"), banked) << r.output;
        EXPECT_EQ(SummaryInt(r.output, "levelNumber"), index + 1) << r.output;
    }
    const CommandResult number =
        Vintrel("prefs get completed_level_number --data-dir " + data.path().string());
    EXPECT_EQ(std::stoi(number.output), 6) << number.output;
    const CommandResult currency =
        Vintrel("prefs get player_currency --data-dir " + data.path().string());
    EXPECT_EQ(std::stoi(currency.output), banked) << currency.output;

    // The sixth launch: the start-up scene hands over to the first level, shown as level 6.
    const CommandResult sixth = Simulate("0", data);
    ASSERT_EQ(sixth.status, 0) << sixth.output;
    EXPECT_EQ(SceneOf(sixth.output), "Level 1") << sixth.output;
    EXPECT_EQ(SummaryInt(sixth.output, "buildIndex"), 1) << sixth.output;
    EXPECT_NE(sixth.output.find("\"state\":\"completed\""), std::string::npos) << sixth.output;
    EXPECT_EQ(SummaryInt(sixth.output, "levelNumber"), 7) << sixth.output;
    EXPECT_GT(SummaryInt(sixth.output, "currency"), banked) << sixth.output;
}

}  // namespace
