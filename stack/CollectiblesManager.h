#pragma once
// The stack's registry: the cones the runner carries, in the order they joined (the first cone
// first, the front of the stack last), and the two state changes of a cone: joining and
// leaving.
//
// On an empty stack (the first cone itself can fall) IsFirst/IsLast report false, GetFirst and
// GetLast give no cone, and a cone joining an empty stack is placed at the registry's origin.

#include <vector>

#include "host/Description.h"

namespace Vintrel::Gameplay::Pilewind {

class Collectible;

class CollectiblesManager : public Host::ComponentOf<CollectiblesManager> {
public:
    std::vector<Host::Ref<Collectible>> collectibles;  // initial entries come from the scene
    float zSeparation = 2;

    int CountCollectibles();
    bool IsFirstCollectible(const Collectible& collectible);
    bool IsLastCollectible(const Collectible& collectible);
    // A copy of the entries after `collectible`, nearest first; empty for a cone that is not
    // in the stack (a free cone's fall must not release the stack).
    std::vector<Host::Ref<Collectible>> GetNextCollectibles(const Collectible& collectible);
    Host::Ref<Collectible> GetFirstCollectible();
    Host::Ref<Collectible> GetLastCollectible();
    bool IsCollectibleStacked(const Collectible& collectible);
    // Parents the cone, places it one separation ahead of the last cone, makes it solid and
    // able to collect, and appends it.
    void StackCollectible(Collectible& collectible);
    // Detaches the cone where it stands, makes it a trigger again and takes it out of the list;
    // destroys its object after `destroyDelay` seconds when asked.
    void UnstackCollectible(Collectible& collectible, bool destroy, bool allowRestacking,
                            float destroyDelay);

    static void Describe(Host::Description<CollectiblesManager>& d);

private:
    void DropDestroyed();
};

}  // namespace Vintrel::Gameplay::Pilewind
