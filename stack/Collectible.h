#pragma once
// A cone's stack behaviour: on contact it takes free cones into the stack; every frame it
// checks for ground (falling out and costing the price when there is none) and eases its X
// towards the cone it follows; it releases the cones after it and hops on request.

#include <cstdint>

#include "host/Description.h"
#include "host/collision/Rigidbody.h"
#include "host/media/AudioClip.h"
#include "host/physics/PhysicsTypes.h"

namespace Vintrel::Host {
class PhysicsService;
}

class GameplayManager;
class PriceEffectSpawner;

namespace Vintrel::Gameplay::Pilewind {

class CollectiblesManager;

class Collectible : public Host::ComponentOf<Collectible> {
    // What every frame reads (the ground check and the follow) comes first, right after the
    // component's own fields, so that a frame of many cones reads as few cache lines as it can.
    Host::Ref<GameplayManager> gameplayManager;
    Host::Ref<Collectible> connectedCollectible;
    // Taken when the cone wakes: the ground check runs every frame. The ray starts inside the
    // cone's own collider, which it leaves out.
    Host::PhysicsService* physics = nullptr;
    // What the last ground check found, so that a cone standing still on ground that stands
    // still is answered without a search.
    Host::Physics::RayHint groundHint;
    // The own collider's id as the ray leaves it out, kept while the physics service's
    // colliderChanges() is ownColliderChanges (and ownColliderKnown).
    Host::Physics::ColliderId ownColliderId;
    std::uint32_t ownColliderChanges = 0;
    bool ownColliderKnown = false;

public:
    bool canFall = true;
    float movementSpeed = 20;
    Host::Ref<Host::Rigidbody> rigidBody;
    Host::Ref<PriceEffectSpawner> priceEffectSpawner;
    std::int32_t priceIncrease = 1;
    bool canCollide = false;
    // Played where this cone joins the stack (a particle burst); none when not set.
    Host::TemplateRef stackEffectPrefab;
    // Played once for every cone that joins the stack, and for every cone that falls or is
    // released from it; none when not set.
    Host::Ref<Host::AudioClip> stackSoundEffect;
    Host::Ref<Host::AudioClip> lossSoundEffect;

    // Releases the cones after this one (each costing priceDecrease, with a popup over this
    // cone); cones that are hopping stay in the stack.
    void UnstackNextCollectibles(bool shouldJump, bool shouldDestroy, std::int32_t priceDecrease);
    // A hop of at most one unit sideways and forwards, inside the lane.
    void JumpToRandomPosition();
    void JumpToPosition(Vector3 position);

    bool CanFall() const { return canFall; }
    bool IsStackable() const { return isStackable; }
    bool CanCollide() const { return canCollide; }
    void SetStackable(bool stackable) { isStackable = stackable; }
    void SetCanFall(bool fall) { canFall = fall; }
    void SetConnectedCollectible(Host::Ref<Collectible> collectible) {
        connectedCollectible = std::move(collectible);
    }
    const Host::Ref<Collectible>& ConnectedCollectible() const { return connectedCollectible; }
    void SetCanCollide(bool collide) { canCollide = collide; }

    static void Describe(Host::Description<Collectible>& d);

protected:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Host::Collider& other) override;

private:
    Host::Routine JumpToPositionCoroutine(Vector3 position);
    void OnFalling();
    // Releases the cones after this one; returns how many left the stack.
    int ReleaseNextCollectibles(bool shouldJump, bool shouldDestroy, std::int32_t priceDecrease);
    void PlaySound(const Host::Ref<Host::AudioClip>& clip, const Collectible& at);
    void StackCollectible(Collectible& collectible);

    // The id of ownCollider, kept (see ownColliderId).
    Host::Physics::ColliderId OwnColliderId();
    Host::Ref<CollectiblesManager> collectiblesManager;
    bool isStackable = true;
    Host::Ref<Host::Collider> ownCollider;
};

}  // namespace Vintrel::Gameplay::Pilewind
