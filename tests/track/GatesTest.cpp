// Gates: upgrade and decision gates move cones up their look ladder; a sell gate takes the
// front of the stack onto its belt.

#include "host/World.h"
#include "host/media/Material.h"
#include "host/media/MeshRenderer.h"
#include "tests/track/TrackFixture.h"
#include "track/CollectibleUpgradeGate.h"
#include "track/DecisionGate.h"
#include "track/SellGate.h"

using namespace Vintrel;
using Gameplay::TrackEvent;
using Gameplay::DecisionGates::DecisionGate;

// Contacts reach the gates in two ways. Some tests move a cone into the trigger and run a frame,
// so that physics reports it; others call Touch, which delivers the contact directly and lets the
// test choose the order of cones within one frame.
class Gates : public Testing::TrackFixture {
protected:
    // Adds a gate to a trigger and links it to the popup spawner on the same object. The caller
    // has to call world.Activate once the remaining fields are set; SellGateAt does so itself.
    template <class G>
    G& GateAt(const std::string& name, Vector3 at) {
        GameObject& o = TriggerAt(name, at, {8, 3, 0.6f});
        auto& g = o.AddComponent<G>();
        g.priceEffectSpawner = o.GetComponent<PriceEffectSpawner>();
        return g;
    }
    SellGate& SellGateAt(Vector3 at, float endX = 6) {
        auto& gate = GateAt<SellGate>("Sell Gate", at);
        GameObject& belt = world.CreateObject("Belt", &gate.transform());
        auto& renderer = belt.AddComponent<Host::MeshRenderer>();
        renderer.sharedMaterial = beltMaterial.get();
        GameObject& end = world.CreateObject("End");
        // Sold cones follow only the X of this point. Since it lies 30 farther along Z, a cone
        // that followed the whole position would leave the gate's Z and fail the sale test.
        end.transform().SetPosition({endX, 0, at.z + 30});
        gate.conveyorMesh = &renderer;
        gate.conveyorEnd = &end.transform();
        world.Activate(gate.gameObject());
        return gate;
    }
    // Needs a cone with a box collider, because the collider is dereferenced without a check.
    static void Touch(Host::Component& gate, Collectible& cone) {
        Host::Hooks::TriggerEnter(gate, *cone.GetComponent<Host::BoxCollider>());
    }
    int Haptics() const { return static_cast<int>(haptics->played().size()); }

    // Owned by the fixture, as the renderer is only handed a raw pointer to it.
    std::unique_ptr<Host::Material> beltMaterial =
        Host::Material::Load("belt.material", R"({"color": [1, 1, 1]})");
};

TEST_F(Gates, AnUpgradeGateUpgradesEachConeOnceAndShakesAndTicksForEveryCone) {
    BuildTrackLevel();
    auto& gate = GateAt<CollectibleUpgradeGate>("Upgrade Gate", {0, 0.5f, 100});
    world.Activate(gate.gameObject());
    std::vector<PartCone> cones;
    // X runs over -3, 0 and 3, so all three cones can stand in the gate side by side and be
    // reported in the same frame.
    for (int i = 0; i < 3; ++i)
        cones.push_back(FreePartCone("Cone " + std::to_string(i), {-3 + 3.0f * i, 0.5f, 30}, {2}));
    for (PartCone& p : cones)
        p.cone->transform().SetPosition(p.cone->transform().position() + Vector3{0, 0, 70});
    Frame();
    for (PartCone& p : cones) {
        EXPECT_EQ(p.controller->GetCurrentUpgradeIndex(), 1);
        EXPECT_TRUE(p.looks[1]->activeSelf());
    }
    // 1 to start with plus three bonuses of 2.
    EXPECT_EQ(price->GetCurrentPrice(), 7);
    EXPECT_EQ(Popups(), (std::vector<std::string>(3, "$2")));
    EXPECT_EQ(Haptics(), 3);
    Frame(8);
    EXPECT_NE(cones[0].cone->transform().localScale(), Vector3::One()) << "shaking";
    // 38 frames have now passed since the contact, more than the 30 that 0.5 s takes, so the scale
    // must be exactly one again.
    Frame(30);
    EXPECT_EQ(cones[0].cone->transform().localScale(), Vector3::One()) << "back after 0.5 s";
    const auto upgrades = EventsOf(TrackEvent::Kind::Upgrade);
    ASSERT_EQ(upgrades.size(), 3u);
    // Events come in the order of the cones, so the last entry belongs to the third cone and
    // carries its new look and bonus.
    EXPECT_EQ(upgrades[2].element, "Upgrade Gate");
    EXPECT_EQ(upgrades[2].cone, "Cone 2");
    EXPECT_EQ(upgrades[2].look, 1);
    EXPECT_EQ(upgrades[2].amount, 2);

    // At its top look a cone is still shaken and ticked, but nothing is added.
    PartCone& top = cones[0];
    // The cone has to leave the trigger for a frame first, since only a new entry counts as
    // another contact.
    top.cone->transform().SetPosition({0, 0.5f, 20});
    Frame();
    top.cone->transform().SetPosition({0, 0.5f, 100});
    Frame();
    EXPECT_EQ(price->GetCurrentPrice(), 7);
    EXPECT_EQ(Popups().size(), 3u);
    EXPECT_EQ(Haptics(), 4);
    Frame(8);
    EXPECT_NE(top.cone->transform().localScale(), Vector3::One());
    EXPECT_EQ(EventsOf(TrackEvent::Kind::Upgrade).size(), 3u);
}

TEST_F(Gates, ADecisionGateUpgradesLikeAnUpgradeGateWithoutTheHaptic) {
    BuildTrackLevel();
    auto& gate = GateAt<DecisionGate>("Decision Gate", {0, 0.5f, 100});
    world.Activate(gate.gameObject());
    PartCone p = FreePartCone("Cone", {0, 0.5f, 20}, {5});
    // Added directly and not by a machine, so nothing is charged: the price is still 1 and becomes
    // 6 with the bonus of 5.
    ASSERT_TRUE(p.controller->AddPart(CollectiblePartType::IceCream));
    p.cone->transform().SetPosition({0, 0.5f, 100});
    Frame();
    EXPECT_EQ(p.controller->GetCurrentUpgradeIndex(), 1);
    EXPECT_EQ(price->GetCurrentPrice(), 6);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"$5"}));
    EXPECT_EQ(Haptics(), 0);
    // The gate's upgrade froze the parts, so a spoon that a cone with ice cream would take is
    // refused.
    EXPECT_FALSE(p.controller->AddPart(CollectiblePartType::Spoon));
    Frame(8);
    EXPECT_NE(p.cone->transform().localScale(), Vector3::One());
}

TEST_F(Gates, GatesIgnoreWhatIsNotACone) {
    BuildTrackLevel();
    auto& upgrade = GateAt<CollectibleUpgradeGate>("Upgrade Gate", {0, 0.5f, 100});
    upgrade.priceEffectSpawner = nullptr;  // never needed for a contact that is no cone
    world.Activate(upgrade.gameObject());
    auto& sell = SellGateAt({0, 0.5f, 120});
    // The floor's collider is passed straight to both handlers. No price, haptic or event may
    // follow.
    for (Host::Component* gate :
         {static_cast<Host::Component*>(&upgrade), static_cast<Host::Component*>(&sell)})
        Host::Hooks::TriggerEnter(*gate, *floor->GetComponent<Host::BoxCollider>());
    EXPECT_EQ(price->GetCurrentPrice(), 1);
    EXPECT_EQ(Haptics(), 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(Gates, FourConesTouchingASellGateSellFourThreeAndTwoAndNeverTheFirst) {
    BuildTrackLevel();
    auto& gate = SellGateAt({0, 0.5f, 100});
    gate.priceDecrease = 2;
    price->AddPrice(9);
    auto cones = StackCones(3);  // first + 3 = four
    // The raw pointers dangle once the belt destroys the cones, so these references are used to
    // see them go.
    std::vector<Host::Ref<Collectible>> refs(cones.begin(), cones.end());
    gameplay->FinishLevel();  // sold cones leave the floor: only the sale matters here

    Touch(gate, *cones[2]);  // the front touches first and sells itself
    EXPECT_FALSE(stack->IsCollectibleStacked(*cones[2]));
    EXPECT_FALSE(cones[2]->CanFall());
    // The sold cone jumps to the gate's Z in the same call, before any frame runs.
    EXPECT_EQ(cones[2]->transform().position().z, 100);
    // Each contact sells whichever cone is the front by then, so touching from front to back sells
    // Cone2, Cone1 and Cone0.
    Touch(gate, *cones[1]);
    Touch(gate, *cones[0]);
    EXPECT_EQ(stack->CountCollectibles(), 1);
    // The first cone is never for sale: count, price and popups stay as they were.
    Touch(gate, *first);
    EXPECT_EQ(stack->CountCollectibles(), 1);
    // 1 + 9 = 10, less three sales at 2 each.
    EXPECT_EQ(price->GetCurrentPrice(), 4);
    EXPECT_EQ(Popups(), (std::vector<std::string>(3, "$-2")));
    const auto sales = EventsOf(TrackEvent::Kind::Sale);
    ASSERT_EQ(sales.size(), 3u);
    EXPECT_EQ(sales[0].cone, "Cone2");
    EXPECT_EQ(sales[2].cone, "Cone0");
    EXPECT_EQ(sales[0].amount, -2);

    // On the belt for two seconds, sliding to the end's X, then gone.
    Frame(60);
    const float halfway = refs[2]->transform().position().x;
    EXPECT_GT(halfway, 1.0f);
    EXPECT_LT(halfway, 6.0f);
    EXPECT_EQ(refs[2]->transform().position().z, 100);
    // 60 + 59 = 119 frames, one short of the 120 that two seconds take, so the cone must still
    // exist and be practically at the end.
    Frame(59);
    ASSERT_TRUE(refs[2]);
    EXPECT_NEAR(refs[2]->transform().position().x, 6, 1e-3f);  // a frame before the end
    Frame(2);
    for (const auto& r : refs)
        EXPECT_FALSE(r);
}

TEST_F(Gates, ALooseConeTouchingASellGateSellsTheFrontOfTheStack) {
    BuildTrackLevel();
    auto& gate = SellGateAt({0, 0.5f, 100});
    auto cones = StackCones(1);
    Collectible& loose = FreeCone("Loose", {3, 0.5f, 100});
    // The contact only triggers the sale: the loose cone is left alone and the front of the stack
    // goes in its place.
    Touch(gate, loose);
    EXPECT_EQ(stack->CountCollectibles(), 1);
    EXPECT_FALSE(stack->IsCollectibleStacked(*cones[0]));
    EXPECT_EQ(price->GetCurrentPrice(), 0);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"$-1"})) << "shown whatever the clamp did";
    // A stack of the first cone alone passes without a sale.
    Touch(gate, loose);
    // Only the first cone is left, so a second contact sells nothing and adds no popup.
    EXPECT_EQ(stack->CountCollectibles(), 1);
    EXPECT_EQ(Popups().size(), 1u);
}

TEST_F(Gates, TheBeltTextureRunsAtConveyorSpeedWithoutWrapping) {
    BuildTrackLevel();
    auto& gate = SellGateAt({0, 0.5f, 100});
    Frame(90);
    const auto* belt = gate.conveyorMesh->drawnMaterial();
    // 90 frames are 1.5 s, and the offset must read 1.5. Wrapped into the range from 0 to 1 it
    // would read 0.5.
    EXPECT_NEAR(belt->mainTextureOffset.x, 1.5f, 1e-3f);
    EXPECT_EQ(belt->mainTextureOffset.y, 0);
    // The offset goes to the material the renderer draws with, so other users of the shared one
    // would not scroll along.
    EXPECT_EQ(beltMaterial->mainTextureOffset.x, 0) << "the shared material stays as it is";
}
