/*
 * Checks how a run starts and ends and what it leaves behind in the price, the stored records, the
 * popups, the haptics and the events. Most tests build the level, end the run through
 * GameplayManager or a trigger, and read the results back from the world. Where an effect is due
 * inside the call itself no frame is stepped; the trigger tests do step, because contacts are
 * found while the world runs. Haptics are told apart by their intensity or duration.
 */
#include <limits>
#include <vector>

#include "run/CompleteCollider.h"
#include "run/TapToStart.h"
#include "tests/run/RunFixture.h"
#include "tests/support/FullDisk.h"

using namespace Vintrel;
using Vintrel::Testing::RunFixture;

namespace {
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
}

class RunState : public RunFixture {};

TEST_F(RunState, PriceIsClampedAtZeroSaturatesAndNotifiesEveryCall) {
    BuildLevel();
    std::vector<std::int32_t> heard;
    price->onPriceUpdated.Subscribe([&](std::int32_t p) { heard.push_back(p); });
    EXPECT_EQ(price->GetCurrentPrice(), 1);
    struct Case {
        std::int32_t add, expected;
    };
    // The cases build on each other from the starting price of 1: 1 + 2 = 3, 3 - 5 is held at 0, 0
    // + 2 = 2, adding 0 keeps 2, adding kMax stops at kMax twice, and kMax - kMax = 0. The steps
    // that leave the price as it was must be heard too, so seven notifications are expected.
    const Case cases[] = {{2, 3}, {-5, 0}, {2, 2}, {0, 2}, {kMax, kMax}, {kMax, kMax}, {-kMax, 0}};
    std::vector<std::int32_t> expected;
    for (const Case& c : cases) {
        price->AddPrice(c.add);
        EXPECT_EQ(price->GetCurrentPrice(), c.expected) << "after adding " << c.add;
        expected.push_back(c.expected);
    }
    EXPECT_EQ(heard, expected);
}

TEST_F(RunState, CompletingBanksThePriceRecordsTheLevelAndShowsThePopup) {
    BuildLevel();
    std::vector<std::int32_t> currency;
    prefs->onCurrencyUpdated.Subscribe([&](std::int32_t c) { currency.push_back(c); });
    int ended = 0;
    gameplay->onGameEnded.Subscribe([&] { ++ended; });
    price->AddPrice(-1);       // a run at price 0 still completes fully
    gameplay->CompleteGame();  // before StartGame: completes normally
    EXPECT_TRUE(gameplay->IsGameEnded());
    // Completing sets the ended state and leaves this one false.
    EXPECT_FALSE(gameplay->IsLevelFinished());
    EXPECT_EQ(ended, 1);
    // The currency event is raised once even though banking 0 leaves the amount at 0.
    EXPECT_EQ(currency, (std::vector<std::int32_t>{0}));
    auto& store = Host::PreferencesOf(world);
    // HasKey is needed here: GetInt would give 0 both for a stored 0 and for no record.
    EXPECT_TRUE(store.HasKey("player_currency"));
    // With no record the level number counts as 1, so the first completion stores 2.
    EXPECT_EQ(store.GetInt("completed_level_number", 0), 2);
    EXPECT_TRUE(store.HasKey("completed_level_index"));
    EXPECT_TRUE(completePopup->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
    // A fatal check, because the next two lines index the first entry.
    ASSERT_EQ(haptics->played().size(), 1u);
    EXPECT_FLOAT_EQ(haptics->played()[0].intensity, 0.8f);
    EXPECT_FLOAT_EQ(haptics->played()[0].duration, 0.09f);

    // The first end decides: fail, or complete again, change nothing.
    gameplay->FailGame();
    // A completion that counted twice would raise the number to 3 and play a second haptic.
    gameplay->CompleteGame();
    EXPECT_FALSE(failPopup->activeSelf());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(haptics->played().size(), 1u);
    EXPECT_EQ(store.GetInt("completed_level_number", 0), 2);
}

TEST_F(RunState, CompletingAddsThePriceToTheStoredCurrency) {
    // Stored before BuildLevel, so the balance is already there when the managers wake.
    Host::PreferencesOf(world).SetInt("player_currency", 100);
    BuildLevel();
    price->AddPrice(24);
    gameplay->CompleteGame();
    // 100 stored, plus the starting price of 1 and the 24 added.
    EXPECT_EQ(Host::PreferencesOf(world).GetInt("player_currency", 0), 125);
}

TEST_F(RunState, AStoreThatCannotBeWrittenDoesNotStopTheFinishAndGetsTheRecordsLater) {
    BuildLevel();
    price->AddPrice(24);
    auto& store = Host::PreferencesOf(world);
    // Opens a second store on the same file, which sees only what was really written, while the
    // world's own store also answers from memory.
    const auto onDisk = [&] { return Host::PreferenceStore(dir.path() / "prefs.sqlite3"); };
    {
        // Writes fail for as long as this object lives. The block ends its life before the retry
        // below, which has to succeed.
        Testing::FullDisk full;
        gameplay->CompleteGame();
        EXPECT_TRUE(completePopup->activeSelf());
        ASSERT_EQ(haptics->played().size(), 1u) << "the end ran to its last step";
        EXPECT_EQ(prefs->GetCurrentCurrency(), 25);
        EXPECT_EQ(store.GetInt("player_currency", 0), 25) << "kept in memory";
        EXPECT_EQ(store.GetInt("completed_level_number", 0), 2);
        EXPECT_TRUE(store.HasUnwrittenChanges());
        EXPECT_FALSE(onDisk().HasKey("player_currency"));
        world.Service<Host::Preferences>().SceneChanged(world);  // still full: kept
    }
    world.Service<Host::Preferences>().SceneChanged(world);  // the next scene load
    EXPECT_FALSE(store.HasUnwrittenChanges());
    auto stored = onDisk();
    EXPECT_EQ(stored.GetInt("player_currency", 0), 25);
    EXPECT_EQ(stored.GetInt("completed_level_number", 0), 2);
    EXPECT_TRUE(stored.HasKey("completed_level_index"));
}

TEST_F(RunState, FailingChangesNoRecord) {
    BuildLevel();
    gameplay->StartGame();
    gameplay->FailGame();
    EXPECT_TRUE(failPopup->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
    auto& store = Host::PreferencesOf(world);
    EXPECT_FALSE(store.HasKey("player_currency"));
    EXPECT_FALSE(store.HasKey("completed_level_number"));
    ASSERT_EQ(haptics->played().size(), 1u);
    // 0.95 is the fail haptic; a completion plays 0.8.
    EXPECT_FLOAT_EQ(haptics->played()[0].intensity, 0.95f);
}

TEST_F(RunState, TheCompleteTriggerAfterAFailPlaysTheActionHapticAndRaisesItsEventOnly) {
    BuildLevel();
    GameObject& finish = world.CreateObject("Finish");
    finish.transform().SetPosition({0, 0, 10});
    finish.AddComponent<Host::BoxCollider>().SetTrigger(true);
    auto& complete = finish.AddComponent<CompleteCollider>();
    int raised = 0;
    complete.onTriggerEnter.Subscribe([&] { ++raised; });
    // A cone (no PlayerController) entering does nothing.
    GameObject& cone = world.CreateObject("Cone");
    // Placed 0.2 from the trigger's centre so that the two boxes meet, and the missing event is
    // due to the missing PlayerController rather than to a missing contact.
    cone.transform().SetPosition({0, 0, 9.8f});
    cone.AddComponent<Host::BoxCollider>();
    Frame();
    EXPECT_EQ(raised, 0);
    gameplay->FailGame();
    // Drops the fail haptic, so the count below covers the trigger alone.
    haptics->ClearPlayed();
    runner->transform().SetPosition({0, 0, 9.9f});
    Frame();
    EXPECT_EQ(raised, 1);
    ASSERT_EQ(haptics->played().size(), 1u);
    // 0.07 marks the action haptic; the completion's lasts 0.09. Together with the hidden popup
    // and the absent record it shows that the earlier fail still decides.
    EXPECT_FLOAT_EQ(haptics->played()[0].duration, 0.07f);
    EXPECT_FALSE(completePopup->activeSelf());
    EXPECT_FALSE(Host::PreferencesOf(world).HasKey("completed_level_index"));
}

TEST_F(RunState, ThePlayerReachingTheCompleteTriggerCompletesTheRun) {
    BuildLevel();
    GameObject& finish = world.CreateObject("Finish");
    finish.transform().SetPosition({0, 0, 3});
    finish.AddComponent<Host::BoxCollider>().SetTrigger(true);
    finish.AddComponent<CompleteCollider>();
    gameplay->StartGame();
    // Forty steps would carry a free runner 4 units, past the trigger's centre at 3.
    Frame(40);  // 6 units a second: the runner reaches it in about a third of a second
    EXPECT_TRUE(gameplay->IsGameEnded());
    EXPECT_TRUE(completePopup->activeSelf());
    // Taken after the end; a runner still moving would gain a whole unit in the next ten frames.
    const float z = runner->transform().position().z;
    Frame(10);
    EXPECT_FLOAT_EQ(runner->transform().position().z, z);  // ending the run stops the runner
}

TEST_F(RunState, PressingTheStartOverlayStartsTheRunAndHidesItsObjectsInTheSameFrame) {
    BuildLevel();
    GameObject& overlay = world.CreateObject("TapToStart");
    GameObject& hint = world.CreateObject("Hint");
    auto& tap = overlay.AddComponent<TapToStart>();
    tap.hideOnStart = {&hint};
    int started = 0;
    gameplay->onGameStarted.Subscribe([&] { ++started; });
    // Calls the handler directly and steps no frame, so all that is checked below must happen
    // inside this call.
    Host::Hooks::PointerDown(tap, {});
    EXPECT_TRUE(gameplay->IsGameStarted());
    EXPECT_EQ(started, 1);
    // The overlay hides itself, although hideOnStart lists only the hint.
    EXPECT_FALSE(overlay.activeSelf());
    EXPECT_FALSE(hint.activeSelf());
}
