#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/Preferences.h"
#include "host/World.h"
#include "host/scenefile/BuildList.h"
#include "host/scenefile/SceneFiles.h"
#include "host/scenefile/SceneManager.h"
#include "host/ui/Image.h"
#include "run/LevelManager.h"
#include "scenes/LevelLoader.h"
#include "scenes/LevelLoadingScreen.h"
#include "scenes/LevelProgress.h"
#include "scenes/LoadingBar.h"
#include "scenes/SceneLoader.h"
#include "tests/run/RunFixture.h"
#include "tests/support/TempDir.h"

namespace Vintrel::Modules {
void Register_scenes(Host::ComponentRegistry&);
}

namespace {

using namespace Vintrel;
using Vintrel::SceneManagement::LevelLoader;
using Vintrel::SceneManagement::LevelManager;
using Vintrel::SceneManagement::SceneLoader;
using Vintrel::Utilities::LoadingBar;

// A build list of three empty scenes ("Boot", "First", "Second"); the start-up scene is built in
// code at build index 0 so that each test can set its fields.
class LevelLoading : public ::testing::Test {
protected:
    // A quarter second is exact in binary: frame times add up without rounding.
    static constexpr float kDt = 0.25f;

    LevelLoading() : registry(Testing::MakeRegistry(&Modules::Register_scenes)) {
        world.SetLogSink([this](Host::LogLevel level, std::string_view m) {
            if (level == Host::LogLevel::Error)
                errors.emplace_back(m);
        });
        world.AddService<Host::Preferences>(
            std::make_unique<Host::PreferenceStore>(dir.path() / "prefs.sqlite3"));
        const std::filesystem::path content = VINTREL_SOURCE_DIR "/tests/data/startup";
        auto& files = world.AddService<Host::SceneFiles>(world, *registry, content);
        scenes = &world.AddService<Host::SceneManager>(files, Host::BuildList::Read(content));
    }

    void OpenStartup() {
        world.RequestSceneSwitch("Boot", 0, [this](Host::World& w, Host::Scene& scene) {
            Host::GameObject& o = w.CreateDormantObject("Start-up", scene);
            levels = &o.AddComponent<LevelManager>();
            levels->firstLevelSceneIndex = 1;
            loader = &o.AddComponent<SceneLoader>();
            screen = &o.AddComponent<LevelLoadingScreen>();
            twin = &o.AddComponent<LevelLoader>();
            Host::GameObject& barObject = w.CreateDormantObject("Bar", scene);
            fill = &barObject.AddComponent<Host::Image>();
            fill->type = Host::ImageType::Filled;
            fill->fillAmount = 0.3f;  // as placed in the scene
            bar = &barObject.AddComponent<LoadingBar>();
            bar->fillImage = fill;
            bar->onLoadingDone.Subscribe([this] { doneAt.push_back(frames); });
            screen->levelManager = levels;
            screen->sceneLoader = loader;
            screen->loadingBar = bar;
            twin->levelManager = levels;
            twin->loadingBar = bar;
        });
        Frame();
        frames = 0;  // counted from the scene's start
    }
    void Frame(int n = 1, float dt = kDt) {
        for (int i = 0; i < n; ++i) {
            ++frames;  // first: events raised in the step see this frame's number
            world.Step(dt);
        }
    }
    // Runs until the bar is armed (1 s after the scene started).
    void Arm() {
        while (!bar->isLoading && frames < 100)
            Frame();
        ASSERT_TRUE(bar->isLoading);
    }
    double Elapsed() const { return world.time().timeSinceLevelLoad; }

    Testing::TempDir dir{"level-loading"};
    std::unique_ptr<Host::ComponentRegistry> registry;
    Host::World world;
    Host::SceneManager* scenes = nullptr;
    std::vector<std::string> errors;
    int frames = 0;
    std::vector<int> doneAt;  // frames at which onLoadingDone was raised
    LevelManager* levels = nullptr;
    SceneLoader* loader = nullptr;
    LevelLoadingScreen* screen = nullptr;
    LevelLoader* twin = nullptr;
    Host::Image* fill = nullptr;
    LoadingBar* bar = nullptr;
};

TEST_F(LevelLoading, FillIsIgnoredUntilTheBarIsArmedEvenAtOne) {
    OpenStartup();
    bar->UpdateFill(1);
    Frame(3);  // 0.75 s
    bar->UpdateFill(1);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.3f);
    EXPECT_FALSE(bar->isLoading);
    EXPECT_TRUE(std::isinf(bar->timeToFinish));
    EXPECT_TRUE(doneAt.empty());
}

TEST_F(LevelLoading, TheFirstFullValueEndsLoadingOnceAndLaterValuesChangeNothing) {
    OpenStartup();
    bar->minWaitingTime = bar->maxWaitingTime = 100;
    Arm();
    bar->UpdateFill(0.99f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.99f);
    EXPECT_TRUE(bar->isLoading);
    bar->UpdateFill(std::nanf(""));  // not a value: not shown
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.99f);
    bar->UpdateFill(1.0f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);
    EXPECT_FALSE(bar->isLoading);
    bar->UpdateFill(0.5f);
    Frame(4);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);
    EXPECT_EQ(doneAt.size(), 1u);
}

TEST_F(LevelLoading, TheTimerAloneEndsAtTheFirstFrameAtOrAfterOnePlusTheWait) {
    OpenStartup();
    bar->minWaitingTime = bar->maxWaitingTime = 2;
    Arm();
    EXPECT_DOUBLE_EQ(Elapsed(), 1.0);
    EXPECT_FLOAT_EQ(bar->timeToFinish, 3);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.3f) << "armed after this frame's update";
    Frame();
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.25f / 3);  // the first armed frame: about 1/(1 + r)
    while (doneAt.empty() && frames < 100) {
        EXPECT_LT(fill->fillAmount, 1);
        Frame();
    }
    ASSERT_EQ(doneAt.size(), 1u);
    EXPECT_DOUBLE_EQ(Elapsed(), 3.0);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);
}

TEST_F(LevelLoading, TheBarStandsStillWhileTimeIsScaledToZero) {
    OpenStartup();
    bar->minWaitingTime = bar->maxWaitingTime = 2;
    world.time().timeScale = 0;
    Frame(40);
    EXPECT_FALSE(bar->isLoading) << "the one-second delay runs on scaled time";
    world.time().timeScale = 1;
    Arm();
    Frame();
    const float shown = fill->fillAmount;
    world.time().timeScale = 0;
    Frame(40);
    EXPECT_FLOAT_EQ(fill->fillAmount, shown);
    EXPECT_TRUE(doneAt.empty());
}

TEST_F(LevelLoading, WaitingTimesThatAddUpToNothingEndTheBarWithoutANaNFill) {
    // A finish moment at or before the scene's start (0 gives 0 / 0, a negative one a share
    // that never grows), or not a number at all: the time is over.
    struct Case {
        float min, max;
        bool breakTheFinish;  // timeToFinish becomes NaN once armed
    };
    for (const Case c : {Case{-1, -1, false}, Case{-5, -3, false}, Case{2, 2, true}}) {
        SCOPED_TRACE(testing::Message() << c.min << " to " << c.max);
        doneAt.clear();
        OpenStartup();
        bar->minWaitingTime = c.min;
        bar->maxWaitingTime = c.max;
        Arm();
        if (c.breakTheFinish)
            bar->timeToFinish = std::nanf("");
        Frame();
        EXPECT_EQ(doneAt, (std::vector<int>{frames}));
        EXPECT_FALSE(std::isnan(fill->fillAmount));
        EXPECT_GE(fill->fillAmount, 1);
    }
}

TEST(LevelProgress, TheLoadIsShownScaledAndNinetyPercentIsExactlyFull) {
    using SceneManagement::ShownLoadProgress;
    EXPECT_EQ(ShownLoadProgress(0), 0);
    EXPECT_EQ(ShownLoadProgress(-0.2f), 0);
    EXPECT_FLOAT_EQ(ShownLoadProgress(0.45f), 0.5f);
    EXPECT_FLOAT_EQ(ShownLoadProgress(0.3f), 1.0f / 3);
    EXPECT_EQ(ShownLoadProgress(0.9f), 1.0f);
    EXPECT_EQ(ShownLoadProgress(0.95f), 1.0f);
    EXPECT_EQ(ShownLoadProgress(1), 1.0f);
}

// Both loaders feed the armed bar from the load, whose 0.9 ends it before the timer would.
TEST_F(LevelLoading, ALoadThatReachesNinetyPercentEndsTheBarBeforeTheTimer) {
    for (const bool throughSceneLoader : {true, false}) {
        SCOPED_TRACE(throughSceneLoader ? "LevelLoadingScreen" : "LevelLoader");
        doneAt.clear();
        OpenStartup();
        bar->minWaitingTime = bar->maxWaitingTime = 100;
        Arm();
        float fillWhenDone = -1;
        bar->onLoadingDone.Subscribe([&] { fillWhenDone = fill->fillAmount; });
        if (throughSceneLoader) {
            screen->LoadLevel();
        } else {
            twin->LoadLevel();
        }
        // One value per frame until the frame whose end replaces the scene: the load moves at
        // the end of each frame (0.3 read, 0.6 parsed, 0.9 checked).
        std::vector<float> shown{fill->fillAmount};
        while (doneAt.empty() && frames < 100) {
            Frame();
            if (doneAt.empty())
                shown.push_back(fill->fillAmount);
        }
        EXPECT_EQ(shown, (std::vector<float>{0, 0, 1.0f / 3, 2.0f / 3}));
        EXPECT_EQ(fillWhenDone, 1.0f);
        EXPECT_EQ(doneAt.size(), 1u);
        EXPECT_EQ(world.activeScene().name(), "First");
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

TEST_F(LevelLoading, LoadOnStartOpensTheLevelAfterTheLastCompletedOne) {
    struct Case {
        int completedIndex;  // -1: nothing completed yet
        std::string expected;
    };
    for (const Case& c : {Case{-1, "First"}, Case{1, "Second"}, Case{2, "First"}}) {
        SCOPED_TRACE(c.completedIndex);
        auto& store = Host::PreferencesOf(world);
        if (c.completedIndex >= 0)
            store.SetInt("completed_level_index", c.completedIndex);
        doneAt.clear();
        OpenStartup();
        screen->loadOnStart = true;
        Frame(5, 1.0f / 60);
        EXPECT_EQ(world.activeScene().name(), c.expected);
        // The level replaced the scene before the bar was armed: it never showed anything.
        EXPECT_TRUE(doneAt.empty());
    }
}

TEST_F(LevelLoading, ScenesThatAreNotInTheBuildListAreLoggedAndTheSceneStays) {
    OpenStartup();
    Host::PreferencesOf(world).SetInt("completed_level_index", -3);  // gives index -2
    screen->LoadLevel();
    twin->LoadLevel();
    loader->LoadScene("Nowhere");
    loader->LoadMainMenu();  // no main menu set
    Frame(6);
    EXPECT_EQ(world.activeScene().name(), "Boot");
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("build index -2"), std::string::npos) << errors[0];
    EXPECT_NE(errors[2].find("'Nowhere'"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("''"), std::string::npos) << errors[3];
    // The bar goes on as before.
    Arm();
    loader->mainMenu = "Second";
    loader->LoadMainMenu();
    Frame();
    EXPECT_EQ(world.activeScene().name(), "Second");
}

}  // namespace
