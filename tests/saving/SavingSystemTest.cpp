/*
 * Runs saves and loads against real files: each entity's saveable components are captured under
 * its identifier, written to save.sav and handed back on load. The file is mostly checked by
 * reading it directly, so those checks do not depend on SavingSystem's own load. A save starts
 * from the entries already in the file and replaces those of the active entities, which is why
 * many tests save twice and look at what remained. Each test has its own directory and world.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/Storage.h"
#include "host/nrbf/Reader.h"
#include "host/nrbf/Writer.h"
#include "host/platform/Files.h"
#include "saving/ISaveable.h"
#include "saving/SaveableEntity.h"
#include "saving/SavingSystem.h"
#include "saving/SavingWrapper.h"

using namespace Vintrel;
using namespace Vintrel::Host;
using namespace Vintrel::Gameplay::Saving;
namespace fs = std::filesystem;

namespace {

// A saveable component shaped like the store screen: a list of item names.
class Shelf : public ComponentOf<Shelf>, public ISaveable {
public:
    std::vector<std::string> items;
    // Counts calls, whatever the state holds, so a test can tell no restore from one that changed
    // nothing.
    int restores = 0;
    Nrbf::Value CaptureState() override { return Nrbf::StringList{items}; }
    void RestoreState(const Nrbf::Value& state) override {
        ++restores;
        // A state of another type leaves the items as they are.
        if (const auto* list = state.As<Nrbf::StringList>())
            items = list->items;
    }
};

class Saving : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's directories.
        dir = fs::temp_directory_path() /
              ("vintrel-saving-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The registered name is the key under which the component's state stands in the file.
        // Shelf takes the store screen's name so that the reference files restore into it.
        registry.Add<Shelf>("Vintrel.Gameplay.Store.StoreUI");
        registry.Add<SaveableEntity>("Vintrel.Gameplay.Saving.SaveableEntity");
        world = MakeWorld();
    }
    void TearDown() override {
        // The world goes first, so nothing in it still uses the directory when that is removed.
        world.reset();
        fs::remove_all(dir);
    }
    // Separate from SetUp because the kill test needs a second world on the same directory.
    std::unique_ptr<World> MakeWorld() {
        auto w = std::make_unique<World>();
        w->AddService<Storage>(dir);
        w->AddService<ComponentTypes>(registry);
        return w;
    }
    Shelf& Entity(World& w, const std::string& id, std::vector<std::string> items = {}) {
        GameObject& o = w.CreateObject("Entity " + id);
        o.AddComponent<SaveableEntity>().uniqueIdentifier = id;
        auto& shelf = o.AddComponent<Shelf>();
        shelf.items = std::move(items);
        return shelf;
    }
    SavingSystem& System(World& w) { return w.CreateObject("Saving").AddComponent<SavingSystem>(); }
    fs::path SaveFile() const { return dir / "save.sav"; }
    Nrbf::Dictionary OnDisk() const {
        // The string has to stay alive during the read, as the span only points into it.
        const std::string bytes = ReadFile(SaveFile());
        return Nrbf::ReadSave(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
            "save.sav");
    }
    // The root maps an identifier to an entity's dictionary, which maps a component's type name to
    // its state. Both entries must exist and have these types.
    static std::vector<std::string> ItemsOf(const Nrbf::Dictionary& root, const std::string& id) {
        const auto* entity = root.Find(id)->As<Nrbf::Dictionary>();
        return entity->Find("Vintrel.Gameplay.Store.StoreUI")->As<Nrbf::StringList>()->items;
    }

    fs::path dir;
    ComponentRegistry registry;
    std::unique_ptr<World> world;
};

}  // namespace

TEST_F(Saving, FirstLaunchRestoresNothingAndCreatesNoFileUntilTheFirstSave) {
    Shelf& shelf = Entity(*world, "a1b2c3-store", {"RedHat"});
    GameObject& o = world->CreateDormantObject("Wrapper", world->activeScene());
    // Shares the wrapper's object, and both are added before Activate, so the wrapper finds it on
    // waking.
    o.AddComponent<SavingSystem>();
    auto& wrapper = o.AddComponent<SavingWrapper>();
    world->Activate(o);  // wakes: loads
    EXPECT_EQ(shelf.restores, 0);
    EXPECT_FALSE(fs::exists(SaveFile()));
    wrapper.Save();
    ASSERT_TRUE(fs::exists(SaveFile()));
    EXPECT_EQ(ItemsOf(OnDisk(), "a1b2c3-store"), (std::vector<std::string>{"RedHat"}));
}

TEST_F(Saving, TheWrittenFileIsTheReferenceStream) {
    // The identifier and the item must be those of the reference file, since the comparison is
    // byte for byte.
    Entity(*world, "a1b2c3-store", {"RedHat"});
    System(*world).Save("save");
    const std::string ours = ReadFile(SaveFile());
    const std::string reference = ReadFile(VINTREL_SOURCE_DIR "/tests/data/nrbf/store-one.sav");
    EXPECT_EQ(ours, reference);
}

TEST_F(Saving, EntriesOfEntitiesNotOpenSurviveASave) {
    Entity(*world, "kept", {"A"});
    GameObject& gone = world->CreateObject("Gone");
    gone.AddComponent<SaveableEntity>().uniqueIdentifier = "gone";
    gone.AddComponent<Shelf>().items = {"B"};
    SavingSystem& system = System(*world);
    system.Save("save");
    world->Destroy(gone);
    // Gives the destruction a frame to take effect, so that the second save no longer finds the
    // entity. Its entry can then come only from the file.
    world->Step(0.1f);
    system.Save("save");
    EXPECT_EQ(ItemsOf(OnDisk(), "gone"), (std::vector<std::string>{"B"}));
}

TEST_F(Saving, TwoEntitiesWithOneIdentifierLastWinsAtSaveBothRestoreAtLoad) {
    Entity(*world, "twin", {"first"});
    Shelf& second = Entity(*world, "twin", {"second"});
    SavingSystem& system = System(*world);
    system.Save("save");
    EXPECT_EQ(ItemsOf(OnDisk(), "twin"), (std::vector<std::string>{"second"}));
    // Created after the save with an empty list, so its items can come only from the load.
    Shelf& third = Entity(*world, "twin", {});
    system.Load("save");
    EXPECT_EQ(third.items, (std::vector<std::string>{"second"}));
    // The third entity took the same entry, and that must not keep this one from getting it too.
    EXPECT_EQ(second.restores, 1);
}

TEST_F(Saving, AnInactiveEntityIsNeitherCapturedNorRestored) {
    Entity(*world, "off", {"old"});
    SavingSystem& system = System(*world);
    system.Save("save");
    // The world holds a single Shelf, so this is the one created above.
    Shelf& off = *world->FindObjectOfType<Shelf>();
    // Changed before the entity is switched off: a save that still captured it would write "new".
    off.items = {"new"};
    off.gameObject().SetActive(false);
    system.Save("save");
    EXPECT_EQ(ItemsOf(OnDisk(), "off"), (std::vector<std::string>{"old"}));
    system.Load("save");
    EXPECT_EQ(off.restores, 0);
}

TEST_F(Saving, DeleteThenLoadRestoresNothingAndTheNextSaveHoldsOnlyOpenEntities) {
    Entity(*world, "x", {"1"});
    GameObject& y = world->CreateObject("Y");
    y.AddComponent<SaveableEntity>().uniqueIdentifier = "y";
    y.AddComponent<Shelf>();
    SavingSystem& system = System(*world);
    system.Save("save");
    system.Delete("save");
    EXPECT_FALSE(fs::exists(SaveFile()));
    system.Delete("save");  // no file: nothing happens
    system.Load("save");
    EXPECT_EQ(y.GetComponent<Shelf>()->restores, 0);
    world->Destroy(y);
    world->Step(0.1f);
    system.Save("save");
    // Only x is left. Without the delete, y's entry would have been carried over from the file, as
    // in the test of entities that are not open.
    EXPECT_EQ(OnDisk().entries.size(), 1u);
}

TEST_F(Saving, AFileWithAnotherRootFailsTheLoadAndRestoresNothing) {
    fs::copy_file(VINTREL_SOURCE_DIR "/tests/data/nrbf/wrong-root.sav", SaveFile());
    Shelf& shelf = Entity(*world, "a", {"keep"});
    EXPECT_THROW(System(*world).Load("save"), std::exception);
    EXPECT_EQ(shelf.items, (std::vector<std::string>{"keep"}));
    // A failed save leaves the file as it was.
    const std::string before = ReadFile(SaveFile());
    // Saving reads the existing file first to keep its entries, so it fails on the same root
    // before writing. The system found here is the one created for the load above.
    EXPECT_THROW(world->FindObjectOfType<SavingSystem>()->Save("save"), std::exception);
    EXPECT_EQ(ReadFile(SaveFile()), before);
}

TEST_F(Saving, ReferenceFilesRestoreTheStoreList) {
    fs::copy_file(VINTREL_SOURCE_DIR "/tests/data/nrbf/store-many.sav", SaveFile());
    // The identifier must be the one in the reference file, or nothing would be restored.
    Shelf& shelf = Entity(*world, "d4e5f6-store");
    System(*world).Load("save");
    ASSERT_EQ(shelf.items.size(), 5u);
    EXPECT_EQ(shelf.items[0], "RedHat");
    // The accented letters are given as UTF-8 bytes. The literal is split before the last letter
    // because a hex escape takes in every hex digit that follows, and e is one.
    EXPECT_EQ(shelf.items[2],
              "Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
              "e");
}

TEST_F(Saving, ASaveKilledInTheMiddleLeavesTheOldFileReadable) {
    Entity(*world, "store", {"Old"});
    System(*world).Save("save");
    const std::string before = ReadFile(SaveFile());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A save big enough to be caught half-way.
        auto w = MakeWorld();
        // 4000 entities with 50 names of 40 characters make 8 million characters of names per
        // save.
        for (int i = 0; i < 4000; ++i) {
            std::vector<std::string> names(50, std::string(40, static_cast<char>('a' + i % 26)));
            Entity(*w, "entity-" + std::to_string(i), names);
        }
        // Saves until killed, so the child never returns into the test framework.
        for (;;)
            System(*w).Save("save");
    }
    usleep(300 * 1000);
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so the file can no longer change while it is read.
    waitpid(child, &status, 0);
    // Either the old file or a complete new one, never a torn one.
    const Nrbf::Dictionary root = OnDisk();
    if (ReadFile(SaveFile()) == before) {
        EXPECT_EQ(ItemsOf(root, "store"), (std::vector<std::string>{"Old"}));
    } else {
        // The child's 4000 entities plus "store", carried over from the old file.
        EXPECT_EQ(root.entries.size(), 4001u);
    }
}
