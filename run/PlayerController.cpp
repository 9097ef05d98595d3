/*
 * Turns run state and touch into motion once per frame. Update moves the runner forward while the
 * run is on and not stopped, then steers from the first touch if control is allowed. Taking
 * control away therefore leaves forward motion running, whereas stopping movement ends both.
 */
#include "run/PlayerController.h"

#include "host/World.h"
#include "host/input/InputService.h"
#include "run/GameplayManager.h"

using namespace Vintrel;

void PlayerController::Awake() {
    gameplayManager = world().FindObjectOfType<GameplayManager>();
}

void PlayerController::Update() {
    if (!gameplayManager->IsGameStarted() || gameplayManager->IsGameEnded() || isStopped)
        return;
    playerMovement->Forward();
    const auto* input = world().FindService<Host::InputService>();
    // A finger that a scroll view took scrolls its list, not the runner.
    if (!input || input->touchCount() == 0 || !canControl || input->pointerClaimed())
        return;
    const Host::Touch& touch = input->GetTouch(0);
    // Only a moving finger steers; a resting one leaves the sideways position alone.
    if (touch.phase == Host::TouchPhase::Moved)
        playerMovement->Horizontal(touch.deltaPosition.x);
}

void PlayerController::PushBack() {
    StartRoutine(PushBackCoroutine());
}

Host::Routine PlayerController::PushBackCoroutine() {
    // Update is held off first, since Forward would otherwise keep moving the runner during the
    // slide.
    ToggleMovement(false);
    const float z0 = transform().position().z;
    world()
        .tweens()
        .LocalMoveZ(transform(), z0 - pushBackForce, pushbackResetTime)
        .SetEase(Host::Ease::InOutQuad);
    // Waits as long as the tween lasts, by default one second, so running resumes when the slide
    // is over.
    co_await Host::WaitForSeconds{pushbackResetTime};
    ToggleMovement(true);
}

void PlayerController::SetHandCamera(bool toggle) {
    handCamera->SetActive(toggle);
}

void PlayerController::Describe(Host::Description<PlayerController>& d) {
    d.Heading("Components");
    d.Field("playerMovement", &PlayerController::playerMovement).Required();
    d.Field("handCamera", &PlayerController::handCamera);
    d.Heading("Pushback Settings");
    d.Field("pushBackForce", &PlayerController::pushBackForce);
    d.Field("pushbackResetTime", &PlayerController::pushbackResetTime);
    d.Method("PushBack", &PlayerController::PushBack);
    d.Method("ToggleControl", &PlayerController::ToggleControl);
    d.Method("ToggleMovement", &PlayerController::ToggleMovement);
    d.Method("SetHandCamera", &PlayerController::SetHandCamera);
}
