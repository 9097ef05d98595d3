/*
 * Takes a cone from touching the machine to being charged. OnTriggerEnter offers the part to the
 * cone's controller and goes on to the virtual AddPart only when it was taken, so a refused cone
 * costs nothing. The base AddPart charges at once, while DropPiece lets a derived machine put off
 * the same Charge until its piece has landed.
 */
#include "track/CollectiblePartMachine.h"

#include "host/World.h"
#include "host/collision/Collider.h"
#include "run/CollectiblesPriceManager.h"
#include "run/VibrationsManager.h"
#include "stack/PriceEffectSpawner.h"
#include "track/CollectibleController.h"
#include "track/TrackEvents.h"

namespace Host = Vintrel::Host;

namespace {
constexpr float kDropSeconds = 0.3f;
}

void CollectiblePartMachine::OnTriggerEnter(Host::Collider& other) {
    auto* controller = other.gameObject().GetComponent<CollectibleController>();
    // The cone already shows the part when the machine's own AddPart runs. A second touch is
    // refused while the part is present, so it is not charged twice.
    if (!controller || !controller->AddPart(collectiblePartType))
        return;
    AddPart(*controller);
}

void CollectiblePartMachine::AddPart(CollectibleController& collectibleController) {
    Charge(collectibleController.gameObject().name());
}

void CollectiblePartMachine::Charge(const std::string& cone) {
    world().RequireObjectOfType<CollectiblesPriceManager>().AddPrice(priceIncrease);
    priceEffectSpawner->SpawnEffect(priceIncrease);
    world().RequireObjectOfType<Vintrel::Utilities::VibrationsManager>().ActionHaptic();
    Vintrel::Gameplay::ReportTrackEvent(world(),
                                        {.kind = Vintrel::Gameplay::TrackEvent::Kind::Charge,
                                         .element = gameObject().name(),
                                         .cone = cone,
                                         .amount = priceIncrease,
                                         .part = CollectiblePartTypeName(collectiblePartType)});
}

void CollectiblePartMachine::DropPiece(Host::GameObject& piece,
                                       CollectibleController& collectibleController) {
    // Read once: the landing height does not follow a cone that moves up or down during the drop.
    const float landingY = collectibleController.transform().position().y;
    // The callback holds refs and a copy of the name, as machine, cone or piece may be gone when
    // it runs. Without the machine there is no charge, but the piece is still destroyed.
    world()
        .tweens()
        .MoveY(piece.transform(), landingY, kDropSeconds)
        .OnComplete([machine = Host::Ref<CollectiblePartMachine>(this),
                     cone = collectibleController.gameObject().name(),
                     dropped = Host::Ref<Host::GameObject>(&piece)] {
            // The charge comes also when the cone has left the stack or is gone by now.
            if (CollectiblePartMachine* m = machine.get())
                m->world().Guard(*m, "drop landing", [&] { m->Charge(cone); });
            if (Host::GameObject* p = dropped.get())
                p->world().Destroy(*p);
        });
}
