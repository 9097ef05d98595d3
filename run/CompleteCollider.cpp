/*
 * Completes the run when an object carrying PlayerController enters, and ignores other colliders.
 * CompleteGame and the haptic are called before the listeners are notified. Nothing here remembers
 * an earlier entry, so each one repeats the sequence.
 */
#include "run/CompleteCollider.h"

#include "host/World.h"
#include "host/collision/Collider.h"
#include "run/GameplayManager.h"
#include "run/PlayerController.h"
#include "run/VibrationsManager.h"

void CompleteCollider::OnTriggerEnter(Vintrel::Host::Collider& other) {
    if (!other.gameObject().GetComponent<PlayerController>())
        return;
    world().RequireObjectOfType<GameplayManager>().CompleteGame();
    world().RequireObjectOfType<Vintrel::Utilities::VibrationsManager>().ActionHaptic();
    onTriggerEnter.Raise();
}

void CompleteCollider::Describe(Vintrel::Host::Description<CompleteCollider>& d) {
    d.Field("onTriggerEnter", &CompleteCollider::onTriggerEnter);
}
