#pragma once
// A machine over the track that gives each cone passing through its trigger volume one part
// and, only when the cone takes it, charges its price with a popup and a haptic tick. Used as
// it is for custard and toppings; the ice cream, cherry and spoon machines derive from it and
// drop a piece onto the cone first, charging when the piece lands.

#include <cstdint>
#include <string>

#include "host/Description.h"
#include "stack/PriceEffectSpawner.h"
#include "track/CollectiblePartType.h"

class CollectibleController;

class CollectiblePartMachine : public Vintrel::Host::ComponentOf<CollectiblePartMachine> {
public:
    CollectiblePartType collectiblePartType = CollectiblePartType::IceCream;
    std::int32_t priceIncrease = 1;
    Vintrel::Host::Ref<PriceEffectSpawner> priceEffectSpawner;

    static void Describe(Vintrel::Host::Description<CollectiblePartMachine>& d) {
        DescribeMachine(d);
    }

protected:
    // The fields every machine has, for the descriptions of the derived machines too.
    template <class Owner>
    static void DescribeMachine(Vintrel::Host::Description<Owner>& d) {
        d.Field("collectiblePartType", &CollectiblePartMachine::collectiblePartType);
        d.Field("priceIncrease", &CollectiblePartMachine::priceIncrease);
        d.Field("priceEffectSpawner", &CollectiblePartMachine::priceEffectSpawner).Required();
    }

    void OnTriggerEnter(Vintrel::Host::Collider& other) override;

    // Called once the cone has taken the part. This one charges at once; the animated machines
    // drop a piece and charge when it lands.
    virtual void AddPart(CollectibleController& collectibleController);

    // The charge for one accepted part: price, popup, haptic; `cone` names the cone for the
    // event feed.
    void Charge(const std::string& cone);

    // Drops `piece` from where it stands to the cone's height now, in 0.3 s, then charges
    // and destroys the piece. Each drop carries its own machine, cone and piece, so several
    // can be in flight.
    void DropPiece(Vintrel::Host::GameObject& piece, CollectibleController& collectibleController);
};
