/*
 * Plays launches of the game in a test world and checks when the SDK services start, what they
 * record and how hiding the game affects time. OpenStartup builds the scene's objects dormant and
 * steps once, so they wake in that step; the next Step runs the first frame, in which analytics
 * starts and onInitialized is raised. Tests then compare the services' counters, the collected log
 * lines and the analytics file with what that order should give. Most of them share one fixture,
 * whose services live on through scene switches.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/World.h"
#include "host/input/ApplicationFocus.h"
#include "host/input/InputService.h"
#include "host/input/ScriptedInput.h"
#include "host/platform/Files.h"
#include "host/sdk/LocalAnalyticsService.h"
#include "host/sdk/LocalAttributionService.h"
#include "host/sdk/LocalSocialService.h"
#include "nlohmann/json.hpp"
#include "startup/AttributionInitializer.h"
#include "startup/SDKInitializer.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Vintrel;
using Vintrel::Host::GameObject;
using Vintrel::SDK::SDKInitializer;

// A world with the services of a launch: input (with a script that can hide the game), the
// focus state and the three offline SDKs.
class SdkStartup : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60;

    // `socialStarts` is handed to the social service; false makes its start fail, which
    // SdkStartupWithoutSocial uses.
    explicit SdkStartup(bool socialStarts = true) {
        // Set before the services are added, so a line logged while they are built is caught too.
        // Whatever is not an error lands in `infos`, so an empty `infos` also rules out warnings.
        world.SetLogSink([this](Host::LogLevel level, std::string_view m) {
            (level == Host::LogLevel::Error ? errors : infos).emplace_back(m);
        });
        world.AddService<Host::InputService>(&script);
        world.AddService<Host::ApplicationFocus>();
        social = &world.AddServiceAs<Host::SocialService, Host::LocalSocialService>(socialStarts);
        analytics = &world.AddServiceAs<Host::AnalyticsService, Host::LocalAnalyticsService>(
            world, dir.path() / Host::kAnalyticsFileName);
        attribution =
            &world.AddServiceAs<Host::AttributionService, Host::LocalAttributionService>();
    }

    // Opens a start-up scene with an SDKInitializer (and an AttributionInitializer with `devKey`
    // when given) at build index 0; its objects have woken when this returns.
    void OpenStartup(const std::string* devKey = nullptr) {
        // The builder keeps only the pointer `devKey`; the string must live until this function
        // returns, by which time the scene has been built.
        world.RequestSceneSwitch("Startup", 0, [this, devKey](Host::World& w, Host::Scene& scene) {
            GameObject& o = w.CreateDormantObject("SDK", scene);
            sdk = &o.AddComponent<SDKInitializer>();
            // Subscribed while the object is still dormant, so the event cannot be raised before
            // the test listens.
            sdk->onInitialized.Subscribe([this] {
                initializedAt.push_back(world.time().frameCount);
                EXPECT_TRUE(analytics->IsInitialized()) << "analytics starts first";
            });
            if (devKey) {
                GameObject& a = w.CreateDormantObject("Attribution", scene);
                // Set before the component wakes, because the key decides what it does on waking.
                a.AddComponent<AttributionInitializer>().devKey = *devKey;
            }
        });
        world.Step(kDt);
    }
    // Leaves the start-up scene for an empty one, so that only objects moved to the persistent
    // scene survive.
    void OpenLevel() {
        world.RequestSceneSwitch("Level", 1, [](Host::World&, Host::Scene&) {});
        world.Step(kDt);
    }
    // Parses the analytics file line by line. Only text ended by a newline counts: for "{}\n{}\n"
    // `start` goes 0, 3, 6 and the search then fails, giving two entries. A malformed line makes
    // parse throw, which fails the test.
    std::vector<nlohmann::json> AnalyticsLines() {
        std::vector<nlohmann::json> lines;
        const std::string text = Host::ReadFile(analytics->file());
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            lines.push_back(nlohmann::json::parse(text.substr(start, end - start)));
        return lines;
    }

    // The directory and the script are declared before the world and so destroyed after it: the
    // services use both for as long as they exist.
    Testing::TempDir dir{"sdk"};
    Host::ScriptedInput script;
    Host::World world;
    Host::LocalSocialService* social = nullptr;
    Host::LocalAnalyticsService* analytics = nullptr;
    Host::LocalAttributionService* attribution = nullptr;
    SDKInitializer* sdk = nullptr;
    // The frame number of each onInitialized, gathered over all the SDKInitializers a test opens.
    std::vector<std::uint64_t> initializedAt;
    std::vector<std::string> errors, infos;
};

TEST_F(SdkStartup, WakingSetsTheTargetStartsTheSdksAndRaisesOnInitializedOnce) {
    OpenStartup();
    EXPECT_EQ(world.time().targetFrameRate, 60);
    EXPECT_EQ(social->initCount(), 1);
    EXPECT_EQ(social->activationCount(), 1) << "activated when the start completed";
    EXPECT_FALSE(analytics->IsInitialized()) << "analytics waits for the first frame";
    EXPECT_TRUE(initializedAt.empty());
    // Waking took place in the step inside OpenStartup, so the first frame is the next one. If the
    // count stands at 1 here, the five steps run frames 2 to 6 and the list must be exactly {2}: a
    // second raise in a later frame would add an entry.
    const std::uint64_t firstFrame = world.time().frameCount + 1;
    for (int i = 0; i < 5; ++i)
        world.Step(kDt);
    EXPECT_EQ(initializedAt, (std::vector<std::uint64_t>{firstFrame}));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(infos.empty());
}

TEST_F(SdkStartup, ASecondStartUpOnlyActivatesTheApp) {
    OpenStartup();
    // Gives analytics the frame it needs to start. Without this step it would not yet be running
    // when the level opens.
    world.Step(kDt);
    OpenLevel();
    OpenStartup();
    world.Step(kDt);
    EXPECT_EQ(social->initCount(), 1);
    EXPECT_EQ(social->activationCount(), 2);
    EXPECT_EQ(initializedAt.size(), 2u) << "once per SDKInitializer";
    // Analytics recorded its start once, then the scenes that opened after it.
    const auto lines = AnalyticsLines();
    // Three lines, not four: the first Startup scene opened before analytics had started and so
    // left no line of its own.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "initialize");
    EXPECT_EQ(lines[1]["event"], "scene");
    EXPECT_EQ(lines[1]["name"], "Level");
    EXPECT_EQ(lines[1]["buildIndex"], 1);
    EXPECT_EQ(lines[2]["name"], "Startup");
    EXPECT_TRUE(lines[2]["time"].is_number());
    EXPECT_TRUE(lines[2]["utc"].is_string());
}

TEST_F(SdkStartup, HidingStopsTheGameAndShowingRestoresNormalSpeed) {
    OpenStartup();
    // A value other than 1 is needed to tell restoring normal speed from putting back the earlier
    // speed.
    world.time().timeScale = 0.5f;  // slow motion set elsewhere before the game is covered
    // The second argument hides the game; the scripted frame takes effect in the Step that
    // follows.
    script.PushFrame({}, true);
    world.Step(kDt);
    EXPECT_EQ(world.time().timeScale, 0);
    const double stopped = world.time().time;
    // At normal speed these ten steps would add about 0.17 seconds (10 / 60) to the scaled time.
    for (int i = 0; i < 10; ++i)
        world.Step(kDt);
    EXPECT_EQ(world.time().time, stopped) << "scaled time stands still while hidden";
    // The start-up scene is gone when the game comes back: the callback does not need it.
    OpenLevel();
    script.PushFrame({}, false);
    world.Step(kDt);
    EXPECT_EQ(world.time().timeScale, 1) << "showing always restores 1";
}

class SdkStartupWithoutSocial : public SdkStartup {
protected:
    SdkStartupWithoutSocial() : SdkStartup(false) {}
};

TEST_F(SdkStartupWithoutSocial, AFailedSocialStartIsOneInformationLineAndTheGameGoesOn) {
    OpenStartup();
    world.Step(kDt);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].find("social-network SDK failed to initialise"), std::string::npos);
    EXPECT_EQ(social->activationCount(), 0);
    EXPECT_EQ(initializedAt.size(), 1u);
    EXPECT_TRUE(analytics->IsInitialized());
    // The pause depends on a successful social start, so hiding the game here must leave the speed
    // alone.
    script.PushFrame({}, true);
    world.Step(kDt);
    EXPECT_EQ(world.time().timeScale, 1) << "no SDK, no pause";
}

TEST_F(SdkStartup, TheAttributionObjectSurvivesTheSwitchOnlyWithAKey) {
    struct Case {
        std::string key;
        bool survives, started;
        const char* error;  // the one error line, or nullptr
    };
    // The cases share one world and one attribution service. The case that starts the service has
    // to be last, since the earlier ones expect it not to be started.
    const Case cases[] = {
        {"", false, false, "developer key is not set"},
        {"my secret key", true, false, "13 characters"},  // kept: only an empty key stays
        {"abc-123", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.key + "'");
        errors.clear();
        // Removes the object an earlier case left behind. Otherwise the third case would count two
        // persistent objects, its own and the second case's, instead of one.
        for (GameObject* kept : world.persistentScene().rootObjects())
            world.Destroy(*kept);
        // The address is not null even for an empty key, so each case gets an
        // AttributionInitializer.
        OpenStartup(&c.key);
        OpenLevel();
        const auto kept = world.persistentScene().rootObjects();
        EXPECT_EQ(kept.size(), c.survives ? 1u : 0u);
        if (c.survives) {
            EXPECT_EQ(kept.front()->name(), "Attribution");
            EXPECT_NE(kept.front()->GetComponent<AttributionInitializer>(), nullptr);
        }
        EXPECT_EQ(attribution->IsStarted(), c.started);
        if (c.error) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
            // Searching for an empty string succeeds at position 0 of any text, so an empty key is
            // replaced by a control character that the message is not expected to contain.
            EXPECT_EQ(errors[0].find(c.key.empty() ? "\x01" : c.key), std::string::npos)
                << "the key is never logged";
        } else {
            // The streamed message is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(errors.empty()) << errors.front();
        }
    }
}

// Uses a bare world, because the fixture would already have added an analytics service with a
// writable file.
TEST(LocalAnalytics, AFileThatCannotBeWrittenIsOneErrorAndTheGameGoesOn) {
    Testing::TempDir dir("analytics");
    Host::World world;
    std::vector<std::string> errors;
    world.SetLogSink([&](Host::LogLevel, std::string_view m) { errors.emplace_back(m); });
    // A directory where the file should be.
    std::filesystem::create_directory(dir.path() / "analytics.jsonl");
    auto& analytics = world.AddServiceAs<Host::AnalyticsService, Host::LocalAnalyticsService>(
        world, dir.path() / "analytics.jsonl");
    // Starting and opening a scene each record an event, so at least two writes are attempted
    // below, yet only one error may be logged.
    analytics.Initialize();
    world.RequestSceneSwitch("Level", 1, [](Host::World&, Host::Scene&) {});
    world.Step(1.0f / 60);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("analytics.jsonl"), std::string::npos) << errors[0];
    EXPECT_TRUE(analytics.IsInitialized());
}

}  // namespace
