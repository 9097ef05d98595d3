/*
 * Checks what the player is shown about price, currency and level, through popups spawned at a
 * cone and texts kept on screen. Hud makes each text on a sleeping object, the test adds a display
 * and points it at the text, and only then wakes the object. One frame brings up the first values;
 * after that a price or currency change reaches the text inside the call itself, which is why
 * several checks follow a change with no frame between.
 */
#include "host/ui/Text.h"
#include "run/CurrencyDisplay.h"
#include "run/LevelProgressDisplay.h"
#include "stack/PriceDisplay.h"
#include "tests/stack/StackFixture.h"

using namespace Vintrel;
using Vintrel::Testing::StackFixture;

class PriceFeedback : public StackFixture {
protected:
    Host::Text& Hud(const std::string& name) {
        return world.CreateDormantObject(name, world.activeScene(), &hud->transform())
            .AddComponent<Host::Text>();
    }
};

TEST_F(PriceFeedback, PopupsShowTheAskedAmountWhereTheSpawnerSaysInRedForALoss) {
    BuildStackLevel();
    // Gives the template a colour of its own, so the checks can tell a popup that keeps it, as the
    // one for 0 does, from one turned red by a loss.
    popup->GetComponent<Host::TextLabel>()->color = Color{0.2f, 0.8f, 0.2f, 1};
    auto* spawner = first->GetComponent<PriceEffectSpawner>();
    spawner->positionOffset = {0, 1.5f, 0};
    spawner->SpawnEffect(0);
    spawner->SpawnEffect(-2);
    spawner->SpawnEffect(3);
    const auto effects = world.FindObjectsOfType<PriceEffect>();
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0]->priceText->text, "$0");
    EXPECT_EQ(effects[0]->priceText->color, Color(0.2f, 0.8f, 0.2f, 1));
    EXPECT_EQ(effects[1]->priceText->text, "$-2");
    EXPECT_EQ(effects[1]->priceText->color, Color(1, 0, 0, 1));
    EXPECT_EQ(effects[2]->priceText->text, "$3");
    EXPECT_EQ(effects[2]->transform().position(),
              first->transform().position() + Vector3(0, 1.5f, 0));
    // With no parent, the popup is not destroyed along with the cone.
    EXPECT_EQ(effects[2]->transform().parent(), nullptr);
    // Popups outlive the cone that spawned them.
    world.Destroy(first->gameObject());
    gameplay->FinishLevel();
    Frame();
    EXPECT_EQ(world.FindObjectsOfType<PriceEffect>().size(), 3u);
}

TEST_F(PriceFeedback, TheOnScreenTextsFollowPriceCurrencyAndLevel) {
    // Both values are stored before the level is built, so 40 and level 3 are what the first frame
    // shows.
    Host::PreferencesOf(world).SetInt("player_currency", 40);
    Host::PreferencesOf(world).SetInt("completed_level_number", 3);
    BuildStackLevel();
    Host::Text& priceText = Hud("Price");
    Host::Text& currencyText = Hud("Currency");
    Host::Text& levelText = Hud("Level");
    auto& display = priceText.gameObject().AddComponent<PriceDisplay>();
    display.priceText = &priceText;
    currencyText.gameObject().AddComponent<CurrencyDisplay>().currencyText = &currencyText;
    auto& level = levelText.gameObject().AddComponent<LevelProgressDisplay>();
    level.levelManager = levels;
    level.currentLevelText = &levelText;
    for (Host::Text* t : {&priceText, &currencyText, &levelText})
        world.Activate(t->gameObject());
    Frame();
    EXPECT_EQ(priceText.text, "$1");
    EXPECT_EQ(currencyText.text, "40");
    EXPECT_EQ(levelText.text, "Level 3");
    price->AddPrice(4);
    // The amount is added to the balance, not put in its place: 40 - 50 = -10, and the text shows
    // a negative balance as it is.
    prefs->SetCurrency(-50);
    EXPECT_EQ(priceText.text, "$5");
    EXPECT_EQ(currencyText.text, "-10");
    // A display destroyed before its manager hears nothing more and does not crash.
    world.Destroy(priceText.gameObject());
    world.Destroy(currencyText.gameObject());
    Frame();
    price->AddPrice(1);
    prefs->SetCurrency(1);
}

TEST_F(PriceFeedback, TheOnScreenPriceSwellsOnAChangeAndSettlesBack) {
    BuildStackLevel();
    Host::Text& priceText = Hud("Price");
    priceText.fontSize = 80;
    auto& display = priceText.gameObject().AddComponent<PriceDisplay>();
    display.priceText = &priceText;
    world.Activate(priceText.gameObject());
    Frame();
    EXPECT_FLOAT_EQ(priceText.fontSize, 80) << "showing the first price is no change";
    price->AddPrice(2);
    EXPECT_FLOAT_EQ(priceText.fontSize, 80 * display.pulseScale);
    // Six frames are part of the way through the pulse: smaller than the peak, not yet back at 80.
    Frame(6);
    EXPECT_LT(priceText.fontSize, 80 * display.pulseScale);
    EXPECT_GT(priceText.fontSize, 80);
    price->AddPrice(1);  // a change mid-pulse starts it again from the same rest size
    EXPECT_FLOAT_EQ(priceText.fontSize, 80 * display.pulseScale);
    Frame(30);
    EXPECT_FLOAT_EQ(priceText.fontSize, 80);
    price->AddPrice(0);  // the same text: no pulse
    EXPECT_FLOAT_EQ(priceText.fontSize, 80);
}
