#include "gadgets/RagdollTrigger.h"

#include "host/GameObject.h"

namespace Vintrel::Gameplay {

void RagdollTrigger::OnTriggerEnter(Host::Collider& other) {
    if (ragdoll->IsRagdoll())
        return;
    if (!hitBy.empty() && other.gameObject().name() != hitBy)
        return;
    ragdoll->ToggleRagdoll(true, hitVelocity);
    if (toppleVelocity == Vector3{})
        return;
    // A point h above the feet of a body spinning at w moves at w x (0, h, 0) =
    // (-w.z h, 0, w.x h).
    const Vector3 spin{toppleVelocity.z, 0, -toppleVelocity.x};
    const float feet = ragdoll->transform().position().y;
    for (const auto& limb : ragdoll->limbRigidbodies) {
        if (limb) {
            const float height = limb->transform().position().y - feet;
            limb->SetVelocity(hitVelocity + toppleVelocity * height);
            limb->SetAngularVelocity(spin);
        }
    }
}

void RagdollTrigger::Describe(Host::Description<RagdollTrigger>& d) {
    d.Heading("Components");
    d.Field("ragdoll", &RagdollTrigger::ragdoll).Required();
    d.Heading("Settings");
    d.Field("hitVelocity", &RagdollTrigger::hitVelocity);
    d.Field("toppleVelocity", &RagdollTrigger::toppleVelocity);
    d.Field("hitBy", &RagdollTrigger::hitBy);
}

}  // namespace Vintrel::Gameplay
