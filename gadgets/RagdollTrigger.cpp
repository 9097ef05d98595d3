#include "gadgets/RagdollTrigger.h"

#include "host/GameObject.h"

namespace Vintrel::Gameplay {

void RagdollTrigger::OnTriggerEnter(Host::Collider& other) {
    if (ragdoll->IsRagdoll())
        return;
    if (!hitBy.empty() && other.gameObject().name() != hitBy)
        return;
    ragdoll->ToggleRagdoll(true, hitVelocity);
}

void RagdollTrigger::Describe(Host::Description<RagdollTrigger>& d) {
    d.Heading("Components");
    d.Field("ragdoll", &RagdollTrigger::ragdoll).Required();
    d.Heading("Settings");
    d.Field("hitVelocity", &RagdollTrigger::hitVelocity);
    d.Field("hitBy", &RagdollTrigger::hitBy);
}

}  // namespace Vintrel::Gameplay
