#include "finish/FinishCollider.h"

#include "host/World.h"
#include "host/collision/Collider.h"
#include "run/GameplayManager.h"
#include "run/PlayerController.h"
#include "run/PlayerMovement.h"
#include "stack/Collectible.h"

using namespace Vintrel;

void FinishCollider::OnTriggerEnter(Host::Collider& other) {
    if (!other.gameObject().GetComponent<Gameplay::Pilewind::Collectible>())
        return;
    // From here on no cone checks for ground: the finish zone may leave the track.
    world().RequireObjectOfType<GameplayManager>().FinishLevel();
    world().RequireObjectOfType<PlayerController>().ToggleControl(false);
    world().RequireObjectOfType<PlayerMovement>().PushToCenter();
    other.SetTrigger(true);
    onCollided.Raise();
}
