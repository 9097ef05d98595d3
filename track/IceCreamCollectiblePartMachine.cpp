#include "track/IceCreamCollectiblePartMachine.h"

#include "host/World.h"
#include "host/media/MeshFilter.h"
#include "track/CollectibleController.h"

namespace Host = Vintrel::Host;

void IceCreamCollectiblePartMachine::AddPart(CollectibleController& collectibleController) {
    // The cone has shown its ice cream since the trigger: without pieces there is nothing to
    // drop or wait for, and the cone keeps its shape, so the part is charged at once.
    if (iceCreamPrefabs.empty()) {
        CollectiblePartMachine::AddPart(collectibleController);
        return;
    }
    const int pick = world().random().Range(0, static_cast<int>(iceCreamPrefabs.size()));
    const Host::GameObject* prefab = iceCreamPrefabs[static_cast<std::size_t>(pick)].get();
    if (!prefab) {
        CollectiblePartMachine::AddPart(collectibleController);
        return;
    }
    Host::GameObject& piece = world().Instantiate(*prefab, iceCreamSpawnPoint->position(),
                                                  Vintrel::Quaternion::Identity());
    if (Host::Mesh* mesh = GetIceCreamMesh(piece))
        collectibleController.ChangeIceCreamMesh(mesh);
    DropPiece(piece, collectibleController);
}

Host::Mesh* IceCreamCollectiblePartMachine::GetIceCreamMesh(const Host::GameObject& iceCream) {
    const auto* filter = iceCream.GetComponentInChildren<Host::MeshFilter>(true);
    return filter ? filter->sharedMesh.get() : nullptr;
}

void IceCreamCollectiblePartMachine::Describe(
    Host::Description<IceCreamCollectiblePartMachine>& d) {
    DescribeMachine(d);
    d.Field("iceCreamSpawnPoint", &IceCreamCollectiblePartMachine::iceCreamSpawnPoint).Required();
    d.Field("iceCreamPrefabs", &IceCreamCollectiblePartMachine::iceCreamPrefabs);
}
