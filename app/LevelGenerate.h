#pragma once
// `vintrel levels generate --seed N --difficulty 1..5 [--out FILE]`: drafts a level from the
// templates and writes it only once it passes `levels check` and the autopilot completes it
// with a price above 1.

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace Vintrel::App {

inline constexpr std::string_view kGenerateUsage =
    "levels generate --seed N --difficulty 1..5 [--out FILE] [--content DIR]";

// What a trial of one scene text found: empty `problem` when the level is good.
struct LevelTrialResult {
    std::string problem;
    std::string state;  // how the autopilot's run ended ("completed", "failed", "running")
    int price = 0;
    double seconds = 0;
};

// Checks `sceneText` as `levels check` checks a file, then plays it headless with the
// autopilot, with a data directory of its own that is removed afterwards.
LevelTrialResult TryLevel(const std::filesystem::path& content, const std::string& sceneText);

int RunGenerate(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace Vintrel::App
