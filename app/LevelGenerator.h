#pragma once
// Drafts level scenes from the templates: rows, lines and zigzags of cones, part machines,
// gates, obstacles, narrow bridges and one of the two finish zones, laid out along the track
// by a seed and a difficulty from 1 to 5. The same seed and difficulty give the same text,
// byte for byte, on every platform. A draft is only offered once a trial (the level checker
// and a headless run) accepts it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vintrel::App {

inline constexpr int kMinDifficulty = 1;
inline constexpr int kMaxDifficulty = 5;
// How many drafts one request tries (the seed itself, then seeds derived from it).
inline constexpr int kGenerateAttempts = 8;

// The scene file text of one draft: the given attempt for the seed (see AttemptSeed).
// `difficulty` is clamped to 1..5.
std::string DraftLevel(std::uint64_t seed, int difficulty, int attempt = 0);

// The seed of the given attempt: the seed itself first, then well-mixed derivatives.
std::uint64_t AttemptSeed(std::uint64_t seed, int attempt);

// Judges one draft: empty when the level is good, else why it is not (one line).
using LevelTrial = std::function<std::string(const std::string& sceneText)>;

struct GeneratedLevel {
    bool ok = false;
    std::string text;                   // the accepted draft when ok
    int attempt = 0;                    // which attempt it was (0: the seed itself)
    std::vector<std::string> rejected;  // why each earlier draft was turned down
};

// Drafts with the seed, then with derived seeds, until `trial` accepts one or `attempts`
// drafts were turned down.
GeneratedLevel GenerateLevel(std::uint64_t seed, int difficulty, const LevelTrial& trial,
                             int attempts = kGenerateAttempts);

}  // namespace Vintrel::App
