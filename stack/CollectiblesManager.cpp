/*
 * Keeps the ordered list of stacked cones and changes a cone's parent, collider and flags as it
 * joins or leaves. List order is stack order: new cones go to the end, and the first, last and
 * next queries read it that way. Entries are references that can go dead, so the queries count
 * only living cones. Prices, sounds and effects are left to Collectible, which calls in here.
 */
#include "stack/CollectiblesManager.h"

#include <algorithm>

#include "host/World.h"
#include "host/collision/Collider.h"
#include "stack/Collectible.h"

namespace Vintrel::Gameplay::Pilewind {

// A cone destroyed by something other than the stack operations leaves a dead entry; every
// query skips dead entries, and StackCollectible and UnstackCollectible sweep them out when they
// meet one, so a query stays O(1) where it can.
void CollectiblesManager::DropDestroyed() {
    std::erase_if(collectibles, [](const Host::Ref<Collectible>& c) { return !c; });
}

namespace {
// Points into the list itself, so the result holds only until the list changes; the public getters
// return a copy of the reference.
const Host::Ref<Collectible>* FirstAlive(const std::vector<Host::Ref<Collectible>>& list) {
    for (const auto& c : list) {
        if (c)
            return &c;
    }
    return nullptr;
}
const Host::Ref<Collectible>* LastAlive(const std::vector<Host::Ref<Collectible>>& list) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it)
            return &*it;
    }
    return nullptr;
}
}  // namespace

int CollectiblesManager::CountCollectibles() {
    return static_cast<int>(std::count_if(collectibles.begin(), collectibles.end(),
                                          [](const auto& c) { return static_cast<bool>(c); }));
}

bool CollectiblesManager::IsFirstCollectible(const Collectible& collectible) {
    const auto* first = FirstAlive(collectibles);
    return first && first->get() == &collectible;
}

bool CollectiblesManager::IsLastCollectible(const Collectible& collectible) {
    const auto* last = LastAlive(collectibles);
    return last && last->get() == &collectible;
}

// In a stack A, B, C, D, asking for B gives C and D. A cone that is last or not in the stack gives
// an empty vector. The result is a copy, so callers may unstack cones while walking it.
std::vector<Host::Ref<Collectible>> CollectiblesManager::GetNextCollectibles(
    const Collectible& collectible) {
    auto it = std::find_if(collectibles.begin(), collectibles.end(),
                           [&](const auto& c) { return c.get() == &collectible; });
    if (it == collectibles.end())
        return {};
    std::vector<Host::Ref<Collectible>> after;
    for (++it; it != collectibles.end(); ++it) {
        if (*it)
            after.push_back(*it);
    }
    return after;
}

Host::Ref<Collectible> CollectiblesManager::GetFirstCollectible() {
    const auto* first = FirstAlive(collectibles);
    return first ? *first : Host::Ref<Collectible>();
}

Host::Ref<Collectible> CollectiblesManager::GetLastCollectible() {
    const auto* last = LastAlive(collectibles);
    return last ? *last : Host::Ref<Collectible>();
}

bool CollectiblesManager::IsCollectibleStacked(const Collectible& collectible) {
    return std::any_of(collectibles.begin(), collectibles.end(),
                       [&](const auto& c) { return c.get() == &collectible; });
}

void CollectiblesManager::StackCollectible(Collectible& collectible) {
    // The position below is taken from back(), which therefore has to be alive. Dead entries
    // further inside do no harm here and wait for a later sweep.
    if (!collectibles.empty() && !collectibles.back())
        DropDestroyed();
    Host::Transform& t = collectible.transform();
    // The parent comes first, because the local position set below is relative to it.
    t.SetParent(&transform(), true);
    if (auto* collider = collectible.GetComponent<Host::Collider>())
        collider->SetTrigger(false);
    collectible.SetCanCollide(true);
    // An empty stack pretends there is a cone one step behind the origin, so the first one lands
    // at z = 0. With a separation of 1.5 the next ones get 1.5 and 3, each taking the X and Y of
    // the cone before it.
    const Vector3 last = collectibles.empty() ? Vector3(0, 0, -zSeparation)
                                              : collectibles.back()->transform().localPosition();
    t.SetLocalPosition({last.x, last.y, last.z + zSeparation});
    collectibles.emplace_back(&collectible);
}

void CollectiblesManager::UnstackCollectible(Collectible& collectible, bool destroy,
                                             bool allowRestacking, float destroyDelay) {
    // Undoes what StackCollectible set: the cone stops collecting, leaves the parent, follows no
    // one and is a trigger again. Whether it can be collected once more is the caller's choice.
    collectible.SetStackable(allowRestacking);
    collectible.SetCanCollide(false);
    collectible.transform().SetParent(nullptr, true);
    collectible.SetConnectedCollectible(nullptr);
    if (auto* collider = collectible.GetComponent<Host::Collider>())
        collider->SetTrigger(true);
    // Sweeps out dead entries in the same pass. The cones that remain are not moved up, so a gap
    // in the middle stays.
    std::erase_if(collectibles, [&](const auto& c) { return !c || c.get() == &collectible; });
    // Comes last, when the list no longer holds the cone.
    if (destroy)
        world().Destroy(collectible.gameObject(), destroyDelay);
}

void CollectiblesManager::Describe(Host::Description<CollectiblesManager>& d) {
    d.Field("collectibles", &CollectiblesManager::collectibles);
    d.Heading("Position Settings");
    d.Field("zSeparation", &CollectiblesManager::zSeparation);
}

}  // namespace Vintrel::Gameplay::Pilewind
