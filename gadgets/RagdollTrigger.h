#pragma once
// Sends a character limp when something of a given name runs into its trigger: the runner
// knocking a bystander onto the track. One hit only; a ragdoll stays down.

#include <string>

#include "core/Vector3.h"
#include "gadgets/RagdollController.h"
#include "host/Description.h"

namespace Vintrel::Gameplay {

class RagdollTrigger : public Host::ComponentOf<RagdollTrigger> {
public:
    Host::Ref<RagdollController> ragdoll;
    // The velocity every limb starts with (world units per second).
    Vector3 hitVelocity{0, 3, 6};
    // Added to each limb for every unit it stands above the character's object, so that the
    // top of the body goes faster than the feet (world units per second per unit of height);
    // every limb also turns with the spin that this is of a body rotating about its feet, so
    // the character topples as one instead of flying off upright.
    Vector3 toppleVelocity{0, 0, 0};
    // The name of the object whose collider sets it off; empty for any.
    std::string hitBy = "Runner";

    static void Describe(Host::Description<RagdollTrigger>& d);

protected:
    void OnTriggerEnter(Host::Collider& other) override;
};

}  // namespace Vintrel::Gameplay
