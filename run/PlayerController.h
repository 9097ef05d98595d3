#pragma once
// The runner's root: reads the run state and touch 0 once per frame, drives PlayerMovement, and
// offers the switches other elements use (take control away, stop, push back, hand camera).

#include "host/Description.h"
#include "run/PlayerMovement.h"

class GameplayManager;

class PlayerController : public Vintrel::Host::ComponentOf<PlayerController> {
public:
    Vintrel::Host::Ref<PlayerMovement> playerMovement;
    Vintrel::Host::Ref<Vintrel::Host::GameObject> handCamera;
    float pushBackForce = 0.5f;      // world units along Z
    float pushbackResetTime = 1.0f;  // seconds of the push-back move and stop

    // Slides the runner back and stops it meanwhile; each call runs its own routine.
    void PushBack();
    void ToggleControl(bool toggle) { canControl = toggle; }
    void ToggleMovement(bool toggle) { isStopped = !toggle; }
    void SetHandCamera(bool toggle);

    bool IsStopped() const { return isStopped; }
    bool CanControl() const { return canControl; }

    static void Describe(Vintrel::Host::Description<PlayerController>& d);

protected:
    void Awake() override;
    void Update() override;

private:
    Vintrel::Host::Routine PushBackCoroutine();

    Vintrel::Host::Ref<GameplayManager> gameplayManager;
    bool isStopped = false;
    bool canControl = true;
};
