#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/nrbf/Reader.h"
#include "host/nrbf/Writer.h"
#include "host/platform/Files.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/TempDir.h"

using namespace Vintrel;
using namespace Vintrel::Testing;
namespace fs = std::filesystem;

namespace {

constexpr const char* kStoreType = "Vintrel.Gameplay.Store.StoreUI";

class Store : public ::testing::Test {
protected:
    Catalogue catalogue{{{"Cherry", 100}, {"Mint", 250}, {"Cocoa", 40}}};
    TempDir dir{"store"};

    void SetCurrency(int amount) {
        Host::PreferenceStore(dir / "prefs.sqlite3").SetInt("player_currency", amount);
    }
    fs::path SaveFile() const { return dir / "save.sav"; }
    // The purchases save.sav holds for the store screen.
    std::vector<std::string> Saved() const {
        const std::string bytes = Host::ReadFile(SaveFile());
        const Host::Nrbf::Dictionary root = Host::Nrbf::ReadSave(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
            "save.sav");
        const auto* entity = root.Find("store-screen")->As<Host::Nrbf::Dictionary>();
        return entity->Find(kStoreType)->As<Host::Nrbf::StringList>()->items;
    }
    void WriteSave(Host::Nrbf::Value storeEntry) {
        Host::Nrbf::Dictionary entity, root;
        entity.Set(kStoreType, std::move(storeEntry));
        root.Set("store-screen", std::move(entity));
        Host::WriteFileAtomically(SaveFile(), Host::Nrbf::Write(Host::Nrbf::Value(root)));
    }
};

TEST_F(Store, RowsFollowTheCatalogueWithNameAndPriceAndAnEmptyCatalogueDrawsNone) {
    {
        Launch game(dir.path(), catalogue);
        const auto rows = game.Rows();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0]->nameText->text, "Cherry");
        EXPECT_EQ(rows[1]->buttonText->text, "250");
        EXPECT_TRUE(rows[2]->currencyIcon->gameObject().activeSelf());
        EXPECT_FALSE(fs::exists(SaveFile())) << "drawing saves nothing";
    }
    Catalogue empty({});
    Launch game(dir.path(), empty);
    EXPECT_TRUE(game.Rows().empty());
}

// Currency equal to the price is enough; one short refuses without a save, a sound or a redraw.
TEST_F(Store, BuyingNeedsTheWholePrice) {
    struct Case {
        int currency;
        bool bought;
    };
    for (const Case c : {Case{100, true}, Case{99, false}}) {
        SCOPED_TRACE(c.currency);
        TempDir device("store-buy");
        Host::PreferenceStore(device / "prefs.sqlite3").SetInt("player_currency", c.currency);
        Launch game(device.path(), catalogue);
        std::vector<int> heard;
        game.prefs->onCurrencyUpdated.Subscribe([&](int v) { heard.push_back(v); });
        Host::Ref<Host::GameObject> before(&game.Row("Cherry").gameObject());
        game.Press("Cherry");
        EXPECT_EQ(game.store->PurchasedItems().size(), c.bought ? 1u : 0u);
        EXPECT_EQ(game.prefs->GetCurrentCurrency(), c.bought ? 0 : 99);
        EXPECT_EQ(game.Prefs().GetInt("player_currency", -1), c.bought ? 0 : 99);
        EXPECT_EQ(heard, c.bought ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_EQ(fs::exists(device / "save.sav"), c.bought);
        EXPECT_EQ(static_cast<bool>(before), !c.bought) << "a purchase redraws the rows";
        // A purchase plays the buy sound only, and the item bought is the one in use.
        EXPECT_EQ(game.Sounds(), c.bought ? std::vector<std::string>{"sounds/buy.wav"}
                                          : std::vector<std::string>{});
        EXPECT_EQ(game.Row("Cherry").buttonText->text, c.bought ? "Using" : "100");
        EXPECT_EQ(game.Row("Cherry").currencyIcon->gameObject().activeSelf(), !c.bought);
        EXPECT_EQ(game.Row("Cherry").GetButton().interactable, !c.bought);
        EXPECT_EQ(game.Prefs().GetString("store_item_in_use", ""), c.bought ? "Cherry" : "");
    }
}

TEST_F(Store, PurchasesAreSavedInTheOrderTheyWereMade) {
    SetCurrency(1000);
    Launch game(dir.path(), catalogue);
    game.Press("Mint");
    game.Press("Cherry");
    EXPECT_EQ(game.prefs->GetCurrentCurrency(), 650);
    EXPECT_EQ(Saved(), (std::vector<std::string>{"Mint", "Cherry"}));
}

// After a restart the bought items are restored whichever of the wrapper and the screen wakes
// first: "Use" without the icon, and "Using" for the item in use.
TEST_F(Store, PurchasesSurviveARestartInEitherWakeOrder) {
    SetCurrency(500);
    {
        Launch game(dir.path(), catalogue);
        game.Press("Mint");
        game.Press("Cocoa");
    }
    for (bool wrapperFirst : {true, false}) {
        SCOPED_TRACE(wrapperFirst ? "wrapper first" : "store first");
        Launch again(dir.path(), catalogue, wrapperFirst);
        EXPECT_EQ(again.store->PurchasedItems(), (std::vector<std::string>{"Mint", "Cocoa"}));
        EXPECT_EQ(again.Row("Mint").buttonText->text, "Use");
        EXPECT_FALSE(again.Row("Mint").currencyIcon->gameObject().activeSelf());
        EXPECT_TRUE(again.Row("Mint").GetButton().interactable);
        EXPECT_EQ(again.Row("Cocoa").buttonText->text, "Using");
        EXPECT_EQ(again.Row("Cherry").buttonText->text, "100");
        EXPECT_EQ(again.prefs->GetCurrentCurrency(), 210);
    }
}

// "Use" saves, redraws and plays the use sound; the currency and the purchases stay.
TEST_F(Store, UsingAnItemSavesRedrawsAndPlaysTheUseSoundOnly) {
    SetCurrency(500);
    Launch game(dir.path(), catalogue);
    game.Press("Mint");
    game.Press("Cocoa");
    game.Sounds();
    fs::remove(SaveFile());
    Host::Ref<Host::GameObject> before(&game.Row("Mint").gameObject());
    game.Press("Mint");
    EXPECT_FALSE(before);
    EXPECT_EQ(game.Sounds(), std::vector<std::string>{"sounds/use.wav"});
    EXPECT_EQ(Saved(), (std::vector<std::string>{"Mint", "Cocoa"}));
    EXPECT_EQ(game.prefs->GetCurrentCurrency(), 210);
    EXPECT_EQ(game.Row("Mint").buttonText->text, "Using");
    EXPECT_EQ(game.Row("Cocoa").buttonText->text, "Use");
}

// Purchases are kept by asset name: an item renamed since counts as not bought.
TEST_F(Store, ARenamedItemCountsAsNotBought) {
    WriteSave(Host::Nrbf::StringList{{"Cherry Red", "Mint"}});
    Launch game(dir.path(), catalogue);
    EXPECT_EQ(game.Row("Cherry").buttonText->text, "100");
    EXPECT_EQ(game.Row("Mint").buttonText->text, "Use");
}

// A store entry of another type is logged with the file and leaves the store empty; the file
// keeps it until the next purchase saves over it.
TEST_F(Store, AStoreEntryThatIsNotAListStartsEmptyAndLogsTheFile) {
    WriteSave(Host::Nrbf::Value(std::string("Mint")));
    const std::string before = Host::ReadFile(SaveFile());
    SetCurrency(100);
    Launch game(dir.path(), catalogue);
    EXPECT_TRUE(game.store->PurchasedItems().empty());
    ASSERT_EQ(game.log.size(), 1u);
    EXPECT_NE(game.log[0].find(SaveFile().string() + ": the store's purchases are saved as a "
                                                     "System.String, not a list of strings"),
              std::string::npos)
        << game.log[0];
    EXPECT_EQ(game.Row("Mint").buttonText->text, "250");
    game.world.Step(1.0f / 60);
    EXPECT_EQ(Host::ReadFile(SaveFile()), before);
    game.Press("Cocoa");
    EXPECT_EQ(Saved(), std::vector<std::string>{"Cocoa"});
}

// The runner wears the material of the item in use, in this launch and the next; without one
// (or with a name the catalogue lost) it keeps its own look.
TEST_F(Store, TheRunnerWearsTheItemInUse) {
    SetCurrency(500);
    {
        Launch game(dir.path(), catalogue);
        EXPECT_EQ(game.body->sharedMaterial.get(), &game.ownLook);
        game.Press("Mint");
        EXPECT_EQ(game.body->sharedMaterial.get(), catalogue.items[1]->GetMaterial());
        game.Press("Cocoa");
        EXPECT_EQ(game.wearer->WornItem(), catalogue.items[2].get());
    }
    {
        Launch again(dir.path(), catalogue);
        EXPECT_EQ(again.body->sharedMaterial.get(), catalogue.items[2]->GetMaterial());
        again.Prefs().SetString("store_item_in_use", "Retired");
        again.wearer->Wear();
        EXPECT_EQ(again.body->sharedMaterial.get(), &again.ownLook);
    }
}

// A purchase interrupted by the process dying never leaves the currency paid for an item the
// save file does not hold: the file takes the item before the currency is lowered. The child
// buys a long catalogue one item at a time and is killed at a different moment each round.
TEST_F(Store, AKilledPurchaseNeverLosesPaidCurrency) {
    std::vector<Item> many;
    for (int i = 0; i < 400; ++i)
        many.push_back({"Item" + std::to_string(i), 1});
    Catalogue big(many);
    constexpr int kCurrency = 1000;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        TempDir device("store-kill");
        Host::PreferenceStore(device / "prefs.sqlite3").SetInt("player_currency", kCurrency);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Launch game(device.path(), big);
            for (const auto& item : big.items)
                game.Press(item->GetName());
            _exit(0);
        }
        usleep(static_cast<useconds_t>(40'000 + round * 23'000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const int currency =
            Host::PreferenceStore(device / "prefs.sqlite3").GetInt("player_currency", -1);
        int bought = 0;
        if (fs::exists(device / "save.sav")) {
            const std::string bytes = Host::ReadFile(device / "save.sav");
            const auto root = Host::Nrbf::ReadSave(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                "save.sav");
            if (const Host::Nrbf::Value* entity = root.Find("store-screen"))
                bought = static_cast<int>(entity->As<Host::Nrbf::Dictionary>()
                                              ->Find(kStoreType)
                                              ->As<Host::Nrbf::StringList>()
                                              ->items.size());
        }
        // Paid for every item held, or for all but the last one (bought, not yet paid).
        EXPECT_TRUE(currency == kCurrency - bought || currency == kCurrency - bought + 1)
            << "currency " << currency << " with " << bought << " items saved";
    }
}

}  // namespace
