/*
 * Turns a request for a part into a change in what the cone shows. AddPart picks a helper by type,
 * and every path ends in AddCollectiblePart, which holds the shared refusals and switches the
 * object on; only after it accepts do custard, toppings and cherry add their tween, scatter or
 * placement. Awake has to cache the mesh filters before toppings can scatter or the ice cream can
 * change shape. Accepted parts other than toppings are remembered as the last part, from which the
 * cherry takes its seat. UpgradeCollectible sets the flag that closes the cone to further parts.
 */
#include "track/CollectibleController.h"

#include "host/World.h"
#include "run/CollectiblesPriceManager.h"
#include "stack/PriceEffectSpawner.h"

using Vintrel::Vector3;
namespace Host = Vintrel::Host;

namespace {
// Shared by both custard tweens, so the growth and the turn end together.
constexpr float kCustardSeconds = 1;
constexpr Vector3 kCustardTwist{0, -90, 0};

// The mesh a part's object shows, if it has one with vertices.
const Host::Mesh* ShownMesh(const Host::MeshFilter* filter) {
    const Host::Mesh* mesh = filter ? filter->sharedMesh.get() : nullptr;
    // Dropping meshes without vertices here lets callers use front() and draw an index without a
    // check of their own.
    return mesh && !mesh->vertices.empty() ? mesh : nullptr;
}
}  // namespace

// A part without a mesh filter leaves its ref empty: toppings then show without pieces, and
// ChangeIceCreamMesh does nothing.
void CollectibleController::Awake() {
    if (const CollectiblePart* custard = custardPart.get())
        custardMeshFilter = custard->GetComponent<Host::MeshFilter>();
    if (const CollectiblePart* iceCream = iceCreamPart.get())
        iceCreamMeshFilter = iceCream->GetComponent<Host::MeshFilter>();
}

bool CollectibleController::AddPart(CollectiblePartType collectiblePartType) {
    switch (collectiblePartType) {
        case CollectiblePartType::IceCream:
            return AddCollectiblePart(*iceCreamPart, nullptr);
        case CollectiblePartType::Custard:
            return AddCustardPart();
        case CollectiblePartType::Toppings:
            return AddToppingsPart();
        case CollectiblePartType::Cherry:
            return AddCherryPart();
        case CollectiblePartType::Spoon:
            return AddCollectiblePart(*spoonPart, nullptr);
    }
    // Reached only by a value outside the enum; it counts as a refusal.
    return false;
}

bool CollectibleController::AddCollectiblePart(CollectiblePart& collectiblePart,
                                               CollectiblePart* collectiblePartToDisable) {
    // All refusals come before the first change, so a refused part leaves the cone as it was.
    if (isUpgraded || collectiblePart.IsBlocked() || collectiblePart.IsPresent())
        return false;
    if (collectiblePartToDisable)
        collectiblePartToDisable->gameObject().SetActive(false);
    collectiblePart.gameObject().SetActive(true);
    // Toppings do not become the last part: after custard and then toppings, a cherry still takes
    // its place from the custard mesh.
    if (&collectiblePart != toppingsPart.get())
        lastCollectiblePart = &collectiblePart;
    return true;
}

bool CollectibleController::AddCustardPart() {
    CollectiblePart& custard = *custardPart;
    if (!AddCollectiblePart(custard, nullptr))
        return false;
    // Runs only after acceptance, so a second custard request cannot restart the growth.
    auto& tweens = world().tweens();
    tweens.ScaleY(custard.transform(), custardMaxHeight, kCustardSeconds);
    tweens.LocalRotate(custard.transform(), kCustardTwist, kCustardSeconds);
    return true;
}

bool CollectibleController::AddToppingsPart() {
    // Checked before AddCollectiblePart, which would otherwise already have switched the toppings
    // on.
    const CollectiblePart* custard = custardPart.get();
    if (!custard || !custard->IsPresent())
        return false;
    CollectiblePart& toppings = *toppingsPart;
    if (!AddCollectiblePart(toppings, nullptr))
        return false;
    // Without templates or a custard shape to scatter on, the part shows without pieces.
    if (toppingPrefabs.empty())
        return true;
    auto& random = world().random();
    // maxToppingsAmount counts turns, not pieces: with 10 turns, two of which pick an empty
    // template, 8 pieces appear.
    for (std::int32_t i = 0; i < maxToppingsAmount; ++i) {
        // The result indexes the vector directly, so Range is relied on to leave out its upper
        // bound.
        const int pick = random.Range(0, static_cast<int>(toppingPrefabs.size()));
        std::optional<Vector3> point = GetRandomPointOnMesh();
        // The custard mesh is the same for every turn, so no point now means none later either.
        if (!point)
            break;
        const Host::GameObject* piece = toppingPrefabs[static_cast<std::size_t>(pick)].get();
        if (!piece)
            continue;
        // Raises low points only: with a minimum of 1, a point at height 0.4 moves to 1 and one at
        // 1.7 stays.
        point->y = std::max(point->y, minimumToppingHeight);
        world().Instantiate(*piece, *point, Vintrel::Quaternion::Identity(), &toppings.transform());
    }
    return true;
}

bool CollectibleController::AddCherryPart() {
    // Where the cherry goes is taken before the cherry itself can become the last part.
    const std::optional<Vector3> top = GetTopOfLastPart();
    if (!top)
        return false;  // nothing to sit on: the cone stays as it is
    CollectiblePart& cherry = *cherryPart;
    if (!AddCollectiblePart(cherry, nullptr))
        return false;
    // The cherry's origin goes exactly onto the top vertex, with no offset for its own size.
    cherry.transform().SetPosition(*top);
    return true;
}

// Picks a vertex, not a spot on a surface, so densely modelled areas get more toppings and two
// pieces can share one point.
std::optional<Vector3> CollectibleController::GetRandomPointOnMesh() {
    const Host::MeshFilter* filter = custardMeshFilter.get();
    const Host::Mesh* mesh = ShownMesh(filter);
    if (!mesh)
        return std::nullopt;
    const int index = world().random().Range(0, mesh->vertexCount());
    return filter->transform().TransformPoint(mesh->vertices[static_cast<std::size_t>(index)]);
}

// The highest vertex is sought in the mesh's own space and only then moved to world space, so for
// a tilted part it is the top along the part's own axis. Among equal heights the first wins: with
// heights 0, 2, 2 it is the second vertex.
std::optional<Vector3> CollectibleController::GetTopOfLastPart() const {
    const CollectiblePart* last = lastCollectiblePart.get();
    if (!last)
        return std::nullopt;
    const Host::Mesh* mesh = ShownMesh(last->GetComponent<Host::MeshFilter>());
    if (!mesh)
        return std::nullopt;
    Vector3 top = mesh->vertices.front();
    for (const Vector3& v : mesh->vertices) {
        if (v.y > top.y)
            top = v;
    }
    return last->transform().TransformPoint(top);
}

void CollectibleController::UpgradeCollectible(PriceEffectSpawner& priceEffectSpawner) {
    // Set ahead of the early return, so a cone at its top look is closed to parts too.
    isUpgraded = true;
    const auto looks = static_cast<std::int64_t>(collectibleUpgrades.size());
    // With 3 looks the index climbs 0, 1, 2 and then stays, as 2 >= 2. The signed type matters for
    // an empty list: 0 >= -1 returns, where an unsigned size would wrap around.
    if (currentUpgradeIndex >= looks - 1)
        return;
    if (Host::GameObject* shown =
            collectibleUpgrades[static_cast<std::size_t>(currentUpgradeIndex)].upgradeObject.get())
        shown->SetActive(false);
    ++currentUpgradeIndex;
    const CollectibleUpgrade& look =
        collectibleUpgrades[static_cast<std::size_t>(currentUpgradeIndex)];
    if (Host::GameObject* next = look.upgradeObject.get())
        next->SetActive(true);
    // The bonus is that of the look just reached, so entry 0's priceIncrease is not paid here. A
    // look without an object still pays.
    world().RequireObjectOfType<CollectiblesPriceManager>().AddPrice(look.priceIncrease);
    priceEffectSpawner.SpawnEffect(look.priceIncrease);
}

void CollectibleController::ChangeIceCreamMesh(Host::Mesh* mesh) {
    if (Host::MeshFilter* filter = iceCreamMeshFilter.get())
        filter->SetMesh(mesh);
}

void CollectibleController::CollectibleUpgrade::Describe(Host::Description<CollectibleUpgrade>& d) {
    d.Field("priceIncrease", &CollectibleUpgrade::priceIncrease);
    d.Field("upgradeObject", &CollectibleUpgrade::upgradeObject);
}

void CollectibleController::Describe(Host::Description<CollectibleController>& d) {
    d.Field("partsHolder", &CollectibleController::partsHolder);
    d.Heading("Ice Cream");
    d.Field("iceCreamPart", &CollectibleController::iceCreamPart).Required();
    d.Heading("Custard Part");
    d.Field("custardPart", &CollectibleController::custardPart).Required();
    d.Field("custardMaxHeight", &CollectibleController::custardMaxHeight);
    d.Heading("Toppings Part");
    d.Field("toppingsPart", &CollectibleController::toppingsPart).Required();
    d.Field("maxToppingsAmount", &CollectibleController::maxToppingsAmount);
    d.Field("toppingPrefabs", &CollectibleController::toppingPrefabs);
    d.Field("minimumToppingHeight", &CollectibleController::minimumToppingHeight);
    d.Heading("Cherry Part");
    d.Field("cherryPart", &CollectibleController::cherryPart).Required();
    d.Heading("Spoon Part");
    d.Field("spoonPart", &CollectibleController::spoonPart).Required();
    d.Heading("Upgrades");
    d.Field("collectibleUpgrades", &CollectibleController::collectibleUpgrades);
}
