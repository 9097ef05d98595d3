/*
 * Checks that a run's failure is still reported when the scene it happened in is replaced within
 * the same frame. A component fails the game and requests a new scene in one Update, and the
 * observer looks at the world only after that step. Its lines must give the failed state before
 * the new scene's name, and its summary must keep the result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/RunObserver.h"
#include "host/Preferences.h"
#include "run/GameplayManager.h"
#include "run/UIManager.h"
#include "run/VibrationsManager.h"
#include "tests/support/TempDir.h"

using namespace Vintrel;
using ::testing::HasSubstr;

namespace {

// Fails the run in its Update and asks for another scene in the same frame, as a level that
// reloads itself at once would.
struct FailAndLeave : Host::ComponentOf<FailAndLeave> {
    Host::Ref<GameplayManager> gameplay;
    // Makes the failure and the scene request happen once, however many updates follow.
    bool done = false;
    void Update() override {
        if (done)
            return;
        done = true;
        gameplay->FailGame();
        world().RequestSceneSwitch("Next", 2, [](Host::World&, Host::Scene&) {});
    }
};

TEST(RunObserver, TheEndOfARunIsReportedWhenItsSceneIsReplacedInTheSameFrame) {
    Testing::TempDir dir("observer");
    Host::World world;
    world.AddService<Host::Preferences>(
        std::make_unique<Host::PreferenceStore>(dir.path() / "prefs.sqlite3"));
    Host::GameObject& managers = world.CreateObject("Managers");
    auto& ui = managers.AddComponent<UIManager>();
    // The manager gets plain objects for its two screens, so the test needs no level file.
    ui.failUI = &world.CreateObject("Fail");
    ui.completeUI = &world.CreateObject("Complete");
    managers.AddComponent<Utilities::VibrationsManager>();
    auto& gameplay = managers.AddComponent<GameplayManager>();
    gameplay.uiManager = &ui;
    managers.AddComponent<FailAndLeave>().gameplay = &gameplay;

    std::vector<std::string> lines;
    App::RunObserver observer(world, 60, [&](const std::string& l) { lines.push_back(l); });
    // One step of 1/60 second is 0.01667, which the expected line shows rounded as 0.017.
    world.Step(1.0f / 60);
    observer.AfterFrame();

    EXPECT_EQ(world.activeScene().name(), "Next");
    EXPECT_TRUE(observer.runEnded());
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    EXPECT_THAT(all,
                HasSubstr("{\"frame\":1,\"time\":0.017,\"event\":\"state\",\"state\":\"failed\"}"));
    // A reader of the log must meet the failure before the scene that replaced it.
    EXPECT_LT(all.find("\"state\":\"failed\""), all.find("\"name\":\"Next\"")) << all;
    EXPECT_THAT(observer.Summary(), HasSubstr("\"state\":\"failed\""));
}

}  // namespace
