#pragma once
// The cherry machine: drops a cherry onto the cone and charges when it lands.

#include "track/CollectiblePartMachine.h"

class CherryCollectiblePartMachine
    : public Vintrel::Host::ComponentOf<CherryCollectiblePartMachine, CollectiblePartMachine> {
public:
    Vintrel::Host::TransformRef cherrySpawnPoint;
    Vintrel::Host::TemplateRef cherryPrefab;

    static void Describe(Vintrel::Host::Description<CherryCollectiblePartMachine>& d);

protected:
    void AddPart(CollectibleController& collectibleController) override;
};
