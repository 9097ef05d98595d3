#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

struct RunResult {
    int status;
    std::string output;
};

RunResult Levels(const std::string& args) {
    const std::string command =
        std::string(VINTREL_BINARY_DIR) + "/vintrel levels " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, "popen failed"};
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(LevelsCommand, PassesOnTheGamesContent) {
    const RunResult r = Levels(std::string("check --content ") + VINTREL_SOURCE_DIR + "/content");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("checked, no errors"), std::string::npos) << r.output;
}

class BrokenContent : public ::testing::Test {
protected:
    BrokenContent() {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("vintrel-levels-" + std::to_string(rd())) / "content";
        std::filesystem::create_directories(root_);
    }
    ~BrokenContent() override { std::filesystem::remove_all(root_.parent_path()); }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    std::filesystem::path root_;
};

TEST_F(BrokenContent, FailsWithEveryNamedMessage) {
    Write("build.json", R"({"scenes": ["scenes/good.json", "scenes/missing.json"]})");
    Write("scenes/good.json",
          R"({"objects": [{"name": "A", "children": [{"template": "templates/ok.json"}]}]})");
    Write("templates/ok.json", R"({"template": {"name": "Ok"}})");
    Write("scenes/unknown.json",
          R"({"objects": [{"name": "A", "components": [{"type": "No.Such"}]}]})");
    Write("scenes/malformed.json", "{\"objects\": [\n  {\"name\": }\n]}");
    Write("scenes/typo.json", R"({"objects": [{"name": "A", "actve": false}]})");
    Write("templates/a.json",
          R"({"template": {"name": "A", "children": [{"template": "templates/b.json"}]}})");
    Write("templates/b.json",
          R"({"template": {"name": "B", "children": [{"template": "templates/a.json"}]}})");
    Write("scenes/dangling.json", R"({"objects": [{"template": "templates/gone.json"}]})");
    Write("data/asset.json", R"({"type": "No.Asset"})");

    const RunResult all = Levels("check --content " + root_.string());
    EXPECT_EQ(all.status, 1) << all.output;
    for (const char* expected :
         {"content/build.json: no scene file 'scenes/missing.json'",
          "content/scenes/unknown.json: object 'A': unknown component type 'No.Such'",
          "content/scenes/malformed.json: malformed JSON at line 2, column",
          "content/scenes/typo.json: object 'A': unknown key 'actve'",
          "template cycle: templates/a.json -> templates/b.json -> templates/a.json",
          "content/scenes/dangling.json: object 'gone', template 'templates/gone.json': "
          "template 'templates/gone.json' did not load",
          "content/data/asset.json: unknown asset type 'No.Asset'", "errors in 7 of 9 files"}) {
        EXPECT_NE(all.output.find(expected), std::string::npos) << expected << "\n" << all.output;
    }
    EXPECT_EQ(all.output.find("good.json"), std::string::npos) << all.output;

    const RunResult one = Levels("check scenes/good.json --content " + root_.string());
    EXPECT_EQ(one.status, 0) << one.output;
    const RunResult bad = Levels("check scenes/typo.json --content " + root_.string());
    EXPECT_EQ(bad.status, 1) << bad.output;
    EXPECT_EQ(Levels("check --bogus").status, 2);
}

}  // namespace
