#pragma once
// The finish line: a trigger volume across the track. The first cone of the stack to enter it
// ends the run's steering, centres the runner and tells the multiplier points to fix their
// bonus; every further cone raises the news again.

#include "core/Notification.h"
#include "host/Component.h"

class FinishCollider : public Vintrel::Host::ComponentOf<FinishCollider> {
public:
    // Raised each time a cone enters the finish volume.
    Vintrel::Notification<> onCollided;

protected:
    void OnTriggerEnter(Vintrel::Host::Collider& other) override;
};
