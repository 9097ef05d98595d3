// The end-of-run panels: the complete panel grows in and counts the run's price into the
// currency total; the fail panel says what ended the run; a fail zone ends only a live run.

#include <gtest/gtest.h>

#include "host/collision/Collider.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "run/EndPanels.h"
#include "tests/run/RunFixture.h"

namespace Vintrel::Testing {
namespace {

using Utilities::CompletePanel;
using Utilities::FailPanel;
using Utilities::FailZone;

class EndPanels : public RunFixture {
protected:
    // A panel under the popup with a title text of 80.
    Host::RectTransform& Panel(GameObject& popup) {
        GameObject& p = world.CreateObject("Panel", &popup.transform());
        auto& rect = p.AddComponent<Host::RectTransform>();
        rect.sizeDelta = {800, 600};
        GameObject& title = world.CreateObject("Title", &p.transform());
        title.AddComponent<Host::RectTransform>().SetAnchoredPosition({0, -100});
        title.AddComponent<Host::Text>().fontSize = 80;
        return rect;
    }
    Host::Text& Label(GameObject& popup, const std::string& name) {
        return world.CreateObject(name, &popup.transform()).AddComponent<Host::Text>();
    }
};

TEST_F(EndPanels, TheCompletePanelGrowsInAndCountsThePriceIntoTheTotal) {
    Host::PreferencesOf(world).SetInt("player_currency", 40);
    BuildLevel();
    Host::RectTransform& rect = Panel(*completePopup);
    auto& panel = completePopup->AddComponent<CompletePanel>();
    panel.panel = &rect;
    panel.earnedText = &Label(*completePopup, "Earned");
    panel.totalText = &Label(*completePopup, "Total");
    Host::Text& title = *rect.transform().children()[0]->gameObject().GetComponent<Host::Text>();
    gameplay->StartGame();
    price->AddPrice(24);  // 25 in all
    gameplay->CompleteGame();
    EXPECT_LT(rect.sizeDelta.x, 800) << "it opens small";
    EXPECT_LT(title.fontSize, 80);
    Frame();
    EXPECT_EQ(panel.earnedText->text, "+$25");
    EXPECT_EQ(panel.totalText->text, "40") << "the count starts at the total before the run";
    Frame(27);  // half the count
    const int mid = std::stoi(panel.totalText->text);
    EXPECT_GT(mid, 40);
    EXPECT_LT(mid, 65);
    Frame(60);
    EXPECT_EQ(panel.totalText->text, "65");
    EXPECT_FLOAT_EQ(rect.sizeDelta.x, 800);
    EXPECT_FLOAT_EQ(title.fontSize, 80);
    EXPECT_FLOAT_EQ(title.gameObject().GetComponent<Host::RectTransform>()->anchoredPosition().y,
                    -100);
}

TEST_F(EndPanels, AFailZoneEndsOnlyALiveRunAndTheFailPanelSaysWhy) {
    BuildLevel();
    auto& fail = failPopup->AddComponent<FailPanel>();
    fail.reasonText = &Label(*failPopup, "Reason");
    GameObject& gap = world.CreateObject("Gap");
    auto& zone = gap.AddComponent<FailZone>();
    zone.message = "You fell into the gap!";
    int raised = 0;
    zone.onFail.Subscribe([&] {
        ++raised;
        gameplay->FailGame();
    });
    auto& runnerCollider = steering->AddComponent<Host::BoxCollider>();
    auto& other = world.CreateObject("Stray").AddComponent<Host::BoxCollider>();
    Host::Hooks::TriggerEnter(zone, runnerCollider);  // before the start: nothing
    gameplay->StartGame();
    Host::Hooks::TriggerEnter(zone, other);  // not the runner: nothing
    // The root stays on the centre line while the body steers: it does not fall in.
    Host::Hooks::TriggerEnter(zone, *runner->GetComponent<Host::BoxCollider>());
    EXPECT_EQ(raised, 0);
    Host::Hooks::TriggerEnter(zone, runnerCollider);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(failPopup->activeSelf());
    EXPECT_EQ(fail.reasonText->text, "You fell into the gap!");
    Host::Hooks::TriggerEnter(zone, runnerCollider);  // the run has ended
    EXPECT_EQ(raised, 1);
    const float y = steering->transform().position().y;
    Frame(60);
    EXPECT_FLOAT_EQ(steering->transform().position().y, y) << "no drop unless asked for";
}

TEST_F(EndPanels, ARunnerThatFallsInDropsOutOfSightSpeedingUp) {
    BuildLevel();
    GameObject& gap = world.CreateObject("Gap");
    auto& zone = gap.AddComponent<FailZone>();
    zone.dropDepth = 4;
    zone.dropSeconds = 0.5f;
    zone.onFail.Subscribe([&] { gameplay->FailGame(); });
    auto& body = steering->AddComponent<Host::BoxCollider>();
    gameplay->StartGame();
    const Vector3 start = steering->transform().position();
    Host::Hooks::TriggerEnter(zone, body);
    EXPECT_TRUE(gameplay->IsGameEnded());
    Frame(15);  // half the time: a quarter of the way, falling faster and faster
    const float half = start.y - steering->transform().position().y;
    EXPECT_GT(half, 0.5f);
    EXPECT_LT(half, 1.5f);
    Frame(30);
    EXPECT_FLOAT_EQ(steering->transform().position().y, start.y - 4);
    EXPECT_FLOAT_EQ(steering->transform().position().x, start.x);
}

TEST_F(EndPanels, AFailWithoutAZoneShowsTheDefaultReason) {
    BuildLevel();
    auto& fail = failPopup->AddComponent<FailPanel>();
    fail.reasonText = &Label(*failPopup, "Reason");
    gameplay->StartGame();
    gameplay->FailGame();
    EXPECT_EQ(fail.reasonText->text, "The run is over");
}

}  // namespace
}  // namespace Vintrel::Testing
