#pragma once
// A trigger volume at the end of the track that completes the run when the runner reaches it.

#include "core/Notification.h"
#include "host/Description.h"

class CompleteCollider : public Vintrel::Host::ComponentOf<CompleteCollider> {
public:
    // Raised after the runner entered, also when the run had already ended.
    Vintrel::DesignerEvent onTriggerEnter;

    static void Describe(Vintrel::Host::Description<CompleteCollider>& d);

protected:
    void OnTriggerEnter(Vintrel::Host::Collider& other) override;
};
