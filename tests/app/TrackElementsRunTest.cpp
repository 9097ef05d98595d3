// The scene that holds one of every track element, played headless by the autopilot: the run
// completes, and the event lines show each machine charging, both gates upgrading, the sell gate
// selling and an obstacle knocking cones loose - each cone served at most once per element.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/GameSession.h"
#include "host/World.h"
#include "host/collision/Collider.h"
#include "host/input/ScriptedInput.h"
#include "stack/Collectible.h"
#include "stack/CollectiblesManager.h"
#include "tests/support/RunVintrel.h"
#include "track/TeenObstacle.h"

using Vintrel::Testing::RunVintrel;
using Vintrel::Testing::TempDir;

TEST(TrackElementsRun, TheAutopilotPlaysEveryElementThroughToACompletedRun) {
    TempDir data("track-elements");
    const std::string content = VINTREL_SOURCE_DIR "/content";
    const auto run = RunVintrel({"simulate", content + "/scenes/track-elements.json", "--content",
                                 content, "--autopilot", "--events", "--seconds", "90",
                                 "--data-dir", data.path().string()});
    ASSERT_EQ(run.exit, 0) << run.err;

    std::map<std::pair<std::string, std::string>, int> count;  // (event, element) -> lines
    std::set<std::tuple<std::string, std::string, std::string>> served;
    nlohmann::json summary;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line);
        if (!j.contains("event")) {
            summary = j;
            continue;
        }
        if (!j.contains("element"))
            continue;
        const std::string event = j["event"], element = j["element"], cone = j["cone"];
        ++count[{event, element}];
        if (event == "charge" || event == "upgrade") {
            EXPECT_TRUE(served.insert({event, element, cone}).second)
                << cone << " served twice by " << element;
        }
    }
    EXPECT_EQ(summary["state"], "completed") << run.out;
    EXPECT_GT(summary["price"].get<int>(), 1);

    for (const char* machine : {"Ice Cream Machine", "Custard Machine", "Toppings Machine",
                                "Cherry Machine", "Spoon Machine"})
        EXPECT_GT((count[{"charge", machine}]), 0) << machine << " never charged";
    EXPECT_GT((count[{"upgrade", "Upgrade Gate"}]), 0);
    EXPECT_GT((count[{"upgrade", "Decision Gate"}]), 0);
    EXPECT_GT((count[{"sale", "Sell Gate"}]), 0);
    EXPECT_GT((count[{"knockoff", "Barrier"}]) + (count[{"knockoff", "Spikes"}]), 0)
        << "no obstacle knocked a cone loose";
}

namespace {

using namespace Vintrel;
constexpr float kDt = 1.0f / 60;

}  // namespace

// The teen as the scene builds it: set in the runner's path, it takes the front cone into its
// hand, its arm plays the pick-up and then holds, and it lets the rest of the stack pass.
TEST(TrackElementsRun, TheTeenTakesOneConeIntoItsHandWithThePickUp) {
    TempDir data("track-teen");
    Host::ScriptedInput input;
    App::GameSession session({VINTREL_SOURCE_DIR "/content", data.path().string(), 1, false},
                             &input);
    std::string error;
    ASSERT_TRUE(session.OpenScene(VINTREL_SOURCE_DIR "/content/scenes/track-elements.json", error))
        << error;
    session.Step(kDt);
    Host::World& world = session.world();
    TeenObstacle* teen = world.FindObjectOfType<TeenObstacle>();
    ASSERT_TRUE(teen);
    ASSERT_TRUE(teen->animator && teen->hand);
    EXPECT_EQ(teen->animator->currentStateName(), "Idle");
    // Its trigger reaches to its left, to where it holds out its hand: put that on the centre
    // line just past the cones laid at the start.
    const auto* trigger = teen->gameObject().GetComponent<Host::BoxCollider>();
    ASSERT_TRUE(trigger);
    teen->transform().SetPosition({-trigger->center.x, 0, 27});

    input.Push({{0, Host::RawFinger::State::Down, {540, 960}}});
    input.Push({{0, Host::RawFinger::State::Up, {540, 960}}});
    auto& stack = *world.FindObjectOfType<Gameplay::Pilewind::CollectiblesManager>();
    for (int frame = 0; frame < 10 * 60 && trigger->enabled(); ++frame)
        session.Step(kDt);
    ASSERT_FALSE(trigger->enabled()) << "the teen never took a cone";
    EXPECT_EQ(teen->animator->currentStateName(), "Pickup");

    // The cones the hand holds (beside its palm).
    auto held = [&] {
        std::vector<Gameplay::Pilewind::Collectible*> cones;
        for (int i = 0; i < teen->hand->childCount(); ++i) {
            if (auto* cone = teen->hand->GetChild(i)
                                 .gameObject()
                                 .GetComponent<Gameplay::Pilewind::Collectible>())
                cones.push_back(cone);
        }
        return cones;
    };
    ASSERT_EQ(held().size(), 1u);
    const Vector3 local = held().front()->transform().localPosition();
    EXPECT_EQ(local, Vector3(0, 0, 0));
    EXPECT_FALSE(stack.IsCollectibleStacked(*held().front()));
    const int stacked = stack.CountCollectibles();

    for (int frame = 0; frame < 60; ++frame)
        session.Step(kDt);
    EXPECT_EQ(teen->animator->currentStateName(), "Hold");
    EXPECT_EQ(held().size(), 1u);
    EXPECT_GE(stack.CountCollectibles(), stacked) << "cones passing later were taken too";
}
