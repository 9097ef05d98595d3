/*
 * Sells cones from the back of the stack. When any cone but the first touches the gate, it is the
 * last cone that goes, whichever one touched: it is charged for, unstacked, set on the gate's line
 * and slid to the conveyor's end. Awake supplies the stack manager and the gate position that the
 * trigger handler needs, while Update only scrolls the belt texture.
 */
#include "track/SellGate.h"

#include "core/Mathf.h"
#include "host/World.h"
#include "host/collision/Collider.h"
#include "run/CollectiblesPriceManager.h"
#include "stack/Collectible.h"
#include "stack/CollectiblesManager.h"
#include "stack/PriceEffectSpawner.h"
#include "track/TrackEvents.h"

namespace Host = Vintrel::Host;
using Vintrel::Gameplay::Pilewind::Collectible;

namespace {
constexpr float kSlideSeconds = 2;  // also how long a sold cone lives
}

void SellGate::Awake() {
    collectiblesManager =
        world().FindObjectOfType<Vintrel::Gameplay::Pilewind::CollectiblesManager>();
    // Taken once, so a gate that moves later still lines sold cones up with its starting place.
    position = transform().position();
}

// Scaling by frame time keeps the belt's pace independent of the frame rate: a speed of 0.5 shifts
// the offset by 0.5 a second.
void SellGate::Update() {
    // A belt that is not set cannot run; the level check names it.
    if (Host::MeshRenderer* belt = conveyorMesh.get())
        belt->material().mainTextureOffset.x += conveyorSpeed * world().time().deltaTime;
}

void SellGate::OnTriggerEnter(Host::Collider& other) {
    auto* touching = other.gameObject().GetComponent<Collectible>();
    if (!touching)
        return;
    auto& stack = *collectiblesManager;
    Collectible* last = stack.GetLastCollectible().get();
    // With cones A, B, C in the stack, B touching sells C, and touching again sells B itself; A
    // alone stays.
    if (!last || stack.IsFirstCollectible(*touching) || stack.IsFirstCollectible(*last))
        return;  // the first cone is never sold
    const std::int32_t loss = Vintrel::Mathf::SaturatingNegate(priceDecrease);
    world().RequireObjectOfType<CollectiblesPriceManager>().AddPrice(loss);
    priceEffectSpawner->SpawnEffect(loss);
    const float endX = conveyorEnd->position().x;
    // Set before the removal, so it already holds when the cone leaves the stack.
    last->SetCanFall(false);
    // The delay equals the slide time, so the cone lasts until it reaches the end and can still be
    // used below.
    stack.UnstackCollectible(*last, true, false, kSlideSeconds);
    Host::Transform& sold = last->transform();
    const Vintrel::Vector3 p = sold.position();
    // Only z changes, which puts the cone on the gate's line; x is left to the slide.
    sold.SetPosition({p.x, p.y, position.z});
    world().tweens().MoveX(sold, endX, kSlideSeconds);
    Vintrel::Gameplay::ReportTrackEvent(world(), {.kind = Vintrel::Gameplay::TrackEvent::Kind::Sale,
                                                  .element = gameObject().name(),
                                                  .cone = last->gameObject().name(),
                                                  .amount = loss});
}

void SellGate::Describe(Host::Description<SellGate>& d) {
    d.Heading("Components");
    d.Field("priceEffectSpawner", &SellGate::priceEffectSpawner).Required();
    d.Field("conveyorMesh", &SellGate::conveyorMesh);
    d.Field("conveyorEnd", &SellGate::conveyorEnd).Required();
    d.Heading("Settings");
    d.Field("priceDecrease", &SellGate::priceDecrease);
    d.Field("conveyorSpeed", &SellGate::conveyorSpeed);
}
