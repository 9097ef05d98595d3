/*
 * Checks the simulate command from the outside and the touch script reader from the inside. The
 * command tests run it through RunVintrel with a temporary data folder, then look at the exit
 * code, the error text and the JSON summary on the last line of output. Records stay in that
 * folder between runs, so sharing a folder continues a game and a new folder starts one. The
 * script tests call AppendTouchScript on a ScriptedInput and poll the frames it queued.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "app/TouchScript.h"
#include "host/platform/Files.h"
#include "tests/support/ReadOnlyData.h"
#include "tests/support/RunVintrel.h"

using namespace Vintrel;
using ::testing::AllOf;
using ::testing::HasSubstr;
using Vintrel::Testing::LastLine;
using Vintrel::Testing::RunVintrel;
using Vintrel::Testing::TempDir;

namespace {

// The macro must expand to a string literal, since the path is joined to it by literal
// concatenation.
const std::string kContent = VINTREL_SOURCE_DIR "/tests/data/simulate";

// Fixes the scene to 1 and the content folder, and puts the extra flags last. Tests that need
// another scene, other content or another flag spelling build their own argument list.
Testing::ProcessResult Simulate(const TempDir& data, std::vector<std::string> extra) {
    std::vector<std::string> args = {"simulate", "1",          "--content",
                                     kContent,   "--data-dir", data.path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunVintrel(args);
}

}  // namespace

TEST(Simulate, ATapOnTheStartOverlayCompletesTheLevelAndTheNextRunStartsFromTheRecords) {
    TempDir data("simulate");
    const auto first = Simulate(data, {"--input", kContent + "/tap.touch"});
    ASSERT_EQ(first.exit, 0) << first.err;
    const auto summary = nlohmann::json::parse(LastLine(first.out));
    EXPECT_EQ(summary["state"], "completed");
    EXPECT_EQ(summary["scene"], "Run");
    EXPECT_EQ(summary["buildIndex"], 1);
    EXPECT_GT(summary["price"].get<int>(), 1);
    EXPECT_EQ(summary["currency"], summary["price"]);
    EXPECT_EQ(summary["levelNumber"], 2);
    EXPECT_EQ(summary["completedLevelIndex"], 1);
    EXPECT_EQ(summary["stack"], summary["price"]);  // every cone here is worth 1

    // The same data folder again: the run starts with the first run's price as currency and earns
    // the same price, hence twice the price, and the level number goes from 2 to 3.
    const auto second = Simulate(data, {"--input", kContent + "/tap.touch"});
    const auto again = nlohmann::json::parse(LastLine(second.out));
    EXPECT_EQ(again["currency"].get<int>(), 2 * summary["price"].get<int>());
    EXPECT_EQ(again["levelNumber"], 3);
}

TEST(Simulate, TheSameInputsAndSeedGiveTheSameOutputByteForByte) {
    // Two folders, because a shared one would give the second run the first one's currency and
    // level number and so a different output.
    TempDir a("simulate-a"), b("simulate-b");
    const auto one = Simulate(a, {"--autopilot", "--events", "--seed", "7"});
    const auto two = Simulate(b, {"--autopilot", "--events", "--seed", "7"});
    ASSERT_EQ(one.exit, 0) << one.err;
    EXPECT_EQ(one.out, two.out);
    // These match raw text, so they depend on compact JSON with the keys next to each other in
    // this order.
    EXPECT_THAT(one.out, HasSubstr("\"event\":\"price\""));
    EXPECT_THAT(one.out, HasSubstr("\"event\":\"popup\",\"text\":\"$1\""));
    EXPECT_THAT(one.out, HasSubstr("\"event\":\"haptic\""));
    EXPECT_THAT(one.out, HasSubstr("\"event\":\"state\",\"state\":\"running\""));
    EXPECT_THAT(one.out, HasSubstr("\"event\":\"scene\",\"name\":\"Run\""));
}

TEST(Simulate, TheAutopilotCollectsConesAndCompletes) {
    TempDir data("simulate");
    const auto run = Simulate(data, {"--autopilot"});
    ASSERT_EQ(run.exit, 0) << run.err;
    const auto summary = nlohmann::json::parse(LastLine(run.out));
    EXPECT_EQ(summary["state"], "completed");
    EXPECT_GT(summary["stack"].get<int>(), 3);
    EXPECT_GT(summary["price"].get<int>(), 3);
}

TEST(Simulate, WithoutTouchesTheRunWaitsUntilTheTimeIsUp) {
    TempDir data("simulate");
    const auto run = Simulate(data, {"--seconds", "2", "--fps", "30"});
    const auto summary = nlohmann::json::parse(LastLine(run.out));
    EXPECT_EQ(summary["state"], "waiting");
    // 2 seconds at 30 frames a second make 60 frames.
    EXPECT_EQ(summary["frames"], 60);
    EXPECT_EQ(summary["price"], 1);
}

TEST(Simulate, AStoreThatCannotBeWrittenStillEndsTheRunAndExitsNonZeroWithTheError) {
    TempDir data("simulate");
    const auto first = Simulate(data, {"--input", kContent + "/tap.touch"});
    ASSERT_EQ(first.exit, 0) << first.err;
    const int price = nlohmann::json::parse(LastLine(first.out))["price"];
    const std::filesystem::path store = data / "prefs.sqlite3";
    // The store's bytes after the good run, compared at the end to show that the failed run left
    // them unchanged.
    const std::string before = Host::ReadFile(store);

    // The run may go to another user, who cannot always read the checkout (a clone inside a
    // private folder): it reads a copy of the content from a folder everyone can read.
    TempDir content("simulate-content");
    std::filesystem::copy(kContent, content.path(), std::filesystem::copy_options::recursive);
    // Another user needs read permission to list the folder and execute permission to enter it;
    // add keeps the owner's permissions as they are.
    std::filesystem::permissions(
        content.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
    const std::string copied = content.path().string();

    // Declared outside the block so that the result outlives the read-only guard, which is gone
    // before the checks below read the store again.
    Testing::ProcessResult run;
    {
        const Testing::ReadOnlyData readOnly(data.path());
        // GTEST_SKIP returns from the test, so nothing below runs without a usable prefix.
        if (!readOnly.usable())
            GTEST_SKIP() << "cannot run a command as the user nobody here";
        run = Testing::RunVintrelUnder(readOnly.prefix(),
                                       {"simulate", "1", "--content", copied, "--data-dir",
                                        data.path().string(), "--input", copied + "/tap.touch"});
    }
    EXPECT_EQ(run.exit, 1) << run.err;
    const auto summary = nlohmann::json::parse(LastLine(run.out));
    EXPECT_EQ(summary["state"], "completed");
    EXPECT_EQ(summary["currency"], 2 * price) << "the records kept in memory";
    EXPECT_EQ(summary["levelNumber"], 3);
    EXPECT_THAT(summary["error"].get<std::string>(),
                AllOf(HasSubstr(store.string()), HasSubstr("readonly")));
    const std::string said = "cannot write 3 changes";
    // Equal first and last positions mean one occurrence, but they are also equal when the text is
    // absent, as both are then npos; the next check rules that out.
    EXPECT_EQ(run.err.find(said), run.err.rfind(said)) << "said once: " << run.err;
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    EXPECT_EQ(Host::ReadFile(store), before);
}

TEST(Simulate, AFlagWithAnEqualsSignReadsAsOneWithItsValueAfterIt) {
    TempDir spaced("simulate"), joined("simulate");
    const auto a = RunVintrel({"simulate", "1", "--content", kContent, "--data-dir",
                               spaced.path().string(), "--autopilot", "--seed", "7"});
    // Built without the helper, which passes its flags and values as separate arguments.
    const auto b = RunVintrel({"simulate", "1", "--content=" + kContent,
                               "--data-dir=" + joined.path().string(), "--autopilot", "--seed=7"});
    ASSERT_EQ(a.exit, 0) << a.err;
    EXPECT_EQ(b.exit, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    // Equal output alone would not show that the joined --data-dir was used.
    EXPECT_TRUE(std::filesystem::exists(joined.path() / "prefs.sqlite3")) << "the data went there";
}

TEST(Simulate, BadArgumentsAreNamed) {
    TempDir data("simulate");
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string message;
    };
    // Mistakes in the arguments exit with 2; a well-formed request for a scene that does not exist
    // exits with 1, as checked after the loop.
    const Case cases[] = {
        {{"--fps", "0"}, 2, "--fps needs a whole number"},
        {{"--seconds", "soon"}, 2, "--seconds needs a number"},
        {{"--bogus"}, 2, "unknown flag '--bogus'"},
        {{"--autopilot", "--input", "x"}, 2, "cannot be used together"},
        {{"--input", "/no/such/file"}, 2, "/no/such/file"},
        {{"--seed", "--autopilot"}, 2, "--seed needs a whole number, got the flag '--autopilot'"},
    };
    for (const Case& c : cases) {
        const auto r = Simulate(data, c.args);
        EXPECT_EQ(r.exit, c.exit) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
    const auto missing =
        RunVintrel({"simulate", "9", "--content", kContent, "--data-dir", data.path().string()});
    EXPECT_EQ(missing.exit, 1);
    EXPECT_THAT(missing.err, HasSubstr("no scene 9 in the build list"));
}

TEST(TouchScript, TapsAndDragsBecomeFramesAndMistakesAreNamed) {
    Host::ScriptedInput input;
    App::AppendTouchScript(input, "# comment\n0 tap 10 20\n0.05 drag 0 0 30 0 0.05\n", "t", 60);
    std::vector<std::vector<Host::RawFinger>> frames;
    while (input.pendingFrames() > 0)
        frames.push_back(input.Poll());
    ASSERT_EQ(frames.size(), 8u);  // tap at 0-1, drag from frame 3: down, 3 moves, up
    EXPECT_EQ(frames[0][0].state, Host::RawFinger::State::Down);
    EXPECT_EQ(frames[1][0].state, Host::RawFinger::State::Up);
    EXPECT_TRUE(frames[2].empty());
    // 0.05 s at 60 frames a second is 3 moves over 30 pixels, 10 each: x is 10, 20 and 30 on
    // frames 4, 5 and 6, and the release follows on frame 7.
    EXPECT_FLOAT_EQ(frames[4][0].position.x, 10);
    EXPECT_FLOAT_EQ(frames[6][0].position.x, 30);
    EXPECT_EQ(frames[7][0].state, Host::RawFinger::State::Up);

    // Hiding and showing the game take no finger and may come during a touch.
    Host::ScriptedInput focus;
    // At 20 frames a second 0.05 s is one frame: the press is on frame 0, the hide on frame 1 and
    // the show on frame 2.
    App::AppendTouchScript(focus, "0 hold 5 5 0.05\n0.05 hide\n0.1 show\n", "f", 20);
    std::vector<std::optional<bool>> changes;
    while (focus.pendingFrames() > 0) {
        focus.Poll();
        // Taken right after Poll, so each entry belongs to the frame just polled.
        changes.push_back(focus.TakeHiddenChange());
    }
    EXPECT_EQ(changes, (std::vector<std::optional<bool>>{std::nullopt, true, false}));

    struct Bad {
        const char* script;
        const char* message;
    };
    // Blank lines count in the reported number, so the overlapping tap is on t:3: the hold lasts
    // from 1 s to 2 s and the tap comes at 1.5 s. The day's limit applies to the end of an action
    // too: 86399.5 s plus a hold of 1 s ends at 86400.5 s.
    const Bad bad[] = {
        {"1 jump 1 2", "t:1: expected an action"},
        {"1 tap 1", "t:1: tap takes 2 numbers"},
        {"x tap 1 2", "t:1: \"x\" is not a number"},
        {"\n1 hold 1 2 1\n1.5 tap 1 2", "t:3: starts before the previous action has ended"},
        {"-1 tap 1 2", "the time must not be negative"},
        {"1 hide 3", "t:1: hide takes no numbers"},
        {"1e12 tap 1 2", "t:1: the time must be at most 86400 s"},
        {"\n0 drag 1 2 3 4 1e12", "t:2: the action must end by 86400 s"},
        {"86399.5 hold 1 2 1", "t:1: the action must end by 86400 s"},
        {"1 hold 1 2 -1", "t:1: the duration must not be negative"},
    };
    for (const Bad& b : bad) {
        // A new input for each script, so the count below comes from this script alone. The
        // overlap case matters most there: its hold is valid, yet must not stay queued.
        Host::ScriptedInput in;
        try {
            App::AppendTouchScript(in, b.script, "t", 60);
            ADD_FAILURE() << "accepted: " << b.script;
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), HasSubstr(b.message));
        }
        EXPECT_EQ(in.pendingFrames(), 0u) << "the lines before the mistake are not kept";
    }
}

TEST(TouchScript, ADayLongScriptCostsItsLinesNotItsFrames) {
    // At a thousand frames a second this is 86.4 million frames; a frame stored for each would
    // take gigabytes.
    Host::ScriptedInput input;
    // The hold ends at 41 + 86359 = 86400 s, exactly the latest end allowed. It starts on frame
    // 41,000, which leaves 998 empty frames after the drag's 40,002.
    App::AppendTouchScript(input, "0 drag 0 0 1000 0 40\n41 hold 5 6 86359\n", "t",
                           App::kMostFramesPerSecond);
    // The drag: a press, 40,000 moves, the release; the rest of its second without a finger;
    // the hold's press, its 86,359,000 frames and its release.
    EXPECT_EQ(input.pendingFrames(), 40'002u + 998u + 86'359'002u);
    const auto down = input.Poll();
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].state, Host::RawFinger::State::Down);
    EXPECT_FLOAT_EQ(down[0].position.x, 0);
    for (int i = 1; i < 20'000; ++i)  // to the middle of the drag
        input.Poll();
    // One poll for the press and 19,999 in the loop make this frame 20,000 of 40,000 moves, so x
    // is half of 1000. It is also the 20,001st frame taken, the number subtracted below.
    const auto middle = input.Poll();
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_FLOAT_EQ(middle[0].position.x, 500);
    EXPECT_EQ(input.pendingFrames(), 86'400'002u - 20'001u);
}
