/*
 * Checks how a page's query string becomes start options: defaults, accepted spellings and
 * refusals. `ParsePageQuery` returns an optional-like result and fills `error` when it refuses, so
 * the tests assert the result before reading its fields.
 */
#include <gtest/gtest.h>

#include "web/PageOptions.h"

using Vintrel::Web::PageOptions;
using Vintrel::Web::ParsePageQuery;

TEST(PageOptions, AnEmptyAddressStartsAtTheStartUpSceneWithThePlayersFinger) {
    std::string error;
    // Covers no query, a bare question mark, an empty pair and an unknown key; none of them is an
    // error.
    for (const char* query : {"", "?", "?&", "?utm_source=x"}) {
        const auto o = ParsePageQuery(query, error);
        ASSERT_TRUE(o) << query << ": " << error;
        EXPECT_EQ(o->scene, "0");
        EXPECT_FALSE(o->autopilot);
        EXPECT_EQ(o->seed, 1u);
    }
}

TEST(PageOptions, SceneAutopilotAndSeedAreRead) {
    struct Case {
        const char* query;
        std::string scene;
        bool autopilot;
        std::uint64_t seed;
        // Rows that leave this out also check that the parser's own default is 1.
        int steps = 1;
    };
    // The leading question mark is optional. An escape takes exactly two hex digits, so
    // `Level%201` is `%20` followed by `1`, and a plus sign also reads as a space.
    const Case cases[] = {
        {"?scene=1&autopilot", "1", true, 1},
        {"autopilot=1&scene=2", "2", true, 1},
        {"?scene=Level%201", "Level 1", false, 1},
        {"?scene=Level+2&seed=7", "Level 2", false, 7},
        {"?scene=scenes%2Flevel1.json&autopilot=true", "scenes/level1.json", true, 1},
        {"?scene=1&scene=2", "2", false, 1},  // the last one wins, as in a form
        {"?scene=1&autopilot&steps=4", "1", true, 1, 4},
        {"?steps=16", "0", false, 1, 16},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto o = ParsePageQuery(c.query, error);
        ASSERT_TRUE(o) << c.query << ": " << error;
        EXPECT_EQ(o->scene, c.scene) << c.query;
        EXPECT_EQ(o->autopilot, c.autopilot) << c.query;
        EXPECT_EQ(o->seed, c.seed) << c.query;
        EXPECT_EQ(o->steps, c.steps) << c.query;
    }
}

TEST(PageOptions, BadValuesAreRefusedWithTheReason) {
    struct Case {
        const char* query;
        const char* says;
    };
    // The steps rows 0 and 17 sit just outside the range, while 16 is accepted above. `Level%2`
    // breaks off after one hex digit, and `1e3` is refused rather than read as 1 or 1000.
    const Case cases[] = {
        {"?scene=", "?scene= needs"},
        {"?scene", "?scene= needs"},
        {"?scene=Level%2", "broken %-escape"},
        {"?scene=%zz", "broken %-escape"},
        {"?autopilot=no", "?autopilot takes no value"},
        {"?seed=-1", "?seed= needs a whole number"},
        {"?seed=1e3", "?seed= needs a whole number"},
        {"?steps=0", "?steps= needs a whole number from 1 to 16"},
        {"?steps=17", "?steps= needs a whole number from 1 to 16"},
        {"?steps=two", "?steps= needs a whole number from 1 to 16"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParsePageQuery(c.query, error)) << c.query;
        // Looks for a fragment only, so the message may say more around it.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.query << " said: " << error;
    }
}
