#pragma once
// The ice cream machine: drops one of its ice cream pieces onto the cone, gives the cone's ice
// cream that piece's shape at once, and charges when the piece lands.

#include <vector>

#include "host/media/Mesh.h"
#include "track/CollectiblePartMachine.h"

class IceCreamCollectiblePartMachine
    : public Vintrel::Host::ComponentOf<IceCreamCollectiblePartMachine, CollectiblePartMachine> {
public:
    Vintrel::Host::TransformRef iceCreamSpawnPoint;
    std::vector<Vintrel::Host::TemplateRef> iceCreamPrefabs;

    static void Describe(Vintrel::Host::Description<IceCreamCollectiblePartMachine>& d);

protected:
    void AddPart(CollectibleController& collectibleController) override;

private:
    // The shared mesh of the piece's mesh component; none when it has no mesh.
    static Vintrel::Host::Mesh* GetIceCreamMesh(const Vintrel::Host::GameObject& iceCream);
};
