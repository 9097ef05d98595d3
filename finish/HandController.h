#pragma once
// The animated hand beside the score tower: it reaches for the money when the runner arrives
// and gives its approval when the climb is over. What each trigger plays is the animation
// controller's.

#include "host/Description.h"
#include "host/media/Animator.h"

class HandController : public Vintrel::Host::ComponentOf<HandController> {
public:
    Vintrel::Host::Ref<Vintrel::Host::Animator> animator;

    void TriggerMoney();  // sets the trigger "money"
    void TriggerLike();   // sets the trigger "like"

    static void Describe(Vintrel::Host::Description<HandController>& d);
};
