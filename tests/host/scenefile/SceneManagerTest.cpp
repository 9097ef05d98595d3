/*
 * Checks how scenes are switched by index, name or file, and how the build list behind the indices
 * is read. A load request is checked at once and answered with true or false, but the world
 * changes only during a later Step; an async load spreads the work over several steps and reports
 * progress. Scenes get their index from their place in "scenes", while "screens" can be opened by
 * name and have none, shown as -1. A refused or failed load leaves the current scene as it was and
 * adds to the fixture's `errors`.
 */
#include <gtest/gtest.h>

#include "host/scenefile/SceneManager.h"
#include "tests/host/scenefile/Fixtures.h"

namespace SceneFileTests {
namespace {

// The indices used throughout are start 0, one 1 and bad 2. bad.json has an unknown component type
// on purpose, for the tests of failing loads.
struct Manager : SceneFixture {
    // Owned by the world as one of its services; this pointer only borrows it.
    SceneManager* manager = nullptr;
    Manager() {
        content.Write("build.json",
                      R"({"scenes": ["scenes/start.json", "scenes/one.json", "scenes/bad.json"],
                          "screens": ["scenes/menu.json"]})");
        content.Write("scenes/menu.json",
                      R"({"name": "Main Menu", "objects": [{"name": "Menu"}]})");
        content.Write("scenes/start.json", R"({"objects": [{"name": "Boot"}]})");
        content.Write("scenes/one.json", R"({"name": "Level One", "objects": [{"name": "Runner",
            "components": [{"type": "Demo.Mover", "fields": {"lives": 7}}]}]})");
        content.Write("scenes/bad.json",
                      R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
        // build.json must be written before this line, since BuildList::Read reads it here. The
        // scene files are looked at later, when a name or a load asks for them.
        manager = &world->AddService<SceneManager>(*files, BuildList::Read(content.root()));
    }
    // Requested loads take effect in here, so a test calls it between asking for a scene and
    // looking at the world.
    void Frame() { world->Step(1.0f / 60); }
    std::vector<std::string> RootNames() {
        std::vector<std::string> names;
        for (GameObject* r : world->activeScene().rootObjects())
            names.push_back(r->name());
        return names;
    }
};

// start.json gives no name, so its stem is used, while one.json names itself "Level One". The
// screen is left out of the count of 3, and the index stays -1 until a scene has been loaded.
TEST_F(Manager, ReadsTheBuildListWithNamesFromFilesOrStems) {
    EXPECT_EQ(manager->sceneCount(), 3);
    EXPECT_EQ(manager->buildList().At(0)->name, "start");
    EXPECT_EQ(manager->buildList().At(1)->name, "Level One");
    EXPECT_EQ(manager->activeSceneBuildIndex(), -1);
}

// A run opens the scene files whose names it needs, when it needs them, and each once.
TEST_F(Manager, NamesAreReadFromTheFilesWhenFirstAskedForAndThenKept) {
    // The fixture has already read the build list, so finding the new names below proves that the
    // scene files had not been opened for their names by then.
    content.Write("scenes/one.json", R"({"name": "Renamed", "objects": []})");
    content.Write("scenes/menu.json", R"({"name": "Other Menu", "objects": []})");
    EXPECT_TRUE(manager->LoadScene(0)) << "by index: no name is read";
    EXPECT_EQ(manager->buildList().IndexOfName("Renamed"), 1);
    EXPECT_NE(manager->buildList().FindScreen("Other Menu"), nullptr);
    // The name has been read by now, so this change must go unseen: "Again" is not found and the
    // entry still says "Renamed".
    content.Write("scenes/one.json", R"({"name": "Again", "objects": []})");
    EXPECT_EQ(manager->buildList().IndexOfName("Again"), -1);
    EXPECT_EQ(manager->buildList().entries()[1].name, "Renamed");
    // Searching for a name that no entry has goes through the whole list, so the third entry has
    // its name by now as well, taken from the stem.
    EXPECT_EQ(manager->buildList().entries()[2].name, "bad");
}

TEST_F(Manager, LoadingTwiceCreatesFreshComponentsAndKeptObjectsSurvive) {
    ASSERT_TRUE(manager->LoadScene("Level One"));
    EXPECT_EQ(manager->activeSceneBuildIndex(), -1) << "the switch waits for the frame's end";
    Frame();
    EXPECT_EQ(manager->activeSceneBuildIndex(), 1);
    EXPECT_EQ(world->activeScene().name(), "Level One");
    Mover* first = world->FindObjectOfType<Mover>();
    ASSERT_NE(first, nullptr);
    // Changed from the file's 7, so that finding 7 after the second load proves the component was
    // made anew rather than reused.
    first->lives = 1;
    Ref<Mover> firstRef(first);

    GameObject& kept = world->CreateObject("Kept");
    kept.AddComponent<Counter>().count = 42;
    // Without this call the object would go with the old scene at the next switch.
    world->DontDestroyOnLoad(kept);

    ASSERT_TRUE(manager->LoadScene(1));
    Frame();
    EXPECT_FALSE(firstRef) << "the old scene's components are gone";
    Mover* second = world->FindObjectOfType<Mover>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->lives, 7);
    EXPECT_EQ(second->awakeCount, 1);
    // one.json has no Counter, so the one found here can only be the kept object's.
    Counter* keptCounter = world->FindObjectOfType<Counter>();
    ASSERT_NE(keptCounter, nullptr);
    EXPECT_EQ(keptCounter->count, 42);
}

TEST_F(Manager, ScenesNotInTheListOrWithErrorsLogAndChangeNothing) {
    ASSERT_TRUE(manager->LoadScene(0));
    Frame();
    // Four loads fail for their index or name and one, index 2, because its file is broken. The
    // async request with an unknown index gives null instead of an operation.
    for (auto load : std::vector<std::function<bool()>>{
             [&] { return manager->LoadScene(7); }, [&] { return manager->LoadScene(-1); },
             [&] { return manager->LoadScene("Nowhere"); }, [&] { return manager->LoadScene(2); },
             [&] { return manager->LoadSceneAsync(9) != nullptr; }}) {
        errors.clear();
        EXPECT_FALSE(load());
        EXPECT_FALSE(errors.empty());
        // A step is run after each refusal, since a switch wrongly queued by it would show only
        // then.
        Frame();
        EXPECT_EQ(manager->activeSceneBuildIndex(), 0);
        EXPECT_EQ(RootNames(), std::vector<std::string>{"Boot"});
    }
    // The list is cleared before each request, so what it holds here comes from the last one,
    // index 9.
    EXPECT_NE(errors.front().find("no scene with build index 9"), std::string::npos);
}

TEST_F(Manager, AsyncProgressRisesToOneAndSwitches) {
    auto op = manager->LoadSceneAsync(1);
    ASSERT_NE(op, nullptr);
    EXPECT_FLOAT_EQ(op->progress(), 0);
    std::vector<float> seen;
    // The limit of ten frames makes a load that never finishes fail the test instead of hanging
    // it.
    for (int i = 0; i < 10 && !op->isDone(); ++i) {
        Frame();
        seen.push_back(op->progress());
        if (!op->isDone()) {
            EXPECT_EQ(manager->activeSceneBuildIndex(), -1);
        }
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    // Four steps are needed: three raise the progress by 0.3 each and the fourth makes the switch
    // and sets 1. The old scene stays active up to 0.9.
    EXPECT_EQ(seen, (std::vector<float>{0.3f, 0.6f, 0.9f, 1.0f}));
    EXPECT_EQ(manager->activeSceneBuildIndex(), 1);
}

// The index is in the list, so unlike an unknown one it does give an operation, and the fault
// shows only as the load runs. A failed operation is done as well, so isDone alone does not mean
// that the scene was switched.
TEST_F(Manager, AsyncLoadOfABrokenSceneFailsAndChangesNothing) {
    auto op = manager->LoadSceneAsync(2);
    for (int i = 0; i < 10 && !op->isDone(); ++i)
        Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(manager->activeSceneBuildIndex(), -1);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("content/scenes/bad.json: object 'X': unknown component type 'Nope'"),
              std::string::npos);
}

TEST_F(Manager, LoadsAFileOutsideTheBuildList) {
    content.Write("extra/free.json", R"({"objects": [{"name": "Free"}]})");
    ASSERT_TRUE(manager->LoadSceneFile((content.root() / "extra/free.json").string()));
    Frame();
    EXPECT_EQ(manager->activeSceneBuildIndex(), -1);
    EXPECT_EQ(RootNames(), std::vector<std::string>{"Free"});
    // A file that is in the build list gets its index even when it is asked for by path; the free
    // file above has none and leaves -1.
    ASSERT_TRUE(manager->LoadSceneFile("scenes/one.json"));
    Frame();
    EXPECT_EQ(manager->activeSceneBuildIndex(), 1);
}

// A menu opens by name, at once or over frames, without taking a place in the level order.
TEST_F(Manager, ScreensOpenByNameWithoutABuildIndex) {
    EXPECT_EQ(manager->sceneCount(), 3);
    ASSERT_TRUE(manager->LoadScene("Main Menu"));
    Frame();
    EXPECT_EQ(world->activeScene().name(), "Main Menu");
    EXPECT_EQ(manager->activeSceneBuildIndex(), -1);
    // A level is loaded in between so that the index has to go back from 1 to -1 when the menu
    // opens again.
    ASSERT_TRUE(manager->LoadScene(1));
    Frame();
    auto op = manager->LoadSceneAsync("Main Menu");
    ASSERT_NE(op, nullptr);
    for (int i = 0; i < 10 && !op->isDone(); ++i)
        Frame();
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(RootNames(), std::vector<std::string>{"Menu"});
    EXPECT_EQ(manager->activeSceneBuildIndex(), -1);
}

// These are mistakes in the form of build.json itself, and Read throws for them. Entries that are
// well formed but cannot be played are left to Problems, as the next test shows.
TEST(BuildListFile, MistakesInTheScreensListAreNamed) {
    ContentDir content;
    for (const auto& [text, expected] : std::vector<std::pair<std::string, std::string>>{
             {R"({"scenes": [], "screens": "scenes/menu.json"})",
              "\"screens\" must be a list of scene file paths"},
             {R"({"scenes": [], "screens": [3]})", "screen 0: expected a file path, got 3"},
             {R"({"scenes": [], "menus": []})", "unknown key \"menus\""}}) {
        content.Write("build.json", text);
        try {
            BuildList::Read(content.root());
            ADD_FAILURE() << "no error for " << text;
        } catch (const SceneFileError& e) {
            ASSERT_FALSE(e.messages().empty());
            EXPECT_NE(e.messages()[0].find(expected), std::string::npos) << e.messages()[0];
        }
    }
}

}  // namespace
// Read takes all four entries, so the indices stay as the file gives them, and Problems then names
// those that are no scenes, counting from 0. The number 1e400 keeps huge.json from parsing, so its
// "Huge" is not seen and the stem stands in; Problems does not list it.
TEST(BuildListFile, AnUnreadableSceneBlocksOnlyItselfAndWhatCannotBePlayedIsNamed) {
    ContentDir content;
    content.Write("build.json", R"({"scenes": ["scenes/a.json", "scenes/huge.json",
        "templates/t.json", "scenes"], "screens": ["data/note.json"]})");
    content.Write("scenes/a.json", R"({"name": "Level A", "objects": []})");
    content.Write("scenes/huge.json",
                  R"({"name": "Huge", "objects": [{"name": "X", "position": [1e400, 0, 0]}]})");
    content.Write("templates/t.json", R"({"template": {"name": "T"}})");
    content.Write("data/note.json", R"({"type": "Demo.Note"})");
    const BuildList list = BuildList::Read(content.root());
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.At(0)->name, "Level A");
    EXPECT_EQ(list.At(1)->name, "huge") << "a scene that does not parse keeps its stem";
    const std::vector<std::string> expected = {
        "content/build.json: scene 2 ('templates/t.json'): a template, not a scene",
        "content/build.json: scene 3 ('scenes'): not a file",
        "content/build.json: screen 0 ('data/note.json'): a data asset, not a scene",
    };
    EXPECT_EQ(list.Problems(content.root()), expected);

    // An empty list is no mistake of form, so Read accepts it and the complaint comes from
    // Problems.
    content.Write("build.json", R"({"scenes": []})");
    EXPECT_EQ(BuildList::Read(content.root()).Problems(content.root()),
              std::vector<std::string>{
                  "content/build.json: \"scenes\" names no scene, so there is nothing to play"});
}

}  // namespace SceneFileTests
