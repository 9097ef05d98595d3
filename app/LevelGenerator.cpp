#include "app/LevelGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "core/Random.h"

namespace Vintrel::App {
namespace {

// The three lanes a row of cones or elements uses, across the 8-unit track.
constexpr std::array<float, 3> kLanes = {-2.5f, 0.0f, 2.5f};
constexpr float kConeY = 0.7f;
constexpr float kConeSpacing = 3;
constexpr float kTrackStart = -10;
constexpr float kTrackWidth = 8;
constexpr float kBridgeWidth = 2.4f;
// The stack stands up to 2 units a cone ahead of the runner: the track goes on past the end
// of the run by that, and a margin.
constexpr float kRunOutPerCone = 2;
constexpr float kRunOutMargin = 12;

// A number as the scene files write it: at most one decimal, no trailing zero, no "-0".
std::string Num(float v) {
    const long tenths = std::lround(v * 10.0f);
    const long whole = std::labs(tenths) / 10;
    const long frac = std::labs(tenths) % 10;
    std::string s = tenths < 0 ? "-" : "";
    s += std::to_string(whole);
    if (frac != 0)
        s += "." + std::to_string(frac);
    return s;
}

std::string Vec(float x, float y, float z) {
    return "[" + Num(x) + ", " + Num(y) + ", " + Num(z) + "]";
}

constexpr std::string_view kHeader =
    R"(    {"template": "templates/managers.json", "name": "Managers",
     "overrides": {"": {"UIManager": {
       "completeUI": "Canvas/Complete Popup", "failUI": "Canvas/Fail Popup",
       "objectsToHideOnEnd": ["Canvas/HUD"]}}}},
    {"template": "templates/interface.json", "name": "Canvas",
     "overrides": {
       "HUD/Level": {"LevelProgressDisplay": {"levelManager": "Managers"}},
       "Complete Popup/Panel/Next Button": {"Vintrel.Host.Ui.Button": {"onClick": [
         {"target": "Managers", "component": "Vintrel.SceneManagement.LevelManager", "method": "LoadNextLevel"}]}},
       "Complete Popup/Panel/Menu Button": {"Vintrel.Host.Ui.Button": {"onClick": [
         {"target": "Managers", "component": "Vintrel.SceneManagement.SceneLoader", "method": "LoadMainMenu"}]}},
       "Fail Popup/Panel/Retry Button": {"Vintrel.Host.Ui.Button": {"onClick": [
         {"target": "Managers", "component": "Vintrel.SceneManagement.LevelManager", "method": "ReloadLevel"}]}}}},
)";

enum class Hazard { Obstacle, Teen, SellGate, Bridge };

// One draft in the making: the objects placed so far and the Z the next section starts at.
class Draft {
public:
    Draft(std::uint64_t seed, int difficulty) : rng_(seed), difficulty_(difficulty) {}

    std::string Build(std::uint64_t seed);

private:
    // --- Placing ---------------------------------------------------------------------
    void Place(std::string_view tmpl, const std::string& name, float x, float y, float z) {
        objects_.push_back("    {\"template\": \"templates/" + std::string(tmpl) +
                           ".json\", \"name\": \"" + name + "\", \"position\": " + Vec(x, y, z) +
                           "}");
    }
    void Cone(const std::string& name, float x, float z) {
        Place("cone", name, x, kConeY, z);
        ++cones_;
    }
    // "Zigzag 2": the kind and how many of it the level has so far.
    std::string NameFor(const std::string& kind) {
        return kind + " " + std::to_string(++kinds_[kind]);
    }

    int Pick(int n) { return rng_.Range(0, n); }
    bool Chance(int percent) { return rng_.Range(0, 100) < percent; }
    float Lane() { return kLanes[static_cast<std::size_t>(Pick(3))]; }
    // A lane other than `taken`.
    float OtherLane(float taken) {
        std::vector<float> free;
        for (const float l : kLanes) {
            if (l != taken)
                free.push_back(l);
        }
        return free[static_cast<std::size_t>(Pick(static_cast<int>(free.size())))];
    }

    // --- Cone patterns -----------------------------------------------------------------
    void Line(float x, int count, const std::string& kind = "Line") {
        const std::string name = NameFor(kind);
        for (int i = 0; i < count; ++i)
            Cone(name + " Cone " + std::to_string(i + 1), x,
                 z_ + kConeSpacing * static_cast<float>(i));
        z_ += kConeSpacing * static_cast<float>(count) + 4;
    }
    void Rows() {
        const std::string name = NameFor("Row");
        const int rows = 2 + Pick(2);
        for (int r = 0; r < rows; ++r) {
            for (std::size_t l = 0; l < kLanes.size(); ++l) {
                Cone(name + " " + std::string(1, static_cast<char>('A' + r)) + " " +
                         std::to_string(l + 1),
                     kLanes[l], z_);
            }
            z_ += 6;
        }
        z_ += 2;
    }
    void Zigzag() {
        const std::string name = NameFor("Zigzag");
        const int count = 5 + Pick(3);
        const float side = Chance(50) ? 2.0f : -2.0f;
        constexpr std::array<float, 4> kSwing = {-1, 0, 1, 0};
        for (int i = 0; i < count; ++i) {
            Cone(name + " Cone " + std::to_string(i + 1),
                 side * kSwing[static_cast<std::size_t>(i % 4)],
                 z_ + kConeSpacing * static_cast<float>(i));
        }
        z_ += kConeSpacing * static_cast<float>(count) + 4;
    }
    void ConePattern() {
        switch (Pick(3)) {
            case 0:
                Line(Lane(), 4 + Pick(3));
                break;
            case 1:
                Rows();
                break;
            default:
                Zigzag();
                break;
        }
    }

    // --- Track elements ------------------------------------------------------------------
    // A chain of part machines in one lane, with a line of cones leading into it, so that the
    // whole stack passes under every machine. Cones take custard or ice cream, not both.
    void Machines() {
        const float x = Lane();
        Line(x, 4, "Machine Line");
        std::vector<std::string_view> chain;
        if (Chance(50)) {
            chain = {"custard-machine", "toppings-machine"};
        } else {
            chain = {"ice-cream-machine"};
        }
        if (difficulty_ >= 3)
            chain.push_back("cherry-machine");
        if (difficulty_ >= 4)
            chain.push_back("spoon-machine");
        for (const std::string_view m : chain) {
            Place(m, NameFor(MachineName(m)), x, 0, z_);
            z_ += 10;
        }
        z_ += 2;
    }
    static std::string MachineName(std::string_view tmpl) {
        if (tmpl == "custard-machine")
            return "Custard Machine";
        if (tmpl == "toppings-machine")
            return "Toppings Machine";
        if (tmpl == "cherry-machine")
            return "Cherry Machine";
        if (tmpl == "spoon-machine")
            return "Spoon Machine";
        return "Ice Cream Machine";
    }
    // Gates come after the machines: a cone that went through a gate takes no more parts.
    void Gates() {
        if (difficulty_ >= 4 && Chance(50)) {
            Line(0, 3, "Gate Line");
            Place("decision-gate", NameFor("Decision Gate"), -2.5f, 0, z_);
            Place("decision-gate", NameFor("Decision Gate"), 2.5f, 0, z_);
        } else {
            const float x = Lane();
            Line(x, 3, "Gate Line");
            Place("upgrade-gate", NameFor("Upgrade Gate"), x, 0, z_);
        }
        z_ += 10;
    }
    // A barrier or spikes in one lane (two at the top difficulty), with cones in a free lane.
    void Obstacles() {
        const float first = Lane();
        std::vector<float> blocked = {first};
        if (difficulty_ >= 5 && Chance(50))
            blocked.push_back(OtherLane(first));
        float free = 0;
        for (const float l : kLanes) {
            if (std::find(blocked.begin(), blocked.end(), l) == blocked.end()) {
                free = l;
                if (Chance(50))
                    break;
            }
        }
        const float start = z_;
        Line(free, 5, "Safe Line");
        for (const float x : blocked) {
            const bool barrier = Chance(50);
            Place(barrier ? "barrier" : "spikes", NameFor(barrier ? "Barrier" : "Spikes"), x, 0,
                  start + 8);
        }
    }
    // The teen stands at the right edge and reaches into the right lane.
    void Teen() {
        const float start = z_;
        Line(Chance(50) ? 0.0f : -2.5f, 5, "Teen Line");
        Place("teen", NameFor("Teen"), 3.6f, 0, start + 8);
    }
    void SellGate() {
        const float x = Lane();
        const float start = z_;
        Line(OtherLane(x), 5, "Sell Line");
        Place("sell-gate", NameFor("Sell Gate"), x, 0, start + 9);
    }
    // A narrow stretch with cones down its middle, after a straight lead-in long enough for
    // the stack to come into line.
    void Bridge() {
        Line(0, 5, "Lead Line");
        z_ += 3;
        const float length = static_cast<float>(20 + 2 * Pick(6));
        bridges_.emplace_back(z_, z_ + length);
        const std::string name = NameFor("Bridge Line");
        int i = 0;
        for (float z = z_ + 2; z <= z_ + length - 2; z += 4)
            Cone(name + " Cone " + std::to_string(++i), 0, z);
        z_ += length + 6;
    }
    void Hazards(Hazard h) {
        switch (h) {
            case Hazard::Obstacle:
                Obstacles();
                break;
            case Hazard::Teen:
                Teen();
                break;
            case Hazard::SellGate:
                SellGate();
                break;
            case Hazard::Bridge:
                Bridge();
                break;
        }
    }
    // A few coins in the gaps between sections, where they hide no cone.
    void Coins() {
        for (int i = 1 + Pick(3); i > 0 && !gaps_.empty(); --i) {
            const auto at = gaps_.begin() + Pick(static_cast<int>(gaps_.size()));
            Place("coin", NameFor("Coin"), Lane(), 1.3f, *at);
            gaps_.erase(at);
        }
    }

    // --- The end ----------------------------------------------------------------------
    // Multipliers: a finish line, a row of points and the finish. Trays: a trayer and a score
    // tower. Returns where the run ends (the finish or the tower).
    float FinishZone(bool trays) {
        const float zone = z_ + 4;
        if (trays) {
            Place("tray-row", "Trayer", 0, 0, zone);
            Place("score-tower", "Score Tower", 0, 0, zone + 26);
            return zone + 26;
        }
        Place("finish-line", "Finish Line", 0, 0, zone);
        Place("multiplier-row", "Multipliers", 0, 0, zone + 6);
        Place("finish", "Finish", 0, 0, zone + 48);
        return zone + 48;
    }
    // Wide pieces between the bridges, narrow ones on them.
    std::vector<std::string> Track(float end) const {
        std::vector<std::string> pieces;
        float from = kTrackStart;
        int wide = 0, narrow = 0;
        auto piece = [&](const std::string& name, float z0, float z1, float width) {
            pieces.push_back("    {\"template\": \"templates/track.json\", \"name\": \"" + name +
                             "\", \"position\": " + Vec(0, 0, (z0 + z1) / 2) +
                             ", \"scale\": " + Vec(width, 1, z1 - z0) + "}");
        };
        for (const auto& [z0, z1] : bridges_) {
            piece("Track " + std::to_string(++wide), from, z0, kTrackWidth);
            piece("Bridge " + std::to_string(++narrow), z0, z1, kBridgeWidth);
            from = z1;
        }
        piece("Track " + std::to_string(++wide), from, end, kTrackWidth);
        return pieces;
    }

    Random rng_;
    int difficulty_;
    float z_ = 10;
    int cones_ = 0;
    std::vector<std::string> objects_;
    std::vector<std::pair<float, float>> bridges_;
    std::vector<float> gaps_;  // Z of the free stretch after each middle section
    std::map<std::string, int> kinds_;
};

// `seed` is the one asked for, which names the level whichever attempt drafts it.
std::string Draft::Build(std::uint64_t seed) {
    // What each difficulty brings: more sections; machines and a gate from 2; obstacles, the
    // teen and bridges from 3; the sell gate, decision gates and the spoon from 4.
    Line(0, 5, "Start Line");
    ConePattern();
    if (difficulty_ >= 2)
        Machines();
    std::vector<Hazard> pool;
    if (difficulty_ >= 3)
        pool = {Hazard::Obstacle, Hazard::Teen, Hazard::Bridge};
    if (difficulty_ >= 4)
        pool.push_back(Hazard::SellGate);
    const int hazards = std::max(0, difficulty_ - 2);
    std::vector<int> sections;  // -1: a cone pattern, else an index into pool
    for (int i = 0; i < 1 + difficulty_; ++i)
        sections.push_back(i < hazards ? Pick(static_cast<int>(pool.size())) : -1);
    for (std::size_t i = sections.size(); i > 1; --i)
        std::swap(sections[i - 1], sections[static_cast<std::size_t>(Pick(static_cast<int>(i)))]);
    for (const int s : sections) {
        if (s < 0)
            ConePattern();
        else
            Hazards(pool[static_cast<std::size_t>(s)]);
        gaps_.push_back(z_ - 2);
    }
    if (difficulty_ >= 2)
        Coins();
    if (difficulty_ >= 2)
        Gates();
    Line(0, 4, "Last Line");
    const bool trays = Chance(50);
    const float end = FinishZone(trays);
    const float trackEnd = end + kRunOutPerCone * static_cast<float>(cones_ + 1) + kRunOutMargin;

    std::string text = "{\n  \"name\": \"Generated Level " + std::to_string(seed) + "-" +
                       std::to_string(difficulty_) + "\",\n  \"objects\": [\n";
    text += kHeader;
    text += trays ? "    {\"template\": \"templates/runner.json\", \"name\": \"Runner\",\n"
                    "     \"overrides\": {\"\": {\"PlayerController\": {\"handCamera\": "
                    "\"Score Tower/Hand Camera\"}}}}"
                  : "    {\"template\": \"templates/runner.json\", \"name\": \"Runner\"}";
    std::vector<std::string> all = Track(trackEnd);
    all.insert(all.end(), objects_.begin(), objects_.end());
    for (const std::string& o : all)
        text += ",\n" + o;
    text += "\n  ]\n}\n";
    return text;
}

}  // namespace

std::string DraftLevel(std::uint64_t seed, int difficulty, int attempt) {
    Draft draft(AttemptSeed(seed, attempt), std::clamp(difficulty, kMinDifficulty, kMaxDifficulty));
    return draft.Build(seed);
}

std::uint64_t AttemptSeed(std::uint64_t seed, int attempt) {
    if (attempt == 0)
        return seed;
    // SplitMix64 of the seed and the attempt: neighbouring seeds do not share derivatives.
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL * static_cast<std::uint64_t>(attempt);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

GeneratedLevel GenerateLevel(std::uint64_t seed, int difficulty, const LevelTrial& trial,
                             int attempts) {
    GeneratedLevel result;
    for (int a = 0; a < attempts; ++a) {
        std::string text = DraftLevel(seed, difficulty, a);
        std::string problem = trial(text);
        if (problem.empty()) {
            result.ok = true;
            result.text = std::move(text);
            result.attempt = a;
            return result;
        }
        result.rejected.push_back(std::move(problem));
    }
    return result;
}

}  // namespace Vintrel::App
