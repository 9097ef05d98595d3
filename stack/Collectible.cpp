/*
 * Runs a cone through joining, following, falling and being released. A trigger contact leads to
 * StackCollectible, which links the new cone to the last one and has the CollectiblesManager
 * append it. Each frame Update checks the ground and then follows the linked cone; a cone without
 * ground first releases those after it, then leaves the stack itself. The canFall flag ties the
 * parts together: while it is off, a cone neither falls nor gets released.
 */
#include "stack/Collectible.h"

#include "core/Mathf.h"
#include "host/World.h"
#include "host/collision/PhysicsService.h"
#include "host/media/AudioService.h"
#include "run/CollectiblesPriceManager.h"
#include "run/GameplayManager.h"
#include "run/PlayerMovement.h"
#include "run/VibrationsManager.h"
#include "stack/CollectiblesManager.h"
#include "stack/FallTumble.h"
#include "stack/PriceEffectSpawner.h"

namespace Vintrel::Gameplay::Pilewind {

namespace {
// Measured from the cone's position, so ground more than 3 units below counts as none.
constexpr float kGroundCheckDistance = 3;
constexpr float kHopPower = 1;
// Used for both the tween and the wait after it, so canFall comes back when the hop's time is up.
constexpr float kHopSeconds = 0.5f;
}  // namespace

void Collectible::Awake() {
    gameplayManager = world().FindObjectOfType<GameplayManager>();
    collectiblesManager = world().FindObjectOfType<CollectiblesManager>();
    physics = &Host::PhysicsOf(world());
    ownCollider = GetComponent<Host::Collider>();
    // A copy's kept id is its original's.
    ownColliderKnown = false;
}

// Asks the collider again only when the physics service's change count has moved. A cone without a
// collider gets a default id, which is kept in the same way.
Host::Physics::ColliderId Collectible::OwnColliderId() {
    const std::uint32_t changes = physics->colliderChanges();
    if (!ownColliderKnown || changes != ownColliderChanges) {
        const Host::Collider* own = ownCollider.get();
        ownColliderId = own ? own->physicsId() : Host::Physics::ColliderId{};
        ownColliderChanges = changes;
        ownColliderKnown = true;
    }
    return ownColliderId;
}

void Collectible::Update() {
    // Runs before the follow step: a cone that falls here loses its connectedCollectible in
    // UnstackCollectible, so the block below skips it. Once the level is finished, only the
    // following goes on.
    if (!gameplayManager->IsLevelFinished())
        OnFalling();
    if (Collectible* leader = connectedCollectible.get()) {
        // The share of the X gap closed this frame: at speed 20 and 0.02 s it is 0.4, and from
        // 0.05 s on it is held at 1, so a slow frame cannot carry the cone past its leader.
        const float t = Mathf::Clamp01(movementSpeed * world().time().deltaTime);
        const Vector3 p = transform().position();
        const float x = Mathf::LerpUnclamped(p.x, leader->transform().position().x, t);
        transform().SetPosition({x, p.y, p.z});
    }
}

void Collectible::OnFalling() {
    if (!canFall)
        return;
    if (physics->RaycastHits(transform().position(), Vector3::Down(), kGroundCheckDistance,
                             Host::Physics::kDefaultRaycastLayers, Host::QueryTriggers::UseGlobal,
                             OwnColliderId(), groundHint))
        return;
    // Switched off at once so that the same fall is not charged a second time.
    canFall = false;
    const std::int32_t loss = Mathf::SaturatingNegate(priceIncrease);
    // Must run while this cone is still in the list, because its place there decides which cones
    // come after it. They are neither destroyed nor made to hop, and each costs this cone's
    // priceIncrease: with 1 and three released cones, the whole fall costs 4.
    if (!collectiblesManager->IsLastCollectible(*this)) {
        ReleaseNextCollectibles(false, false, priceIncrease);
    }
    world().RequireObjectOfType<CollectiblesPriceManager>().AddPrice(loss);
    priceEffectSpawner->SpawnEffect(loss);
    PlaySound(lossSoundEffect, *this);
    // A loss is felt like a gain: one short action haptic for the fall and what it released.
    world().RequireObjectOfType<Utilities::VibrationsManager>().ActionHaptic();
    // The destroy at the end of this frame completes the move at once.
    world().tweens().MoveY(transform(), transform().position().y - 1, 1.0f);
    SpawnFallTumble(world(), gameObject(), transform().position().x >= 0 ? 1.0f : -1.0f);
    collectiblesManager->UnstackCollectible(*this, true, false, 0);
}

void Collectible::OnTriggerEnter(Host::Collider& other) {
    auto* collectible = other.gameObject().GetComponent<Collectible>();
    if (!collectible)
        return;
    // The cone touched must be free to join and this one must be allowed to collect. Joining the
    // stack turns canCollide on and leaving it turns it off.
    if (collectible->isStackable && canCollide)
        StackCollectible(*collectible);
}

void Collectible::StackCollectible(Collectible& collectible) {
    // Several stacked cones can touch the same new one; only the first contact adds it and pays.
    if (collectiblesManager->IsCollectibleStacked(collectible))
        return;
    // Read before the manager appends the cone, which would otherwise be its own leader. The
    // leader is the end of the stack, not the cone that was touched.
    collectible.connectedCollectible = collectiblesManager->GetLastCollectible();
    collectiblesManager->StackCollectible(collectible);
    world().RequireObjectOfType<CollectiblesPriceManager>().AddPrice(priceIncrease);
    priceEffectSpawner->SpawnEffect(priceIncrease);
    world().RequireObjectOfType<Utilities::VibrationsManager>().ActionHaptic();
    PlaySound(stackSoundEffect, collectible);
    if (Host::GameObject* effect = collectible.stackEffectPrefab.get()) {
        world().Instantiate(*effect, collectible.transform().position(),
                            effect->transform().rotation());
    }
}

void Collectible::UnstackNextCollectibles(bool shouldJump, bool shouldDestroy,
                                          std::int32_t priceDecrease) {
    // One haptic however many cones left, and none when no cone did.
    if (ReleaseNextCollectibles(shouldJump, shouldDestroy, priceDecrease) > 0)
        world().RequireObjectOfType<Utilities::VibrationsManager>().ActionHaptic();
}

int Collectible::ReleaseNextCollectibles(bool shouldJump, bool shouldDestroy,
                                         std::int32_t priceDecrease) {
    const std::int32_t loss = Mathf::SaturatingNegate(priceDecrease);
    int released = 0;
    // The manager returns a separate vector, so UnstackCollectible can erase from the stack's own
    // list during this loop.
    for (const Host::Ref<Collectible>& ref : collectiblesManager->GetNextCollectibles(*this)) {
        Collectible* c = ref.get();
        if (!c || !c->canFall)
            continue;  // hopping: it stays in the stack
        // A cone that is not destroyed becomes stackable again and can be collected later.
        collectiblesManager->UnstackCollectible(*c, shouldDestroy, !shouldDestroy, 0);
        world().RequireObjectOfType<CollectiblesPriceManager>().AddPrice(loss);
        priceEffectSpawner->SpawnEffect(loss);
        PlaySound(lossSoundEffect, *c);
        ++released;
        if (shouldJump)
            c->JumpToRandomPosition();
    }
    return released;
}

void Collectible::PlaySound(const Host::Ref<Host::AudioClip>& clip, const Collectible& at) {
    Host::AudioClip* c = clip.get();
    // Sound is optional: a missing clip or audio service just means silence.
    auto* audio = world().FindService<Host::AudioService>();
    if (c && audio)
        audio->PlayAt(*c, 1, at.transform().position(), world().time().time);
}

void Collectible::JumpToRandomPosition() {
    const Vector3 r = world().random().InsideUnitSphere();
    // The factor 5 makes full-length hops common: r.x = 0.1 gives 0.5, and 0.2 or more gives 1.
    // For Z the lower limit is 0, so a cone does not hop backwards.
    const float dx = Mathf::Clamp(5 * r.x, -1.0f, 1.0f);
    const float dz = Mathf::Clamp(5 * r.z, 0.0f, 1.0f);
    const Vector3 p = transform().position();
    const float h = world().RequireObjectOfType<PlayerMovement>().GetHorizontalConstraint();
    // Only X is held to the lane: with h = 2, a cone at 1.8 and dx = 0.5 lands at 2, not 2.3.
    JumpToPosition({Mathf::Clamp(p.x + dx, -h, h), p.y, p.z + dz});
}

void Collectible::JumpToPosition(Vector3 position) {
    StartRoutine(JumpToPositionCoroutine(position));
}

Host::Routine Collectible::JumpToPositionCoroutine(Vector3 position) {
    // Off during the hop, so that missing ground under the arc does not count as a fall.
    canFall = false;
    world().tweens().Jump(transform(), position, kHopPower, 1, kHopSeconds);
    co_await Host::WaitForSeconds{kHopSeconds};
    canFall = true;
}

// isStackable and connectedCollectible are not listed: the stack operations set them at run time.
void Collectible::Describe(Host::Description<Collectible>& d) {
    d.Heading("Components");
    d.Field("rigidBody", &Collectible::rigidBody);
    d.Field("priceEffectSpawner", &Collectible::priceEffectSpawner).Required();
    d.Heading("Settings");
    d.Field("priceIncrease", &Collectible::priceIncrease);
    d.Field("movementSpeed", &Collectible::movementSpeed);
    d.Field("canCollide", &Collectible::canCollide);
    d.Field("canFall", &Collectible::canFall);
    d.Heading("Effects");
    d.Field("stackEffectPrefab", &Collectible::stackEffectPrefab);
    d.Heading("Sounds");
    d.Field("stackSoundEffect", &Collectible::stackSoundEffect);
    d.Field("lossSoundEffect", &Collectible::lossSoundEffect);
    d.Method("JumpToRandomPosition", &Collectible::JumpToRandomPosition);
}

}  // namespace Vintrel::Gameplay::Pilewind
