// A run's end killed at random moments, as a phone kills a game that the player swipes away:
// every kill leaves the store with either the records from before the run or all of the run's
// records, never a part of them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "host/scenefile/SceneManager.h"
#include "tests/run/RunFixture.h"

using namespace Vintrel;

namespace {

constexpr std::int32_t kPrice = 7;  // what every run banks
constexpr int kScenes = 5;

// The scene a run plays when `number` is the level number stored before it. Each run's index is
// thus tied to the number it writes, so all three records can be checked against each other.
int SceneFor(std::int32_t number) {
    return 1 + number % kScenes;
}

void BuildLevel(Host::World& world, Host::Scene& scene) {
    Host::GameObject& managers = world.CreateDormantObject("Managers", scene);
    auto& gameplay = managers.AddComponent<GameplayManager>();
    managers.AddComponent<CollectiblesPriceManager>();
    managers.AddComponent<Utilities::VibrationsManager>();
    auto& ui = managers.AddComponent<UIManager>();
    auto& prefs = managers.AddComponent<Utilities::PlayerPrefs::PlayerPrefsManager>();
    auto& levels = managers.AddComponent<SceneManagement::LevelManager>();
    Host::GameObject& complete = world.CreateDormantObject("CompletePopup", scene);
    complete.SetActive(false);
    ui.completeUI = &complete;
    ui.failUI = &world.CreateDormantObject("FailPopup", scene);
    gameplay.levelManager = &levels;
    gameplay.uiManager = &ui;
    gameplay.playerPrefsManager = &prefs;
}

// Launches the game and plays one run to its end.
void PlayOneRun(const std::filesystem::path& file) {
    Host::World world;
    world.AddService<Host::InputService>();
    world.AddService<Host::HapticsService>(world);
    world.AddService<Host::Preferences>(std::make_unique<Host::PreferenceStore>(file));
    const std::int32_t number = Host::PreferencesOf(world).GetInt("completed_level_number", 1);
    world.RequestSceneSwitch("Level", SceneFor(number), BuildLevel);
    world.Step(1.0f / 60);
    auto* gameplay = world.FindObjectOfType<GameplayManager>();
    world.FindObjectOfType<CollectiblesPriceManager>()->AddPrice(kPrice - 1);
    gameplay->StartGame();
    gameplay->CompleteGame();
}

[[noreturn]] void PlayRunsUntilKilled(const std::filesystem::path& file) {
    // A parent that died leaves no child running for long.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp)
        PlayOneRun(file);
    ::_exit(3);
}

TEST(RunEndKill, EveryKillLeavesTheRecordsFromBeforeTheRunOrAllOfTheRunsRecords) {
    // In memory where there is a tmpfs, so that a commit costs no disk flush and the kills fall
    // across many run ends rather than inside the first flush.
    const char* shm = "/dev/shm";
    const bool inMemory = ::access(shm, W_OK) == 0;
    if (inMemory)
        ::setenv("TMPDIR", shm, 1);
    Testing::TempDir dir("kill");
    if (inMemory)
        ::unsetenv("TMPDIR");
    const std::filesystem::path file = dir / "prefs.sqlite3";
    const std::filesystem::path journal = dir / "prefs.sqlite3-journal";
    // One run first, timed: the kills fall from a quarter of a run to four runs after a child
    // starts, whatever a commit costs on this machine's disk.
    const auto start = std::chrono::steady_clock::now();
    PlayOneRun(file);
    const auto run = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count();
    std::mt19937 random(19);
    std::uniform_int_distribution<long> delayMicros(run / 4, 4 * run + 500);
    constexpr int kKills = 120;
    int midTransaction = 0;
    std::int32_t number = 2;  // after the timed run
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            PlayRunsUntilKilled(file);
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";

        // A journal left behind means the kill came inside a transaction; opening rolls it back.
        if (std::filesystem::exists(journal) && std::filesystem::file_size(journal) > 0)
            ++midTransaction;
        Host::PreferenceStore store(file);
        const std::int32_t now = store.GetInt("completed_level_number", 1);
        SCOPED_TRACE("kill " + std::to_string(kill) + ", level number " + std::to_string(now));
        ASSERT_GE(now, number) << "a record went back";
        number = now;
        EXPECT_EQ(store.GetInt("player_currency", 0), kPrice * (now - 1));
        if (now == 1)
            EXPECT_FALSE(store.HasKey("completed_level_index"));
        else
            EXPECT_EQ(store.GetInt("completed_level_index", 0), SceneFor(now - 1));
    }
    EXPECT_GT(number, kKills / 2) << "most children got through runs before their kill";
    std::printf("%d kills, %d inside a transaction, %d runs completed\n", kKills, midTransaction,
                number - 1);
}

}  // namespace
