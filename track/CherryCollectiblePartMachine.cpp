#include "track/CherryCollectiblePartMachine.h"

#include "host/World.h"

namespace Host = Vintrel::Host;

void CherryCollectiblePartMachine::AddPart(CollectibleController& collectibleController) {
    // Without a piece to drop the cone's cherry is charged at once, as the ice cream machine's.
    const Host::GameObject* prefab = cherryPrefab.get();
    if (!prefab) {
        CollectiblePartMachine::AddPart(collectibleController);
        return;
    }
    Host::GameObject& piece =
        world().Instantiate(*prefab, cherrySpawnPoint->position(), Vintrel::Quaternion::Identity());
    DropPiece(piece, collectibleController);
}

void CherryCollectiblePartMachine::Describe(Host::Description<CherryCollectiblePartMachine>& d) {
    DescribeMachine(d);
    d.Field("cherrySpawnPoint", &CherryCollectiblePartMachine::cherrySpawnPoint).Required();
    d.Field("cherryPrefab", &CherryCollectiblePartMachine::cherryPrefab);
}
