#pragma once
// The spoon machine: drops the lowest of the spoons it displays onto the cone and charges when
// it lands. Each spoon is used once; with none left the cone keeps its spoon uncharged.

#include "track/CollectiblePartMachine.h"

class SpoonsCollectiblePartMachine
    : public Vintrel::Host::ComponentOf<SpoonsCollectiblePartMachine, CollectiblePartMachine> {
public:
    Vintrel::Host::TransformRef spoonsHolder;

    static void Describe(Vintrel::Host::Description<SpoonsCollectiblePartMachine>& d);

protected:
    void AddPart(CollectibleController& collectibleController) override;

private:
    // The direct child of the holder lowest in world Y (the earliest of equals), inactive ones
    // included; none when the holder is empty.
    Vintrel::Host::Transform* GetLowestSpoon() const;
};
