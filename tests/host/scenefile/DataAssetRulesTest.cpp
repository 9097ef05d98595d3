/*
 * Tests how a data asset type's own load step and check rules take part in loading and checking
 * content files. Ladder derives top from steps once it is loaded and reports steps that do not
 * rise. The tests write small JSON files and send them through the asset store's Load or through
 * files->Check, and a ladder that breaks its rule is reported by the second yet still returned by
 * the first.
 */
#include <gtest/gtest.h>

#include "tests/host/scenefile/Fixtures.h"

namespace SceneFileTests {
namespace {

// A data asset with something derived at load and a rule of its own for the checker.
class Ladder : public DataAsset {
public:
    std::vector<std::int32_t> steps;
    std::int32_t top = -1;  // derived: the last step
    int loadedCalls = 0;

    void OnLoaded() override {
        ++loadedCalls;
        top = steps.empty() ? -1 : steps.back();
    }
    static void Describe(Description<Ladder>& d) { d.Field("steps", &Ladder::steps); }
    static std::vector<std::string> Check(const Ladder& ladder) {
        std::vector<std::string> out;
        // Starts at 1 so that each step has one before it; an empty or one-step ladder reports
        // nothing. Equal steps count as not climbing: [3, 2, 2] fails at 1 (2 <= 3) and at 2 (2 <=
        // 2).
        for (std::size_t i = 1; i < ladder.steps.size(); ++i) {
            if (ladder.steps[i] <= ladder.steps[i - 1])
                out.push_back("steps[" + std::to_string(i) + "] does not climb");
        }
        return out;
    }
};

class DataAssetRules : public SceneFixture {
protected:
    // Runs after the base constructor has made the service, so the type joins the registry late
    // but before a test reads a file.
    DataAssetRules() { registry.AddAsset<Ladder>("Demo.Ladder"); }
};

TEST_F(DataAssetRules, OnLoadedRunsOnceAfterTheFieldsAreApplied) {
    content.Write("data/ladder.json", R"({"type": "Demo.Ladder", "fields": {"steps": [1, 4, 9]}})");
    AssetStore& store = files->assets();
    Ref<Ladder> ladder = store.Load<Ladder>("data/ladder.json");
    ASSERT_TRUE(ladder);
    EXPECT_EQ(ladder->top, 9);
    store.Load<Ladder>("data/ladder.json");
    EXPECT_EQ(ladder->loadedCalls, 1);
}

TEST_F(DataAssetRules, TheCheckerReportsATypesRulesAfterItsFieldsAndTheGameStillLoadsIt) {
    content.Write("data/bad.json", R"({"type": "Demo.Ladder", "fields": {"steps": [3, 2, 2]}})");
    content.Write("data/typo.json", R"({"type": "Demo.Ladder", "fields": {"steps": [3, "x"]}})");
    EXPECT_EQ(files->Check("data/bad.json"),
              (std::vector<std::string>{"content/data/bad.json: steps[1] does not climb",
                                        "content/data/bad.json: steps[2] does not climb"}));
    // Rules run only on a file whose fields are good.
    const auto typo = files->Check("data/typo.json");
    ASSERT_EQ(typo.size(), 1u);
    EXPECT_NE(typo[0].find("field 'steps[1]'"), std::string::npos) << typo[0];
    EXPECT_TRUE(files->assets().Load<Ladder>("data/bad.json"));
}

}  // namespace
}  // namespace SceneFileTests
