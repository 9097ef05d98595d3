#include "stack/CollectiblesManager.h"

#include <algorithm>

#include "host/World.h"
#include "host/collision/Collider.h"
#include "stack/Collectible.h"

namespace Vintrel::Gameplay::Pilewind {

void CollectiblesManager::DropDestroyed() {
    // A cone destroyed by something other than the stack operations leaves no empty slot.
    std::erase_if(collectibles, [](const Host::Ref<Collectible>& c) { return !c; });
}

int CollectiblesManager::CountCollectibles() {
    DropDestroyed();
    return static_cast<int>(collectibles.size());
}

bool CollectiblesManager::IsFirstCollectible(const Collectible& collectible) {
    DropDestroyed();
    return !collectibles.empty() && collectibles.front().get() == &collectible;
}

bool CollectiblesManager::IsLastCollectible(const Collectible& collectible) {
    DropDestroyed();
    return !collectibles.empty() && collectibles.back().get() == &collectible;
}

std::vector<Host::Ref<Collectible>> CollectiblesManager::GetNextCollectibles(
    const Collectible& collectible) {
    DropDestroyed();
    auto it = std::find_if(collectibles.begin(), collectibles.end(),
                           [&](const auto& c) { return c.get() == &collectible; });
    if (it == collectibles.end())
        return {};
    return {it + 1, collectibles.end()};
}

Host::Ref<Collectible> CollectiblesManager::GetFirstCollectible() {
    DropDestroyed();
    return collectibles.empty() ? Host::Ref<Collectible>() : collectibles.front();
}

Host::Ref<Collectible> CollectiblesManager::GetLastCollectible() {
    DropDestroyed();
    return collectibles.empty() ? Host::Ref<Collectible>() : collectibles.back();
}

bool CollectiblesManager::IsCollectibleStacked(const Collectible& collectible) {
    DropDestroyed();
    return std::any_of(collectibles.begin(), collectibles.end(),
                       [&](const auto& c) { return c.get() == &collectible; });
}

void CollectiblesManager::StackCollectible(Collectible& collectible) {
    DropDestroyed();
    Host::Transform& t = collectible.transform();
    t.SetParent(&transform(), true);
    if (auto* collider = collectible.GetComponent<Host::Collider>())
        collider->SetTrigger(false);
    collectible.SetCanCollide(true);
    const Vector3 last = collectibles.empty() ? Vector3(0, 0, -zSeparation)
                                              : collectibles.back()->transform().localPosition();
    t.SetLocalPosition({last.x, last.y, last.z + zSeparation});
    collectibles.emplace_back(&collectible);
}

void CollectiblesManager::UnstackCollectible(Collectible& collectible, bool destroy,
                                             bool allowRestacking, float destroyDelay) {
    collectible.SetStackable(allowRestacking);
    collectible.SetCanCollide(false);
    collectible.transform().SetParent(nullptr, true);
    collectible.SetConnectedCollectible(nullptr);
    if (auto* collider = collectible.GetComponent<Host::Collider>())
        collider->SetTrigger(true);
    std::erase_if(collectibles, [&](const auto& c) { return c.get() == &collectible; });
    if (destroy)
        world().Destroy(collectible.gameObject(), destroyDelay);
}

void CollectiblesManager::Describe(Host::Description<CollectiblesManager>& d) {
    d.Field("collectibles", &CollectiblesManager::collectibles);
    d.Heading("Position Settings");
    d.Field("zSeparation", &CollectiblesManager::zSeparation);
}

}  // namespace Vintrel::Gameplay::Pilewind
