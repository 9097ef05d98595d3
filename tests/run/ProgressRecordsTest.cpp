/*
 * Checks what is remembered from one level to the next: name, score, rank, currency, switches and
 * the order of levels. All of it rests in the world's preference store, which the tests seed or
 * read directly to compare with what the managers answer. Running totals and stored values are
 * separate until a save call joins them. For the level order a short scene list is added; a scene
 * switch is only requested by the call and happens in a following Frame, so the active scene is
 * read after that.
 */
#include <filesystem>

#include "host/scenefile/BuildList.h"
#include "host/scenefile/SceneFiles.h"
#include "host/scenefile/SceneManager.h"
#include "tests/run/RunFixture.h"

using namespace Vintrel;
using Vintrel::Testing::RunFixture;
using Vintrel::Utilities::PlayerPrefs::PlayerPrefsBool;

class ProgressRecords : public RunFixture {
protected:
    // The same store that the managers read and write, so a value set here is what they find.
    Host::PreferenceStore& Store() { return Host::PreferencesOf(world); }
};

TEST_F(ProgressRecords, AFreshDeviceHasTheDefaults) {
    BuildLevel();
    EXPECT_EQ(prefs->GetName(), "you");
    EXPECT_EQ(prefs->GetSavedScore(), 0);
    EXPECT_EQ(prefs->GetCurrentCurrency(), 0);
    EXPECT_EQ(levels->GetCurrentLevelNumber(), 1);
    Store().SetString("player_name", "Ada");
    EXPECT_EQ(prefs->GetName(), "Ada");
}

// The first read with nothing stored keeps its default as the rank: 57 stays, and the 12 offered
// later is ignored. Only SetRank changes it.
TEST_F(ProgressRecords, TheFirstRankReadFixesTheDefault) {
    BuildLevel();
    EXPECT_EQ(prefs->GetRank(57), 57);
    EXPECT_EQ(prefs->GetRank(12), 57);
    prefs->SetRank(40);
    EXPECT_EQ(prefs->GetRank(12), 40);
}

TEST_F(ProgressRecords, SetCurrencyAddsNotifiesAndIsStoredOnlyBySaveCurrency) {
    // Stored before BuildLevel, so that the running total starts from 100.
    Store().SetInt("player_currency", 100);
    BuildLevel();
    std::vector<std::int32_t> heard;
    prefs->onCurrencyUpdated.Subscribe([&](std::int32_t c) { heard.push_back(c); });
    // Takes an amount to add, not a new total: 100 + 25 = 125. The listeners hear the total, not
    // the amount.
    EXPECT_EQ(prefs->SetCurrency(25), 125);
    EXPECT_EQ(heard, (std::vector<std::int32_t>{125}));
    // The store still holds the old total; only SaveCurrency writes the running one.
    EXPECT_EQ(prefs->GetSavedCurrency(), 100);
    prefs->SaveCurrency();
    EXPECT_EQ(prefs->GetSavedCurrency(), 125);
    // Not clamped: spending more than there is goes negative.
    EXPECT_EQ(prefs->SetCurrency(-135), -10);
    // Saturates instead of wrapping.
    EXPECT_EQ(prefs->SetCurrency(std::numeric_limits<std::int32_t>::max()),
              std::numeric_limits<std::int32_t>::max() - 10);
    // The call before still fits, as -10 plus the maximum is the maximum less 10. This one would
    // pass the limit and is held at it.
    EXPECT_EQ(prefs->SetCurrency(std::numeric_limits<std::int32_t>::max()),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(prefs->AddScore(7), 7);
    prefs->SaveScore();
    EXPECT_EQ(prefs->GetSavedScore(), 7);
}

TEST_F(ProgressRecords, BooleansAreStoredAsIntegers) {
    BuildLevel();
    EXPECT_TRUE(PlayerPrefsBool::GetBool(world, "sound_on", true));
    // Unlike the rank, a missing switch is not fixed by its first read: each call gets the default
    // it passes.
    EXPECT_FALSE(PlayerPrefsBool::GetBool(world, "sound_on", false));
    // Any value but zero should read as true, so a 2 is tried instead of the usual 1.
    Store().SetInt("sound_on", 2);
    EXPECT_TRUE(PlayerPrefsBool::GetBool(world, "sound_on", false));
    PlayerPrefsBool::SetBool(world, "sound_on", false);
    // The fallback of 9 tells a stored 0 apart from a key that is missing.
    EXPECT_EQ(Store().GetInt("sound_on", 9), 0);
    EXPECT_FALSE(PlayerPrefsBool::GetBool(world, "sound_on", true));
}

// The level order over a build list of n = 5 scenes (index 0 is not a level).
class LevelOrder : public RunFixture {
protected:
    void SetUp() override {
        const std::filesystem::path content = VINTREL_SOURCE_DIR "/tests/data/simulate";
        auto& files = world.AddService<Host::SceneFiles>(world, *registry, content);
        std::vector<Host::BuildListEntry> entries;
        for (int i = 0; i < 5; ++i)
            entries.push_back({"scenes/empty.json", "s" + std::to_string(i)});
        // The five entries share one empty scene file and differ only in name, s0 to s4, since
        // these tests look at build indices and not at contents.
        scenes = &world.AddService<Host::SceneManager>(files, Host::BuildList(entries));
    }
    // Opens build index `index` with the level's managers in it.
    void OpenLevel(int index) {
        // The request only takes effect in the Frame below. BuildLevel has to come after it, so
        // that the managers are made in the newly opened scene.
        world.RequestSceneSwitch("s" + std::to_string(index), index,
                                 [](Host::World&, Host::Scene&) {});
        Frame();
        BuildLevel();
        // Index 0 is not a level, so the order starts, and wraps round to, index 1.
        levels->firstLevelSceneIndex = 1;
    }
    Host::PreferenceStore& Store() { return Host::PreferencesOf(world); }
    Host::SceneManager* scenes = nullptr;
};

TEST_F(LevelOrder, CompletingEachLevelMovesOnAndWrapsAfterTheLast) {
    struct Row {
        int completeAt;       // build index of the scene completed
        int nextUncompleted;  // GetUncompletedLevelIndex afterwards
        int levelNumber;      // shown afterwards
    };
    OpenLevel(1);
    EXPECT_EQ(levels->GetUncompletedLevelIndex(), 1);  // nothing completed yet
    EXPECT_EQ(levels->GetCurrentLevelNumber(), 1);
    // The index wraps but the number shown does not: completing scene 4 leads back to scene 1 as
    // level 5, and completing that one gives level 6. The number is thus one more than the levels
    // completed so far.
    const Row rows[] = {{1, 2, 2}, {2, 3, 3}, {3, 4, 4}, {4, 1, 5}, {1, 2, 6}};
    for (const Row& r : rows) {
        // The managers are built anew for every row, so progress can pass from one row to the next
        // only through the store.
        OpenLevel(r.completeAt);
        levels->SaveCompletedLevel();
        EXPECT_EQ(levels->GetUncompletedLevelIndex(), r.nextUncompleted)
            << "after " << r.completeAt;
        EXPECT_EQ(levels->GetCurrentLevelNumber(), r.levelNumber);
    }
}

TEST_F(LevelOrder, NextFollowsTheOpenSceneAndReloadReopensIt) {
    OpenLevel(4);
    // No level is saved as completed in this test, so the next one is worked out from the open
    // scene: 4 wraps to 1, and 2 leads to 3 below.
    levels->LoadNextLevel();  // from the last scene: the first level
    Frame();
    EXPECT_EQ(world.activeScene().buildIndex(), 1);
    OpenLevel(2);
    levels->LoadNextLevel();
    Frame();
    EXPECT_EQ(world.activeScene().buildIndex(), 3);
    OpenLevel(3);
    levels->ReloadLevel();
    Frame();
    EXPECT_EQ(world.activeScene().buildIndex(), 3);
}

TEST_F(LevelOrder, StoredIndicesOutsideTheListStillGiveALevel) {
    OpenLevel(1);
    struct Case {
        int stored, expected;
    };
    // The answer is the stored index plus one, or the first level when that passes the last index,
    // 4: 3 gives 4, while 4 and 99 give 1. There is no lower bound, so -3 gives -2.
    for (const Case c : {Case{-3, -2}, Case{0, 1}, Case{3, 4}, Case{4, 1}, Case{99, 1}}) {
        Store().SetInt("completed_level_index", c.stored);
        EXPECT_EQ(levels->GetUncompletedLevelIndex(), c.expected) << c.stored;
    }
    // Loading what the host refuses (a negative index) changes nothing.
    Store().SetInt("completed_level_index", -3);
    // Asks for index -2, which is refused, so the scene opened at the start of the test stays
    // active.
    levels->LoadUncompletedLevel();
    Frame();
    EXPECT_EQ(world.activeScene().buildIndex(), 1);
}
