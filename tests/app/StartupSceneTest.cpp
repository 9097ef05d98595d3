// The game's start-up scene as a launch runs it: the bar fills in steps, the outside SDKs
// start, and the level after the last completed one replaces the scene; hiding the game stops
// all of it for as long as it is hidden.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "host/platform/Files.h"
#include "tests/support/RunVintrel.h"

namespace {

using namespace Vintrel;
using ::testing::HasSubstr;
using Vintrel::Testing::LastLine;
using Vintrel::Testing::RunVintrel;
using Vintrel::Testing::TempDir;

const std::string kContent = VINTREL_SOURCE_DIR "/content";

std::vector<nlohmann::json> Lines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(nlohmann::json::parse(out.substr(start, end - start)));
    return lines;
}

std::vector<nlohmann::json> StartUp(const TempDir& data, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"simulate",           "0",         "--events",
                                     "--seconds",          "8",         "--data-dir",
                                     data.path().string(), "--content", kContent};
    args.insert(args.end(), extra.begin(), extra.end());
    const Testing::ProcessResult r = RunVintrel(args);
    EXPECT_EQ(r.exit, 0) << r.err;
    return Lines(r.out);
}

// The frame of the first event of a kind (and name, for scenes); -1 when there is none.
int FrameOf(const std::vector<nlohmann::json>& events, const std::string& kind,
            const std::string& name = "") {
    for (const auto& e : events) {
        if (e.value("event", "") == kind && (name.empty() || e.value("name", "") == name))
            return e["frame"];
    }
    return -1;
}

TEST(StartupScene, AFreshLaunchFillsTheBarAndOpensLevelOneThenTheNextLevelAfterACompletedOne) {
    TempDir data("startup");
    const auto events = StartUp(data);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["scene"], "Level 1");
    EXPECT_EQ(FrameOf(events, "scene", "Startup"), 1);
    for (const char* call :
         {"social.init", "social.activateApp", "attribution.start", "analytics.initialize"}) {
        EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const auto& e) {
            return e.value("call", "") == call;
        })) << call;
    }
    // The bar's fill grows in steps up to full; then the level loads.
    std::vector<float> fills;
    for (const auto& e : events) {
        if (e.value("event", "") == "fill")
            fills.push_back(e["fill"]);
    }
    ASSERT_GE(fills.size(), 5u);
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_GT(fills[1], 0);
    EXPECT_LT(fills[1], 0.5f) << "the first armed value is about 1 / (1 + the waiting time)";
    EXPECT_GE(fills.back(), 1);
    const int done = FrameOf(events, "loadingDone");
    const int level = FrameOf(events, "scene", "Level 1");
    ASSERT_GT(done, 60) << "armed one second in";
    EXPECT_GT(level, done);
    EXPECT_LE(level, done + 6) << "the level loads in a few frames once asked";
    const std::string analytics = Host::ReadFile(data.path() / "analytics.jsonl");
    EXPECT_THAT(analytics, HasSubstr("\"event\":\"initialize\""));
    EXPECT_THAT(analytics, HasSubstr("\"name\":\"Level 1\""));

    // A launch that plays through: the autopilot completes Level 1 after the hand-over.
    const Testing::ProcessResult played =
        RunVintrel({"simulate", "0", "--autopilot", "--seconds", "90", "--data-dir",
                    data.path().string(), "--content", kContent});
    ASSERT_EQ(played.exit, 0) << played.err;
    const auto summary = nlohmann::json::parse(LastLine(played.out));
    EXPECT_EQ(summary["scene"], "Level 1");
    EXPECT_EQ(summary["state"], "completed");

    EXPECT_EQ(StartUp(data).back()["scene"], "Level 2");
}

TEST(StartupScene, HidingTheGameHoldsTheBarForExactlyAsLongAsItIsHidden) {
    TempDir plain("startup-plain"), covered("startup-covered");
    const std::string script = (covered.path() / "cover.touch").string();
    std::ofstream(script) << "1.5 hide\n3.5 show\n";
    const auto normal = StartUp(plain);
    const auto paused = StartUp(covered, {"--input", script});
    const int hidden = FrameOf(paused, "hidden");
    ASSERT_GT(hidden, 0);
    EXPECT_EQ(FrameOf(paused, "shown") - hidden, 120);
    // The same seed gives the same waiting time: only the two hidden seconds differ.
    EXPECT_EQ(FrameOf(paused, "scene", "Level 1") - FrameOf(normal, "scene", "Level 1"), 120);
    std::vector<float> scales;
    for (const auto& e : paused) {
        if (e.value("event", "") == "timeScale")
            scales.push_back(e["timeScale"]);
    }
    EXPECT_EQ(scales, (std::vector<float>{0, 1}));
}

}  // namespace
