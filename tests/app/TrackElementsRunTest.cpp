// The scene that holds one of every track element, played headless by the autopilot: the run
// completes, and the event lines show each machine charging, both gates upgrading, the sell gate
// selling and an obstacle knocking cones loose - each cone served at most once per element.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

#include "tests/support/RunVintrel.h"

using Vintrel::Testing::RunVintrel;
using Vintrel::Testing::TempDir;

TEST(TrackElementsRun, TheAutopilotPlaysEveryElementThroughToACompletedRun) {
    TempDir data("track-elements");
    const std::string content = VINTREL_SOURCE_DIR "/content";
    const auto run = RunVintrel({"simulate", content + "/scenes/track-elements.json", "--content",
                                 content, "--autopilot", "--events", "--seconds", "90",
                                 "--data-dir", data.path().string()});
    ASSERT_EQ(run.exit, 0) << run.err;

    std::map<std::pair<std::string, std::string>, int> count;  // (event, element) -> lines
    std::set<std::tuple<std::string, std::string, std::string>> served;
    nlohmann::json summary;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line);
        if (!j.contains("event")) {
            summary = j;
            continue;
        }
        if (!j.contains("element"))
            continue;
        const std::string event = j["event"], element = j["element"], cone = j["cone"];
        ++count[{event, element}];
        if (event == "charge" || event == "upgrade") {
            EXPECT_TRUE(served.insert({event, element, cone}).second)
                << cone << " served twice by " << element;
        }
    }
    EXPECT_EQ(summary["state"], "completed") << run.out;
    EXPECT_GT(summary["price"].get<int>(), 1);

    for (const char* machine : {"Ice Cream Machine", "Custard Machine", "Toppings Machine",
                                "Cherry Machine", "Spoon Machine"})
        EXPECT_GT((count[{"charge", machine}]), 0) << machine << " never charged";
    EXPECT_GT((count[{"upgrade", "Upgrade Gate"}]), 0);
    EXPECT_GT((count[{"upgrade", "Decision Gate"}]), 0);
    EXPECT_GT((count[{"sale", "Sell Gate"}]), 0);
    EXPECT_GT((count[{"knockoff", "Barrier"}]) + (count[{"knockoff", "Spikes"}]), 0)
        << "no obstacle knocked a cone loose";
}
