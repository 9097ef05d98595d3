/*
 * Starts the run on a press, then hides its own object and the objects listed in hideOnStart,
 * skipping unset entries.
 */
#include "run/TapToStart.h"

#include "host/World.h"
#include "run/GameplayManager.h"

void TapToStart::OnPointerDown(const Vintrel::Host::PointerEvent&) {
    world().RequireObjectOfType<GameplayManager>().StartGame();
    gameObject().SetActive(false);
    HideOnStart();
}

void TapToStart::HideOnStart() {
    for (auto& o : hideOnStart) {
        if (o)
            o->SetActive(false);
    }
}

void TapToStart::Describe(Vintrel::Host::Description<TapToStart>& d) {
    d.Field("hideOnStart", &TapToStart::hideOnStart);
}
