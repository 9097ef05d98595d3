// The store as a player reaches it: from the main menu of the game's own content, with touches.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/platform/Files.h"
#include "tests/support/RunVintrel.h"

using namespace Vintrel;
using ::testing::HasSubstr;
using ::testing::Not;
using Vintrel::Testing::RunVintrel;
using Vintrel::Testing::TempDir;

namespace {

const std::string kContent = VINTREL_SOURCE_DIR "/content";

// Taps at 1080 x 1920 pixels: the menu's Store button, then the second row's button (Cherry).
constexpr const char* kOpenStore = "0.5 tap 310 130\n";
constexpr const char* kBuyCherry = "0.5 tap 310 130\n1.5 tap 836 1308\n";

Testing::ProcessResult Menu(const TempDir& data, const char* script, const char* seconds) {
    const auto file = data.path() / "script.touch";
    Host::WriteFileAtomically(file, script);
    return RunVintrel({"simulate", "Main Menu", "--content", kContent, "--data-dir",
                       data.path().string(), "--input", file.string(), "--seconds", seconds,
                       "--events"});
}

}  // namespace

// Open the store, buy Cherry and quit; the next launch shows it bought, in the save file, the
// row and the currency.
TEST(StoreMenu, AnItemBoughtFromTheMenuIsBoughtInTheNextLaunch) {
    TempDir data("store-menu");
    ASSERT_EQ(
        RunVintrel({"prefs", "set", "player_currency", "320", "--data-dir", data.path().string()})
            .exit,
        0);
    const auto first = Menu(data, kBuyCherry, "3");
    ASSERT_EQ(first.exit, 0) << first.err;
    EXPECT_THAT(first.out,
                HasSubstr("\"event\":\"storeRow\",\"name\":\"Cherry\",\"button\":\"100\""));
    EXPECT_THAT(first.out, HasSubstr("\"event\":\"sound\",\"clip\":\"sounds/coin.wav\""));

    const auto second = Menu(data, kOpenStore, "1.5");
    ASSERT_EQ(second.exit, 0) << second.err;
    EXPECT_THAT(second.out,
                HasSubstr("\"event\":\"storeRow\",\"name\":\"Cherry\",\"button\":\"Using\""));
    EXPECT_THAT(second.out,
                HasSubstr("\"event\":\"storeRow\",\"name\":\"Mint\",\"button\":\"50\""));
    // Opening the store clicks its button, but neither buys nor uses anything.
    EXPECT_THAT(second.out, Not(HasSubstr("\"clip\":\"sounds/coin.wav\"")));
    EXPECT_THAT(second.out, Not(HasSubstr("\"clip\":\"sounds/pop.wav\"")));

    const auto dump = RunVintrel({"save", "dump", (data.path() / "save.sav").string()});
    ASSERT_EQ(dump.exit, 0) << dump.err;
    EXPECT_THAT(dump.out, HasSubstr("\"Vintrel.Gameplay.Store.StoreUI\": [\"Cherry\"]"));
    const auto prefs = RunVintrel({"prefs", "list", "--data-dir", data.path().string()});
    EXPECT_THAT(prefs.out, HasSubstr("player_currency = 220"));
    EXPECT_THAT(prefs.out, HasSubstr("store_item_in_use = \"Cherry\""));
}

// Without the currency the same taps buy nothing and leave no save file.
TEST(StoreMenu, ATapWithoutEnoughCurrencyBuysNothing) {
    TempDir data("store-menu-poor");
    const auto run = Menu(data, kBuyCherry, "3");
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_THAT(run.out, Not(HasSubstr("\"button\":\"Using\"")));
    EXPECT_FALSE(Host::FileExists(data.path() / "save.sav"));
}
