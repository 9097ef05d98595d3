// Scenes larger than the game can hold are refused before anything of them is built, however
// small the file that asks for them.
#include <gtest/gtest.h>

#include <string>

#include "host/scenefile/ContentLimits.h"
#include "tests/host/scenefile/Fixtures.h"

using namespace SceneFileTests;

namespace {

// "{"objects": [{"name": "O0"}, ...]}" with `count` plain objects.
std::string PlainObjects(std::size_t count) {
    // The names run from O0 to O(count - 1), so with 20001 objects the last one is O20000, the
    // name the refusal below has to give.
    std::string text = R"({"objects": [)";
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? ", " : "") + std::string(R"({"name": "O)") + std::to_string(i) + "\"}";
    return text + "]}";
}

// A template whose root holds `uses` uses of `inner` (or plain children when it is empty).
std::string Fan(const std::string& name, int uses, const std::string& inner) {
    // The root counts as an object too. With `inner` empty the template makes uses + 1 objects,
    // otherwise 1 plus `uses` times the objects of `inner`: 100 uses of a template of 101 objects
    // make 1 + 100 * 101 = 10,101.
    std::string text = R"({"template": {"name": ")" + name + R"(", "children": [)";
    for (int i = 0; i < uses; ++i) {
        text += i ? ", " : "";
        text += inner.empty()
                    ? R"({"name": "L)" + std::to_string(i) + "\"}"
                    : R"({"template": ")" + inner + R"(", "name": "U)" + std::to_string(i) + "\"}";
    }
    return text + "]}}";
}

// Joined into one text, a whole list can be compared exactly, so an extra message fails the test
// as well as a missing one.
std::string Messages(const std::vector<std::string>& messages) {
    std::string all;
    for (const auto& m : messages)
        all += m + "\n";
    return all;
}

using SceneLimits = SceneFixture;

TEST_F(SceneLimits, ObjectsPastTheLimitAreRefusedWhereTheyCrossIt) {
    content.Write("scenes/full.json", PlainObjects(kMostObjectsPerFile));
    EXPECT_TRUE(files->Check("scenes/full.json").empty()) << "the limit itself is allowed";

    content.Write("scenes/over.json", PlainObjects(kMostObjectsPerFile + 1));
    const auto over = files->Check("scenes/over.json");
    ASSERT_EQ(over.size(), 1u) << Messages(over);
    EXPECT_EQ(over[0],
              "content/scenes/over.json: more than 20000 objects by object 'O20000' (a template "
              "use counts every object of its template); a scene or template may make at most "
              "20000: split it");

    // A file of a few kilobytes that would build 20,202 objects: templates inside templates.
    content.Write("templates/leaves.json", Fan("Leaves", 100, ""));                   // 101 objects
    content.Write("templates/tree.json", Fan("Tree", 100, "templates/leaves.json"));  // 10,101
    content.Write("scenes/forest.json",
                  R"({"objects": [{"template": "templates/tree.json", "name": "T1"},
                                  {"template": "templates/tree.json", "name": "T2"}]})");
    try {
        // T1 brings the count to 10,101 and T2 to 20,202, so the limit is crossed inside T2. The
        // message names the use in the scene, not the object deep in the template where the count
        // ran over.
        files->Prepare("scenes/forest.json");
        ADD_FAILURE() << "a scene of 20,202 objects was accepted";
    } catch (const SceneFileError& e) {
        EXPECT_NE(Messages(e.messages())
                      .find("content/scenes/forest.json: more than 20000 objects by object 'T2'"),
                  std::string::npos)
            << Messages(e.messages());
    }
    // The refusal must come before building, so neither the scene nor the template scene may hold
    // a part of the forest.
    EXPECT_TRUE(world->activeScene().objects().empty());
    EXPECT_TRUE(world->templateScene().objects().empty());
}

TEST_F(SceneLimits, AFileLargerThanTheLimitIsRefusedUnreadWithItsSize) {
    // Valid JSON all through, so only its size can be the matter.
    const std::string pad(kMostContentFileBytes, ' ');
    // The padding alone is as long as the limit, and the 15 bytes of JSON around it take the file
    // over. The message must say 4.1 MB for so small an excess, as 4.0 would seem to fit a limit
    // of 4 MB.
    content.Write("scenes/padded.json", R"({"objects": [)" + pad + "]}");
    content.Write("templates/padded.json", R"({"template": {"name": "P"}})" + pad);
    content.Write("scenes/uses-padded.json",
                  R"({"objects": [{"template": "templates/padded.json"}]})");
    const std::string tooLarge =
        "the file is 4.1 MB, larger than a content file may be (4 MB): split it into smaller "
        "scenes or templates";

    EXPECT_EQ(Messages(files->Check("scenes/padded.json")),
              "content/scenes/padded.json: " + tooLarge + "\n");
    try {
        files->Prepare("scenes/padded.json");
        ADD_FAILURE() << "accepted";
    } catch (const SceneFileError& e) {
        EXPECT_EQ(Messages(e.messages()), "content/scenes/padded.json: " + tooLarge + "\n");
    }
    // The scene here is small and only its template is too large. The scene's error names the
    // template that did not load and then carries the template's own message, file name included.
    EXPECT_NE(Messages(files->Check("scenes/uses-padded.json"))
                  .find("template 'templates/padded.json' did not load: "
                        "content/templates/padded.json: " +
                        tooLarge),
              std::string::npos)
        << Messages(files->Check("scenes/uses-padded.json"));
}

}  // namespace
