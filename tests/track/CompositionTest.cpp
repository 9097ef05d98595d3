// A cone's parts and looks: what may be added when, where the toppings and the cherry go, and
// how upgrades climb the ladder and freeze the parts.

#include "tests/support/Expect.h"
#include "tests/track/TrackFixture.h"

using namespace Vintrel;
using Testing::ExpectNear;

// Most tests use cones from FreePartCone, which can take parts at once. Where a mesh or a setting
// must be in place before the cone wakes, the test takes one from MakePartCone, changes it and
// then calls world.Activate itself.
class Composition : public Testing::TrackFixture {};

TEST_F(Composition, EachPartOnceAndABlockedPartNever) {
    BuildTrackLevel();
    PartCone p = FreePartCone("Cone", {0, 0.5f, 20});
    // A part is blocked only while a part in its list is present, so custard becomes impossible
    // here once the ice cream is on, not before.
    p.custard->blockerParts = {p.iceCream};
    CollectibleController& c = *p.controller;

    EXPECT_TRUE(c.AddPart(CollectiblePartType::IceCream));
    EXPECT_TRUE(p.iceCream->IsPresent());
    EXPECT_EQ(c.GetLastCollectiblePart(), p.iceCream);
    EXPECT_FALSE(c.AddPart(CollectiblePartType::IceCream)) << "a second ice cream machine";
    EXPECT_FALSE(c.AddPart(CollectiblePartType::Custard)) << "blocked by the ice cream";
    EXPECT_FALSE(p.custard->IsPresent());
    // A refused part must leave the last part alone, because the cherry is later placed by it.
    EXPECT_EQ(c.GetLastCollectiblePart(), p.iceCream);
    EXPECT_FALSE(c.AddPart(static_cast<CollectiblePartType>(7)));

    // Toppings need custard even when nothing blocks them.
    PartCone plain = FreePartCone("Plain", {2, 0.5f, 20});
    EXPECT_FALSE(plain.controller->AddPart(CollectiblePartType::Toppings));
    EXPECT_FALSE(plain.toppings->IsPresent());
    // A blocker that was removed no longer blocks; a disabled part is not present.
    plain.spoon->blockerParts = {p.iceCream};
    // The spoon's list is not edited. Only the ice cream it names goes away, and Frame() lets the
    // destruction finish before the block is checked again.
    world.Destroy(p.cone->gameObject());
    Frame();
    EXPECT_FALSE(plain.spoon->IsBlocked());
    plain.cherry->blockerParts = {plain.spoon};
    // Being present needs more than an active object: the spoon's object is switched on here, but
    // its disabled component keeps it from blocking the cherry.
    plain.spoon->gameObject().SetActive(true);
    plain.spoon->SetEnabled(false);
    EXPECT_FALSE(plain.cherry->IsBlocked());
}

TEST_F(Composition, CustardGrowsAndTwistsForASecond) {
    BuildTrackLevel();
    PartCone p = FreePartCone("Cone", {0, 0.5f, 20});
    ASSERT_TRUE(p.controller->AddPart(CollectiblePartType::Custard));
    // Growth takes 60 frames, so after 30 the height must lie strictly between the ends, which a
    // part that jumped to full size would fail.
    Frame(30);
    const float halfway = p.custard->transform().localScale().y;
    EXPECT_GT(halfway, 0.1f);
    EXPECT_LT(halfway, 0.9f);
    Frame(30);
    EXPECT_FLOAT_EQ(p.custard->transform().localScale().y, 0.9f);
    EXPECT_FLOAT_EQ(p.custard->transform().localScale().x, 0.8f);
    // The twist is checked by turning a vector, since a quaternion and its negative are the same
    // rotation and would differ if compared by components.
    ExpectNear(p.custard->transform().localRotation() * Vector3::Forward(),
               Quaternion::Euler(0, -90, 0) * Vector3::Forward());
}

TEST_F(Composition, TenToppingsOnTheCustardNoneBelowTheMinimumHeight) {
    BuildTrackLevel();
    PartCone p = FreePartCone("Cone", {0, 0.5f, 20});
    ASSERT_TRUE(p.controller->AddPart(CollectiblePartType::Custard));
    // Toppings are placed by the custard's shape at that moment, so growth has to finish first or
    // the vertices would stand lower than the heights used below.
    Frame(60);  // grown: its vertices stand from 0.9 to 1.8
    ASSERT_TRUE(p.controller->AddPart(CollectiblePartType::Toppings));
    EXPECT_EQ(p.controller->GetLastCollectiblePart(), p.custard) << "toppings never count";
    const auto& pieces = p.toppings->transform().children();
    ASSERT_EQ(pieces.size(), 10u);
    // The custard's vertices in the world, raised to the minimum height of 1.
    std::vector<Vector3> allowed;
    for (Vector3 v : custardMesh->vertices) {
        Vector3 w = p.custard->transform().TransformPoint(v);
        // The same lift the toppings get: a vertex at 0.9 becomes 1.0, while one at 1.8 keeps its
        // height.
        w.y = std::max(w.y, 1.0f);
        allowed.push_back(w);
    }
    int raised = 0, onTop = 0;
    for (Host::Transform* piece : pieces) {
        const Vector3 at = piece->position();
        EXPECT_GE(at.y, 1.0f);
        // Exact comparison is meant here: a lifted piece has to stand at 1.0 itself, not near it.
        // The two counts then show that the ten pieces include both lifted and unlifted ones.
        raised += at.y == 1.0f;
        onTop += at.y > 1.0f;
        EXPECT_TRUE(std::any_of(allowed.begin(), allowed.end(), [&](Vector3 a) {
            return Vector3::Distance(a, at) < 1e-4f;
        })) << "not on a custard vertex";
        // The custard has turned by -90 degrees about Y, yet the pieces must still face the
        // world's forward, so they do not take over its twist.
        ExpectNear(piece->rotation() * Vector3::Forward(), Vector3::Forward());
        // The pieces have to be copies living outside the template scene, not the templates
        // themselves.
        ASSERT_NE(piece->gameObject().scene(), &world.templateScene());
    }
    EXPECT_GT(raised, 0) << "the custard's low vertices are lifted";
    EXPECT_GT(onTop, 0);
}

TEST_F(Composition, ToppingsWithoutPiecesWhenThereIsNothingToScatter) {
    BuildTrackLevel();
    struct Case {
        const char* what;
        int amount;
        bool templates;
        bool custardVertices;
    };
    const Case cases[] = {
        {"amount 0", 0, true, true},
        {"negative amount", -3, true, true},
        {"no templates", 10, false, true},
        {"a custard mesh without vertices", 10, true, false},
    };
    // Each case moves on by 1.5 before it is used, giving cones at X -1.5, 0, 1.5 and 3, so that
    // they stand apart.
    float x = -3;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PartCone p = MakePartCone(k.what, {x += 1.5f, 0.5f, 20});
        // All changes are made between MakePartCone and Activate, while the cone is still asleep.
        p.controller->maxToppingsAmount = k.amount;
        if (!k.templates)
            p.controller->toppingPrefabs.clear();
        if (!k.custardVertices)
            p.custard->GetComponent<Host::MeshFilter>()->sharedMesh = emptyMesh.get();
        world.Activate(p.cone->gameObject());
        ASSERT_TRUE(p.controller->AddPart(CollectiblePartType::Custard));
        // Having nothing to scatter is no reason to refuse: the part is accepted and present in
        // all four cases, just without children.
        EXPECT_TRUE(p.controller->AddPart(CollectiblePartType::Toppings));
        EXPECT_TRUE(p.toppings->IsPresent());
        EXPECT_EQ(p.toppings->transform().childCount(), 0);
    }
}

TEST_F(Composition, TheCherrySitsOnTheHighestPointOfThePartAddedLast) {
    BuildTrackLevel();
    PartCone p = FreePartCone("Cone", {1, 0.5f, 20});
    ASSERT_TRUE(p.controller->AddPart(CollectiblePartType::Custard));
    Frame(20);  // the custard is growing: its current shape counts
    // Toppings do not replace the custard as the last part, so the cherry is still placed on the
    // custard.
    ASSERT_TRUE(p.controller->AddPart(CollectiblePartType::Toppings));
    // Vertices 2 and 3 are equally high: the earlier one wins.
    const Vector3 top = p.custard->transform().TransformPoint(custardMesh->vertices[2]);
    ASSERT_TRUE(p.controller->AddPart(CollectiblePartType::Cherry));
    ExpectNear(p.cherry->transform().position(), top);
    EXPECT_EQ(p.controller->GetLastCollectiblePart(), p.cherry);
}

TEST_F(Composition, ACherryWithNothingToSitOnIsRefused) {
    BuildTrackLevel();
    PartCone bare = FreePartCone("Bare", {0, 0.5f, 20});
    // With no last part there is no mesh to search for a highest point, so the cherry is refused
    // and stays off.
    EXPECT_FALSE(bare.controller->AddPart(CollectiblePartType::Cherry)) << "no part yet";
    EXPECT_FALSE(bare.cherry->IsPresent());

    PartCone hollow = MakePartCone("Hollow", {2, 0.5f, 20});
    hollow.iceCream->GetComponent<Host::MeshFilter>()->sharedMesh = emptyMesh.get();
    hollow.spoon->GetComponent<Host::MeshFilter>()->sharedMesh = nullptr;
    world.Activate(hollow.cone->gameObject());
    ASSERT_TRUE(hollow.controller->AddPart(CollectiblePartType::IceCream));
    EXPECT_FALSE(hollow.controller->AddPart(CollectiblePartType::Cherry)) << "no vertices";
    // A part without a mesh can still be added. The spoon becomes the last part, so the next
    // refusal comes from its null mesh and no longer from the ice cream's empty one.
    ASSERT_TRUE(hollow.controller->AddPart(CollectiblePartType::Spoon));
    EXPECT_FALSE(hollow.controller->AddPart(CollectiblePartType::Cherry)) << "no mesh";
    EXPECT_FALSE(hollow.cherry->IsPresent());
    EXPECT_EQ(hollow.controller->GetLastCollectiblePart(), hollow.spoon);
}

TEST_F(Composition, LooksClimbOneStepPerUpgradeAndStopAtTheTop) {
    BuildTrackLevel();
    GameObject& gate = TriggerAt("Gate", {0, 0, 90});
    world.Activate(gate);
    auto& spawner = *gate.GetComponent<PriceEffectSpawner>();
    // Two bonuses make three looks: the starting one, which is free, and one for each bonus.
    PartCone p = FreePartCone("Cone", {0, 0.5f, 20}, {2, 3});
    CollectibleController& c = *p.controller;

    c.UpgradeCollectible(spawner);
    EXPECT_EQ(c.GetCurrentUpgradeIndex(), 1);
    EXPECT_FALSE(p.looks[0]->activeSelf());
    EXPECT_TRUE(p.looks[1]->activeSelf());
    // The run price starts at 1, so the bonuses 2 and 3 bring it to 3 and then to 6.
    EXPECT_EQ(price->GetCurrentPrice(), 3);
    c.UpgradeCollectible(spawner);
    EXPECT_EQ(c.GetCurrentUpgradeIndex(), 2);
    EXPECT_FALSE(p.looks[1]->activeSelf());
    EXPECT_TRUE(p.looks[2]->activeSelf());
    EXPECT_EQ(price->GetCurrentPrice(), 6);
    // At the last look a further upgrade changes neither index nor price, and it shows no popup,
    // which is why only two are found below.
    c.UpgradeCollectible(spawner);
    EXPECT_EQ(c.GetCurrentUpgradeIndex(), 2);
    EXPECT_EQ(price->GetCurrentPrice(), 6);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"$2", "$3"}));
    for (const auto& popup : world.FindObjectsOfType<PriceEffect>())
        EXPECT_EQ(popup->transform().position(), gate.transform().position());
}

TEST_F(Composition, AnUpgradeFreezesThePartsEvenWithOneLook) {
    BuildTrackLevel();
    GameObject& gate = TriggerAt("Gate", {0, 0, 90});
    world.Activate(gate);
    // An empty bonus list leaves the starting look alone, so there is no step to climb and nothing
    // to pay.
    PartCone p = FreePartCone("Cone", {0, 0.5f, 20}, {});
    ASSERT_TRUE(p.controller->AddPart(CollectiblePartType::IceCream));
    p.controller->UpgradeCollectible(*gate.GetComponent<PriceEffectSpawner>());
    EXPECT_TRUE(p.controller->IsUpgraded());
    EXPECT_EQ(p.controller->GetCurrentUpgradeIndex(), 0);
    EXPECT_TRUE(p.looks[0]->activeSelf());
    EXPECT_EQ(price->GetCurrentPrice(), 1);
    EXPECT_TRUE(Popups().empty());
    // Ice cream is already on and toppings lack custard, so those would be refused anyway. The
    // spoon and the cherry, which a cone with ice cream otherwise accepts, show that the freeze is
    // at work.
    for (auto type :
         {CollectiblePartType::IceCream, CollectiblePartType::Custard,
          CollectiblePartType::Toppings, CollectiblePartType::Cherry, CollectiblePartType::Spoon})
        EXPECT_FALSE(p.controller->AddPart(type)) << CollectiblePartTypeName(type);
    EXPECT_FALSE(p.spoon->IsPresent());
    EXPECT_FALSE(p.cherry->IsPresent());

    // No looks at all: frozen just the same, nothing read out of range.
    PartCone none = FreePartCone("None", {2, 0.5f, 20}, {});
    // Emptied after the cone woke, so the upgrade itself has to cope with an empty list.
    none.controller->collectibleUpgrades.clear();
    none.controller->UpgradeCollectible(*gate.GetComponent<PriceEffectSpawner>());
    EXPECT_FALSE(none.controller->AddPart(CollectiblePartType::IceCream));
}

TEST_F(Composition, ANegativeBonusStopsTheRunPriceAtZeroButShowsItself) {
    BuildTrackLevel();
    GameObject& gate = TriggerAt("Gate", {0, 0, 90});
    world.Activate(gate);
    PartCone p = FreePartCone("Cone", {0, 0.5f, 20}, {-5});
    p.controller->UpgradeCollectible(*gate.GetComponent<PriceEffectSpawner>());
    // 1 - 5 would be -4 and is held at 0. The popup shows the bonus as set, not the change of 1
    // that took effect.
    EXPECT_EQ(price->GetCurrentPrice(), 0);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"$-5"}));
}

TEST_F(Composition, TheIceCreamTakesTheMeshItIsGiven) {
    BuildTrackLevel();
    PartCone p = FreePartCone("Cone", {0, 0.5f, 20});
    auto* filter = p.iceCream->GetComponent<Host::MeshFilter>();
    // The mesh can be swapped before the ice cream has been added.
    p.controller->ChangeIceCreamMesh(custardMesh.get());
    EXPECT_EQ(filter->sharedMesh.get(), custardMesh.get());
}
