/*
 * Drafts a level from a seed and a difficulty and accepts it only once it has been checked and
 * played through. RunGenerate reads the flags, finds the content folder and gives GenerateLevel a
 * callback that puts a draft's text through TryLevel. The callback's answer is the problem found,
 * with an empty string meaning that the draft is good. TryLevel runs the cheap file check first,
 * then lets the autopilot play the draft in a throwaway game session. Exit status 2 means a bad
 * command line or no content folder, 1 that no level was produced or written.
 */
#include "app/LevelGenerate.h"

#include <stdlib.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>

#include "app/Autopilot.h"
#include "app/Flags.h"
#include "app/GameSession.h"
#include "app/LevelGenerator.h"
#include "app/LevelsCommand.h"
#include "app/RunObserver.h"
#include "host/input/InputService.h"
#include "host/platform/Files.h"
#include "host/scenefile/SceneManager.h"
#include "run/CollectiblesPriceManager.h"

namespace Vintrel::App {
namespace {

constexpr int kTrialFps = 60;
// Far longer than the longest draft takes, tower climb included.
constexpr double kTrialSeconds = 240;

// A fresh directory for one trial, removed with everything in it.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vintrel-generate-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so afterwards `pattern` holds the real
        // path. If it fails, the throw leaves the constructor and the destructor does not run.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch directory in " + pattern);
        path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        // The error_code overload reports a failed removal instead of throwing, which in a
        // destructor would end the program.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the directory while the other object still used it.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Needs at least one message, since front() on an empty vector is undefined. Three messages give
// the first followed by "(and 2 more)".
std::string Summarise(const std::vector<std::string>& messages) {
    std::string s = messages.front();
    if (messages.size() > 1)
        s += " (and " + std::to_string(messages.size() - 1) + " more)";
    return s;
}

}  // namespace

// Standard exceptions from any step become `problem`, so a draft that breaks loading or play is
// rejected like any other and does not end the command.
LevelTrialResult TryLevel(const std::filesystem::path& content, const std::string& sceneText) {
    LevelTrialResult result;
    try {
        // Declared before the session, so it is destroyed after it: the session's data directory
        // lies inside and must last as long.
        ScratchDirectory scratch;
        const std::filesystem::path file = scratch.path() / "generated.json";
        Host::WriteFileAtomically(file, sceneText);
        if (const auto messages = CheckLevelFile(content, file.string()); !messages.empty()) {
            result.problem = "levels check: " + Summarise(messages);
            return result;
        }
        // The data directory is a scratch one, so a trial neither reads nor changes a player's
        // saved records. The world seed is fixed at 1, giving each draft the same start.
        GameSession session({content, (scratch.path() / "data").string(), 1, false});
        if (!session.scenes().LoadSceneFile(file.string())) {
            result.problem = "the level could not be loaded";
            return result;
        }
        RunObserver observer(session.world(), kTrialFps, nullptr);
        const float dt = 1.0f / kTrialFps;
        session.Step(dt);  // the scene replaces the empty one at the end of this frame
        // Created only after the step above, when the world already holds the generated scene.
        Autopilot autopilot(session.world());
        session.input().SetSource(&autopilot);
        // 240 s at 60 frames a second caps the trial at 14400 frames, so a run that never ends
        // still returns.
        const auto maxFrames = static_cast<std::uint64_t>(kTrialSeconds * kTrialFps);
        std::uint64_t frames = 0;
        for (; frames < maxFrames && !observer.runEnded(); ++frames) {
            session.Step(dt);
            observer.AfterFrame();
        }
        // The autopilot is destroyed before the session, so the input service must not keep its
        // address.
        session.input().SetSource(nullptr);
        result.state = observer.state();
        // Simulated time, not time on the clock: 1830 frames are 30.5 s however fast they ran. The
        // problem text below divides whole numbers and would say 30.
        result.seconds = static_cast<double>(frames) / kTrialFps;
        if (const auto* price = session.world().FindObjectOfType<CollectiblesPriceManager>())
            result.price = price->GetCurrentPrice();
        // The price counts only for a completed run. Finishing with a price of 1 or less is still
        // a rejection.
        if (result.state != "completed")
            result.problem = "the autopilot's run ended " + result.state + " after " +
                             std::to_string(frames / kTrialFps) + " s";
        else if (result.price <= 1)
            result.problem =
                "the autopilot completed it with a price of only " + std::to_string(result.price);
    } catch (const std::exception& e) {
        result.problem = e.what();
    }
    return result;
}

int RunGenerate(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    // Optional, because 0 is a valid seed and could not also mean that the flag is missing.
    std::optional<std::uint64_t> seed;
    int difficulty = 0;
    std::optional<std::string> outFile, contentFlag;
    Flags parser("levels generate", std::string(kGenerateUsage));
    parser.Value("--seed", "N", "the seed the level is drafted from (required)", "a whole number",
                 [&seed](const std::string& v) {
                     std::uint64_t n = 0;
                     if (!Text::ParseNumber(v, n))
                         return false;
                     seed = n;
                     return true;
                 });
    parser.Number("--difficulty", "D",
                  "1 to 5: cones; +machines, gate; +obstacles, teen, bridges; +sell and "
                  "decision gates; more of all (required)",
                  "a whole number from 1 to 5", difficulty, kMinDifficulty, kMaxDifficulty);
    parser.Text("--out", "FILE", "where to write the level (default: standard output)",
                "a file name", outFile);
    parser.Text("--content", "DIR", "the content folder (beats VINTREL_CONTENT_DIR)", "a directory",
                contentFlag);
    if (const Flags::Outcome outcome = parser.Parse(args, out, err); outcome != Flags::Outcome::Run)
        return ExitStatus(outcome);
    if (!seed) {
        parser.Fail(err, "--seed is required");
        return 2;
    }
    // Number stores only values within its range, from 1 up, so 0 can only mean that the flag was
    // not given.
    if (difficulty == 0) {
        parser.Fail(err, "--difficulty is required");
        return 2;
    }
    const std::optional<std::filesystem::path> content = FindContentDirectory(contentFlag);
    if (!content || !std::filesystem::is_directory(*content)) {
        err << "vintrel levels generate: no content folder"
            << (content ? " at '" + content->string() + "'" : std::string()) +
                   " (set VINTREL_CONTENT_DIR or pass --content DIR)\n";
        return 2;
    }

    // Overwritten by each trial, so after GenerateLevel returns it describes the last draft tried,
    // whose time and price the report prints.
    LevelTrialResult accepted;
    const GeneratedLevel level = GenerateLevel(*seed, difficulty, [&](const std::string& text) {
        accepted = TryLevel(*content, text);
        return accepted.problem;
    });
    const std::string what =
        "seed " + std::to_string(*seed) + ", difficulty " + std::to_string(difficulty);
    if (!level.ok) {
        err << "vintrel levels generate: no playable level for " << what << " in "
            << kGenerateAttempts << " drafts; the last: " << level.rejected.back() << "\n";
        return 1;
    }
    if (!outFile) {
        out << level.text;
    } else {
        // Caught here so that a failed write gives a one-line message and status 1, without the
        // usage line that parsing mistakes get.
        try {
            Host::WriteFileAtomically(*outFile, level.text);
        } catch (const std::exception& e) {
            err << "vintrel levels generate: " << e.what() << "\n";
            return 1;
        }
    }
    // Standard output may hold the level itself: the report goes to standard error.
    err << "vintrel levels generate: " << what << ": draft " << level.attempt + 1
        << " passed the check; the autopilot completed it in " << accepted.seconds
        << " s with a price of " << accepted.price << (outFile ? "; wrote " + *outFile : "")
        << "\n";
    return 0;
}

}  // namespace Vintrel::App
