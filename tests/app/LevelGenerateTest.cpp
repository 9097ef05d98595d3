// The level generator: every level it writes passes `levels check` and completes under the
// autopilot, checked again from outside by the commands a designer would use; the same seed
// gives the same file; drafts are laid out as the level-design rules ask; a draft the trial
// turns down is replaced by one from a derived seed, a bounded number of times.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/LevelGenerator.h"
#include "host/platform/Files.h"
#include "tests/support/RunVintrel.h"

using Vintrel::App::DraftLevel;
using Vintrel::App::GeneratedLevel;
using Vintrel::App::GenerateLevel;
using Vintrel::App::kGenerateAttempts;
using Vintrel::Testing::RunVintrel;
using Vintrel::Testing::TempDir;

namespace {

// The game's real content folder. Tests that pass it straight to the command either read the level
// from standard output or name an output path inside a temporary folder, so no generated file is
// aimed at the source tree.
const std::string kContent = VINTREL_SOURCE_DIR "/content";

// A content folder of its own whose scenes/ is a real folder for the generated files, with
// everything else linked to the game's content.
class ScratchContent {
public:
    // The loop passes over "scenes" because a real folder of that name was just created, and
    // linking onto an existing path would throw. The scratch scenes/ therefore starts empty. The
    // other entries are links, so a write through one of them would change the game's own content.
    ScratchContent() : dir_("levelgen") {
        std::filesystem::create_directories(root() / "scenes");
        for (const auto& entry : std::filesystem::directory_iterator(kContent)) {
            if (entry.path().filename() != "scenes")
                std::filesystem::create_symlink(entry.path(), root() / entry.path().filename());
        }
    }
    // Given to the commands as --content. The data folder is its sibling, not a child, so what a
    // run saves stays out of the content being tested.
    std::filesystem::path root() const { return dir_.path() / "content"; }
    std::filesystem::path data() const { return dir_.path() / "data"; }

private:
    TempDir dir_;
};

// Parses the last line that isn't blank. For "a\n{}\n", end is 3 and start is 1, so "{}\n" is
// parsed, the trailing newline counting as plain whitespace to JSON. With a single line there is
// no earlier newline and parsing starts at 0. Empty output makes parse throw, which fails the
// test.
nlohmann::json LastLine(const std::string& out) {
    const std::size_t end = out.find_last_not_of('\n');
    const std::size_t start = out.rfind('\n', end);
    return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1));
}

// Turns "folder/cone.json" into "cone": the text up to the first slash goes, then the last five
// characters. Without a slash, npos + 1 wraps to 0 and the whole string is kept. An object with no
// template gives an empty string, since the wrapped length is clamped by substr.
std::string TemplateOf(const nlohmann::json& o) {
    std::string t = o.value("template", "");
    t = t.substr(t.find('/') + 1);
    return t.substr(0, t.size() - 5);  // without ".json"
}

}  // namespace

// The parameter is the seed; the difficulty is worked out from it, so each seed is reported as a
// test of its own.
class GeneratedLevelPlays : public ::testing::TestWithParam<int> {};

// Seeds 1 to 10, difficulties 1 to 5 twice over.
TEST_P(GeneratedLevelPlays, PassesTheCheckAndCompletesUnderTheAutopilot) {
    const std::string seed = std::to_string(GetParam());
    // Cycles through the difficulties: seeds 1 to 5 give 1 to 5, seed 6 gives 1 again and seed 10
    // gives 5.
    const std::string difficulty = std::to_string((GetParam() - 1) % 5 + 1);
    ScratchContent content;
    const std::string file = "scenes/generated-" + seed + ".json";
    const auto made =
        RunVintrel({"levels", "generate", "--seed", seed, "--difficulty", difficulty, "--out",
                    (content.root() / file).string(), "--content", content.root().string()});
    // Fatal, because both commands below read the file this one writes.
    ASSERT_EQ(made.exit, 0) << made.err;
    EXPECT_NE(made.err.find("passed the check"), std::string::npos) << made.err;

    // The check is given the file relative to the content folder, while generate and simulate get
    // its full path.
    const auto checked =
        RunVintrel({"levels", "check", file, "--content", content.root().string()});
    EXPECT_EQ(checked.exit, 0) << checked.out << checked.err;

    const auto run =
        RunVintrel({"simulate", (content.root() / file).string(), "--autopilot", "--seconds", "120",
                    "--content", content.root().string(), "--data-dir", content.data().string()});
    ASSERT_EQ(run.exit, 0) << run.err;
    // The run's summary is the last line of standard output, after whatever was printed before it.
    const nlohmann::json summary = LastLine(run.out);
    EXPECT_EQ(summary["state"], "completed") << run.out;
    EXPECT_GT(summary["price"].get<int>(), 1) << run.out;
}

// Range leaves out its end, so 11 makes seed 10 the last.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedLevelPlays, ::testing::Range(1, 11));

TEST(LevelGenerate, TheSameSeedWritesTheSameFileByteForByte) {
    const auto first = RunVintrel(
        {"levels", "generate", "--seed", "7", "--difficulty", "4", "--content", kContent});
    // Spelled with equals signs on purpose: both ways of writing a flag must lead to the same
    // level.
    const auto again =
        RunVintrel({"levels", "generate", "--seed=7", "--difficulty=4", "--content", kContent});
    const auto other = RunVintrel(
        {"levels", "generate", "--seed", "8", "--difficulty", "4", "--content", kContent});
    ASSERT_EQ(first.exit, 0) << first.err;
    ASSERT_EQ(again.exit, 0) << again.err;
    ASSERT_EQ(other.exit, 0) << other.err;
    // Without this, two runs that printed nothing would pass as equal.
    EXPECT_FALSE(first.out.empty());
    EXPECT_EQ(first.out, again.out);
    EXPECT_NE(first.out, other.out);
}

TEST(LevelGenerate, RefusesBadFlagsWithOneLineAndWritesNothing) {
    TempDir dir("levelgen-flags");
    const std::string out = (dir.path() / "level.json").string();
    struct Case {
        std::vector<std::string> flags;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--difficulty", "2"}, "--seed is required"},
        {{"--seed", "3"}, "--difficulty is required"},
        {{"--seed", "3", "--difficulty", "0"}, "--difficulty needs a whole number from 1 to 5"},
        {{"--seed", "3", "--difficulty", "6"}, "--difficulty needs a whole number from 1 to 5"},
        {{"--seed", "-1", "--difficulty", "2"}, "--seed needs a whole number"},
        {{"--seed", "3", "--difficulty", "2", "--out"}, "--out needs a file name"},
        {{"--seed", "3", "--difficulty", "2", "--colour", "red"}, "unknown flag '--colour'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"levels", "generate", "--content", kContent};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        // Every other case gets a valid output path, so that the missing file shows the flags were
        // refused before writing. The case ending in a bare "--out" must stay last on the command
        // line, or the next argument would be taken as its value.
        if (c.flags.back() != "--out") {
            args.push_back("--out");
            args.push_back(out);
        }
        const auto r = RunVintrel(args);
        SCOPED_TRACE(c.message);
        // Bad flags exit with 2; the unwritable path further down, where the flags themselves are
        // fine, exits with 1.
        EXPECT_EQ(r.exit, 2);
        EXPECT_NE(r.err.find("vintrel levels generate: " + c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    const auto help = RunVintrel({"levels", "generate", "--help"});
    EXPECT_EQ(help.exit, 0);
    EXPECT_NE(help.out.find("--difficulty"), std::string::npos) << help.out;

    const auto unwritable =
        RunVintrel({"levels", "generate", "--seed", "3", "--difficulty", "1", "--content", kContent,
                    "--out", (dir.path() / "no-such-folder" / "level.json").string()});
    EXPECT_EQ(unwritable.exit, 1);
    EXPECT_NE(unwritable.err.find("no-such-folder"), std::string::npos) << unwritable.err;
}

// What the level-design guide asks of a level, for many drafts: names of their own, cones in
// the lane and on the track, machines before the gates that end their parts, the track
// unbroken from the start to beyond the end of the run, and exactly one finish zone. What
// each difficulty brings shows in the elements it uses.
TEST(LevelGenerate, DraftsFollowTheLevelDesignRules) {
    for (int difficulty = 1; difficulty <= 5; ++difficulty) {
        // Collected over all 30 seeds of one difficulty, because a single draft need not use every
        // element that its difficulty allows.
        std::set<std::string> used;
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " difficulty " +
                         std::to_string(difficulty));
            const nlohmann::json level = nlohmann::json::parse(DraftLevel(seed, difficulty));
            std::set<std::string> names;
            std::vector<std::pair<float, float>> track;  // z0, z1 of each piece
            std::vector<std::pair<float, float>> narrow;
            std::vector<float> coneX, coneZ;
            // The starting values lie far outside any level, so a draft with no machine or no gate
            // still satisfies the order check below.
            float lastMachine = -1e9f, firstGate = 1e9f, end = 0;
            int finishes = 0, towers = 0;
            for (const auto& o : level["objects"]) {
                const std::string name = o["name"];
                EXPECT_TRUE(names.insert(name).second) << "two objects named " << name;
                const std::string t = TemplateOf(o);
                used.insert(t);
                // Objects without a position still count for unique names and used templates, but
                // have no place to check.
                if (!o.contains("position"))
                    continue;
                const float x = o["position"][0], z = o["position"][2];
                if (t == "track") {
                    const float length = o["scale"][2], width = o["scale"][0];
                    // A piece is centred on its position: length 20 at z 30 covers 20 to 40.
                    track.emplace_back(z - length / 2, z + length / 2);
                    if (width < 8)
                        narrow.emplace_back(z - length / 2, z + length / 2);
                } else if (t == "cone") {
                    EXPECT_LE(std::abs(x), 3.5f) << name;
                    coneX.push_back(x);
                    coneZ.push_back(z);
                } else if (t.ends_with("-machine")) {
                    // Keeping the furthest machine and the nearest gate lets one comparison prove
                    // that every machine comes before every gate. The sell gate also ends in
                    // "gate" and is left out, so it may stand anywhere.
                    lastMachine = std::max(lastMachine, z);
                } else if (t.ends_with("gate") && t != "sell-gate") {
                    firstGate = std::min(firstGate, z);
                } else if (t == "finish" || t == "score-tower") {
                    (t == "finish" ? finishes : towers) += 1;
                    end = z;
                }
            }
            EXPECT_EQ(finishes + towers, 1);
            EXPECT_LT(lastMachine, firstGate);
            // Sorted by starting z, each piece must begin exactly where the one before it ends,
            // which rules out overlaps as well as gaps.
            std::sort(track.begin(), track.end());
            ASSERT_FALSE(track.empty());
            EXPECT_LE(track.front().first, 0.0f);
            for (std::size_t i = 1; i < track.size(); ++i)
                EXPECT_FLOAT_EQ(track[i].first, track[i - 1].second) << "a gap in the track";
            // The track must run on past the finish by two units for each cone in the level: 20
            // cones need 40 more units.
            EXPECT_GE(track.back().second, end + 2.0f * static_cast<float>(coneX.size()));
            for (std::size_t i = 0; i < coneX.size(); ++i) {
                for (const auto& [z0, z1] : narrow) {
                    // Both ends count, so a cone exactly on the seam between a narrow piece and a
                    // wide one must keep to the narrow limit.
                    if (coneZ[i] >= z0 && coneZ[i] <= z1) {
                        EXPECT_LE(std::abs(coneX[i]), 1.2f) << "a cone beside a bridge";
                    }
                }
                EXPECT_LT(coneZ[i], end);
            }
        }
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        // These compare in both directions: an element must turn up in at least one of the 30
        // drafts from its difficulty upwards, and in none below it. Difficulty 2, for instance,
        // needs machines but must show no hazards.
        const bool machines = used.count("ice-cream-machine") || used.count("custard-machine");
        const bool hazards = used.count("barrier") || used.count("spikes") || used.count("teen");
        EXPECT_EQ(machines, difficulty >= 2);
        EXPECT_EQ(used.count("upgrade-gate") == 1, difficulty >= 2);
        EXPECT_EQ(hazards, difficulty >= 3);
        EXPECT_EQ(used.count("sell-gate") == 1, difficulty >= 4);
        EXPECT_TRUE(used.count("finish") && used.count("score-tower"))
            << "both finish zones over 30 seeds";
    }
}

TEST(LevelGenerate, ADraftTurnedDownIsRedrawnFromADerivedSeedABoundedNumberOfTimes) {
    std::vector<std::string> seen;
    // The callback stands in for the trial: a non-empty string is the reason for turning a draft
    // down, and an empty one accepts it. Here the first two are refused and the third is taken.
    const GeneratedLevel third = GenerateLevel(42, 3, [&](const std::string& text) {
        seen.push_back(text);
        return seen.size() < 3 ? "draft " + std::to_string(seen.size()) + " is no good"
                               : std::string();
    });
    ASSERT_TRUE(third.ok);
    // Attempts count from zero, so the third draft is attempt 2, and passing that number to
    // DraftLevel gives the same text again.
    EXPECT_EQ(third.attempt, 2);
    EXPECT_EQ(third.text, seen.back());
    EXPECT_EQ(third.text, DraftLevel(42, 3, 2));
    EXPECT_EQ(third.rejected,
              (std::vector<std::string>{"draft 1 is no good", "draft 2 is no good"}));
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 3u) << "a draft came twice";
    // The level keeps the name of the seed asked for, whichever draft it is.
    EXPECT_EQ(nlohmann::json::parse(third.text)["name"], "Generated Level 42-3");

    // With every draft refused, the generator must stop after exactly kGenerateAttempts calls,
    // keep one reason for each, and return no text.
    int calls = 0;
    const GeneratedLevel none = GenerateLevel(42, 3, [&](const std::string&) {
        ++calls;
        return std::string("never");
    });
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.text.empty());
    EXPECT_EQ(calls, kGenerateAttempts);
    EXPECT_EQ(none.rejected.size(), static_cast<std::size_t>(kGenerateAttempts));
}
