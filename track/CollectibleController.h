#pragma once
// A cone's composition: which of its parts are shown (each added at most once, some forbidding
// others, toppings only on custard, nothing more once the cone was upgraded), the small
// animation or placement each part brings, and the ladder of looks that gates climb.

#include <cstdint>
#include <optional>
#include <vector>

#include "host/Description.h"
#include "host/media/MeshFilter.h"
#include "track/CollectiblePart.h"
#include "track/CollectiblePartType.h"

class PriceEffectSpawner;

class CollectibleController : public Vintrel::Host::ComponentOf<CollectibleController> {
public:
    // One look of the cone and what reaching it adds to the run price.
    struct CollectibleUpgrade {
        std::int32_t priceIncrease = 0;
        Vintrel::Host::Ref<Vintrel::Host::GameObject> upgradeObject;
        static void Describe(Vintrel::Host::Description<CollectibleUpgrade>& d);
    };

    Vintrel::Host::TransformRef partsHolder;
    Vintrel::Host::Ref<CollectiblePart> iceCreamPart;
    Vintrel::Host::Ref<CollectiblePart> custardPart;
    float custardMaxHeight = 0;  // the local Y scale the custard grows to
    Vintrel::Host::Ref<CollectiblePart> toppingsPart;
    std::int32_t maxToppingsAmount = 10;
    std::vector<Vintrel::Host::TemplateRef> toppingPrefabs;
    float minimumToppingHeight = 1;  // world Y
    Vintrel::Host::Ref<CollectiblePart> cherryPart;
    Vintrel::Host::Ref<CollectiblePart> spoonPart;
    std::vector<CollectibleUpgrade> collectibleUpgrades;  // index 0: the look the cone starts with

    // True when the part was added now; false (changing nothing) when it was refused.
    bool AddPart(CollectiblePartType collectiblePartType);
    // One look up the ladder, its bonus added to the run price and shown at `priceEffectSpawner`;
    // from the first call on the cone takes no more parts, also when it is at its top look.
    void UpgradeCollectible(PriceEffectSpawner& priceEffectSpawner);
    // The ice cream part shows `mesh` from now on.
    void ChangeIceCreamMesh(Vintrel::Host::Mesh* mesh);

    bool IsUpgraded() const { return isUpgraded; }
    std::int32_t GetCurrentUpgradeIndex() const { return currentUpgradeIndex; }
    CollectiblePart* GetLastCollectiblePart() const { return lastCollectiblePart.get(); }

    static void Describe(Vintrel::Host::Description<CollectibleController>& d);

protected:
    void Awake() override;

private:
    bool AddCustardPart();
    bool AddToppingsPart();
    bool AddCherryPart();
    bool AddCollectiblePart(CollectiblePart& collectiblePart,
                            CollectiblePart* collectiblePartToDisable);
    // Nullopt where there is no point to give: no custard mesh, or one without vertices.
    std::optional<Vintrel::Vector3> GetRandomPointOnMesh();
    // Nullopt when no part was added yet, or the last part shows no mesh with vertices.
    std::optional<Vintrel::Vector3> GetTopOfLastPart() const;

    Vintrel::Host::Ref<Vintrel::Host::MeshFilter> custardMeshFilter;
    Vintrel::Host::Ref<Vintrel::Host::MeshFilter> iceCreamMeshFilter;
    bool isUpgraded = false;
    std::int32_t currentUpgradeIndex = 0;
    Vintrel::Host::Ref<CollectiblePart> lastCollectiblePart;
};
