// Part machines: a cone passing through is offered the machine's part and, when it takes it,
// the machine charges - at once, or when its dropped piece lands 0.3 s later.

#include "host/World.h"
#include "tests/track/TrackFixture.h"
#include "track/CherryCollectiblePartMachine.h"
#include "track/CollectiblePartMachine.h"
#include "track/IceCreamCollectiblePartMachine.h"
#include "track/SpoonsCollectiblePartMachine.h"

using namespace Vintrel;
using Gameplay::TrackEvent;

// Tests put machines along the track, move cones into them with MoveInto and step frames. The
// contact frame decides whether the part is taken; for a dropped piece the charge follows
// kDropFrames frames after that one.
class Machines : public Testing::TrackFixture {
protected:
    static constexpr int kDropFrames = 18;  // 0.3 s at 60 frames a second

    // A machine with its trigger at `at`, awake; `setup` fills it before it wakes.
    template <class M, class Setup>
    M& MachineAt(const std::string& name, Vector3 at, CollectiblePartType type, Setup setup) {
        GameObject& o = TriggerAt(name, at);
        auto& m = o.AddComponent<M>();
        m.collectiblePartType = type;
        m.priceEffectSpawner = o.GetComponent<PriceEffectSpawner>();
        // Runs after the part type and the spawner are set and before the machine wakes, so it may
        // replace either of them.
        setup(m);
        world.Activate(o);
        return m;
    }
    // For machines with nothing to drop. The returned reference lets a test change the price after
    // the machine has woken.
    CollectiblePartMachine& PlainMachineAt(const std::string& name, Vector3 at,
                                           CollectiblePartType type) {
        return MachineAt<CollectiblePartMachine>(name, at, type, [](auto&) {});
    }
    // A piece template (asleep) showing `mesh`.
    GameObject& Piece(const std::string& name, Host::Mesh* mesh) {
        // Kept in the template scene, so that it is not taken for a dropped piece: Count must find
        // only the copies, although the template has the same name.
        GameObject& o = world.CreateDormantObject(name, world.templateScene());
        o.AddComponent<Host::MeshFilter>().sharedMesh = mesh;
        return o;
    }
    GameObject& SpawnPoint(const std::string& name, Vector3 at) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        return o;
    }
    // Moves a cone into a trigger; the contact comes in the next frame's physics phase.
    static void MoveInto(PartCone& p, Vector3 at) { p.cone->transform().SetPosition(at); }
    int Haptics() const { return static_cast<int>(haptics->played().size()); }
    int Count(const std::string& name) {
        int n = 0;
        world.ForEachObject([&](GameObject& o) {
            // A piece already marked for destruction no longer counts, even if its object is still
            // being visited.
            n += o.name() == name && !o.isDestroyPending();
            return true;
        });
        return n;
    }
};

TEST_F(Machines, CustardAndToppingsChargeInTheFrameOfTheContactAndOnlyForAnAcceptedPart) {
    BuildTrackLevel();
    PlainMachineAt("Custard Machine", {0, 0.5f, 100}, CollectiblePartType::Custard);
    PlainMachineAt("Sprinkles", {0, 0.5f, 110}, CollectiblePartType::Toppings);
    PartCone p = FreePartCone("Cone", {0, 0.5f, 20});
    PartCone bare = FreePartCone("Bare", {3, 0.5f, 20});

    // The refused cone goes first, so any charge it caused by mistake would show in the price and
    // would shift the event indices used below.
    MoveInto(bare, {0, 0.5f, 110});  // toppings without custard: refused, nothing charged
    Frame();
    EXPECT_FALSE(bare.toppings->IsPresent());
    EXPECT_EQ(price->GetCurrentPrice(), 1);
    EXPECT_EQ(Haptics(), 0);

    MoveInto(p, {0, 0.5f, 100});
    Frame();
    EXPECT_TRUE(p.custard->IsPresent());
    EXPECT_EQ(price->GetCurrentPrice(), 2);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"$1"}));
    EXPECT_EQ(Haptics(), 1);
    MoveInto(p, {0, 0.5f, 110});
    Frame();
    EXPECT_TRUE(p.toppings->IsPresent());
    // 1 at the start, 2 after the custard and 3 after the toppings, each at the machine's own
    // price of 1.
    EXPECT_EQ(price->GetCurrentPrice(), 3);
    EXPECT_EQ(Haptics(), 2);
    ASSERT_EQ(EventsOf(TrackEvent::Kind::Charge).size(), 2u);
    // The events are read by index, which relies on the refused cone having recorded nothing ahead
    // of them.
    EXPECT_EQ(events[0].element, "Custard Machine");
    EXPECT_EQ(events[0].cone, "Cone");
    EXPECT_EQ(events[0].part, "Custard");
    EXPECT_EQ(events[1].part, "Toppings");
}

TEST_F(Machines, TwoIceCreamMachinesChargeOnceWhenThePieceLandsAndTheConeTakesItsShape) {
    BuildTrackLevel();
    GameObject& spawn = SpawnPoint("Nozzle", {0, 4, 100});
    GameObject& piece = Piece("Swirl Piece", custardMesh.get());
    // Both machines share one spawn point and one piece template; only their Z differs.
    for (float z : {100.0f, 120.0f}) {
        MachineAt<IceCreamCollectiblePartMachine>(
            "Ice Cream " + std::to_string(static_cast<int>(z)), {0, 0.5f, z},
            CollectiblePartType::IceCream, [&](auto& m) {
                m.iceCreamSpawnPoint = &spawn.transform();
                m.iceCreamPrefabs = {&piece};
            });
    }
    PartCone p = FreePartCone("Cone", {0, 0.5f, 20});
    MoveInto(p, {0, 0.5f, 100});
    Frame();
    // The part shows at once, in the dropped piece's shape; the charge waits for the landing.
    EXPECT_TRUE(p.iceCream->IsPresent());
    EXPECT_EQ(p.iceCream->GetComponent<Host::MeshFilter>()->sharedMesh.get(), custardMesh.get());
    // A reference and not a pointer, so that the test can see the piece disappear after landing.
    Host::Ref<GameObject> dropped;
    world.ForEachObject([&](GameObject& o) {
        if (o.name() == "Swirl Piece")
            dropped = &o;
        return true;
    });
    ASSERT_TRUE(dropped);
    // The piece is still at the spawn point in the contact frame; it starts to fall in the next
    // one.
    EXPECT_EQ(dropped->transform().position(), Vector3(0, 4, 100));
    EXPECT_EQ(price->GetCurrentPrice(), 1);
    // 17 frames after the contact the charge must still be open. The single frame that follows is
    // the 18th and brings price, popup and haptic together.
    Frame(kDropFrames - 1);
    EXPECT_EQ(price->GetCurrentPrice(), 1);
    EXPECT_LT(dropped->transform().position().y, 4.0f);
    Frame();
    EXPECT_EQ(price->GetCurrentPrice(), 2);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"$1"}));
    EXPECT_EQ(Haptics(), 1);
    // Destruction shows one frame after the charge.
    Frame();
    EXPECT_FALSE(dropped) << "the piece is destroyed when it lands";

    MoveInto(p, {0, 0.5f, 120});
    // 20 frames cover the contact, a full drop and one more, so a late charge from the second
    // machine would be seen. The cone already has ice cream and is refused.
    Frame(kDropFrames + 2);
    EXPECT_EQ(price->GetCurrentPrice(), 2) << "the second machine is refused";
    EXPECT_EQ(EventsOf(TrackEvent::Kind::Charge).size(), 1u);
}

TEST_F(Machines, TwoDropsInFlightChargeTwiceEachWhenItLands) {
    BuildTrackLevel();
    GameObject& spawn = SpawnPoint("Chute", {0, 3, 100});
    GameObject& cherry = Piece("Cherry Piece", roundMesh.get());
    MachineAt<CherryCollectiblePartMachine>("Cherry Machine", {0, 0.5f, 100},
                                            CollectiblePartType::Cherry, [&](auto& m) {
                                                m.cherrySpawnPoint = &spawn.transform();
                                                m.cherryPrefab = &cherry;
                                                m.priceIncrease = 4;
                                            });
    PartCone a = FreePartCone("A", {-3, 0.5f, 20});
    PartCone b = FreePartCone("B", {3, 0.5f, 20});
    // A cherry needs a part to sit on; without the ice cream both cones would be refused and
    // nothing would drop.
    for (PartCone* p : {&a, &b})
        ASSERT_TRUE(p->controller->AddPart(CollectiblePartType::IceCream));
    MoveInto(a, {-0.5f, 0.5f, 100});
    Frame();
    // The second cone enters one frame after the first, so each drop has to keep its own time and
    // its own cone.
    MoveInto(b, {0.5f, 0.5f, 100});
    Frame(5);
    EXPECT_EQ(Count("Cherry Piece"), 2) << "two cherries falling";
    // 5 + 13 = 18 frames after the first contact, but only 17 after the second: the price is 1 + 4
    // = 5, and one frame later it is 9.
    Frame(kDropFrames - 5);  // a landed
    EXPECT_EQ(price->GetCurrentPrice(), 5);
    Frame(1);
    EXPECT_EQ(price->GetCurrentPrice(), 9);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"$4", "$4"}));
    const auto charges = EventsOf(TrackEvent::Kind::Charge);
    ASSERT_EQ(charges.size(), 2u);
    EXPECT_EQ(charges[0].cone, "A");
    EXPECT_EQ(charges[1].cone, "B");
}

TEST_F(Machines, SpoonsDropLowestFirstAndAnEmptyMachineChargesNothing) {
    BuildTrackLevel();
    GameObject& holder = world.CreateObject("Spoons");
    // Spoon 0 hangs highest, and spoons 1 and 2 are level. With equal heights the earlier child
    // goes first, which gives the order 1, 2, 0.
    const float heights[] = {2.0f, 1.5f, 1.5f};
    std::vector<Host::Ref<GameObject>> spoons;
    for (int i = 0; i < 3; ++i) {
        GameObject& s = world.CreateObject("Spoon " + std::to_string(i), &holder.transform());
        s.transform().SetPosition({static_cast<float>(i), heights[i], 100});
        if (i == 2)
            s.SetActive(false);  // inactive spoons count as well
        spoons.emplace_back(&s);
    }
    MachineAt<SpoonsCollectiblePartMachine>("Spoon Machine", {0, 0.5f, 100},
                                            CollectiblePartType::Spoon,
                                            [&](auto& m) { m.spoonsHolder = &holder.transform(); });
    std::vector<PartCone> cones;
    for (int i = 0; i < 4; ++i)
        cones.push_back(FreePartCone("Cone " + std::to_string(i), {-3 + 2.0f * i, 0.5f, 30}));

    std::vector<int> order;
    // One cone at a time: the next one enters only after the last spoon has landed and is gone.
    for (PartCone& p : cones) {
        const int before = holder.transform().childCount();
        MoveInto(p, {0, 0.5f, 100});
        Frame();
        EXPECT_TRUE(p.spoon->IsPresent());
        for (int i = 0; i < 3; ++i) {
            // A spoon that was taken is recognised by having lost its parent. Landed spoons are
            // null and skipped, and the search keeps one from being listed twice.
            if (spoons[i] && !spoons[i]->transform().parent() &&
                std::find(order.begin(), order.end(), i) == order.end())
                order.push_back(i);
        }
        // The holder loses one child per cone, 3, 2, 1, 0, and stays at 0 for the fourth.
        EXPECT_EQ(holder.transform().childCount(), std::max(0, before - 1));
        // 18 frames to land and one more for the spoon to be destroyed.
        Frame(kDropFrames + 1);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
    for (const auto& s : spoons)
        EXPECT_FALSE(s) << "each spoon is used up when it lands";
    // 1 + 3 = 4. The fourth cone still gets its spoon part, but without a spoon to drop there is
    // no charge and no haptic.
    EXPECT_EQ(price->GetCurrentPrice(), 4) << "three spoons charged, the fourth cone free";
    EXPECT_EQ(Haptics(), 3);
}

TEST_F(Machines, ANegativePriceLowersTheRunPriceNoFurtherThanZero) {
    BuildTrackLevel();
    auto& m = PlainMachineAt("Melt", {0, 0.5f, 100}, CollectiblePartType::Custard);
    // Set after the machine woke, so the price has to be read at the contact. 1 - 3 is held at 0,
    // while the popup shows the full -3.
    m.priceIncrease = -3;
    PartCone p = FreePartCone("Cone", {0, 0.5f, 20});
    MoveInto(p, {0, 0.5f, 100});
    Frame();
    EXPECT_EQ(price->GetCurrentPrice(), 0);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"$-3"}));
}

// Unlike the empty spoon machine, this one still charges. With no piece to wait for, it does so in
// the contact frame.
TEST_F(Machines, AnIceCreamMachineWithoutPiecesChargesAtOnce) {
    BuildTrackLevel();
    GameObject& spawn = SpawnPoint("Nozzle", {0, 4, 100});
    MachineAt<IceCreamCollectiblePartMachine>(
        "Empty Machine", {0, 0.5f, 100}, CollectiblePartType::IceCream,
        [&](auto& m) { m.iceCreamSpawnPoint = &spawn.transform(); });
    PartCone p = FreePartCone("Cone", {0, 0.5f, 20});
    MoveInto(p, {0, 0.5f, 100});
    Frame();
    EXPECT_TRUE(p.iceCream->IsPresent());
    // No piece was dropped, so the part keeps the mesh it had.
    EXPECT_EQ(p.iceCream->GetComponent<Host::MeshFilter>()->sharedMesh.get(), roundMesh.get());
    EXPECT_EQ(price->GetCurrentPrice(), 2);
    EXPECT_EQ(Haptics(), 1);
}
