#pragma once
// Switches a character between its animation and limbs that fall as rigid bodies: animated, the
// limbs are kinematic triggers that follow the animation; ragdolled, they are simulated and
// solid, all starting with one velocity. Limb bodies and colliders are paired by index.

#include <string>
#include <vector>

#include "core/Vector3.h"
#include "host/Description.h"
#include "host/collision/Collider.h"
#include "host/collision/Rigidbody.h"
#include "host/media/Animator.h"

namespace Vintrel::Gameplay {

class RagdollController : public Host::ComponentOf<RagdollController> {
public:
    Host::Ref<Host::Animator> animator;
    Host::Ref<Host::Collider> rootCollider;
    Host::TransformRef ragdollRoot;
    std::vector<Host::Ref<Host::Rigidbody>> limbRigidbodies;
    std::vector<Host::Ref<Host::Collider>> limbColliders;
    bool isRagdoll = false;

    void ToggleRagdoll(bool state, Vector3 velocity);
    Vector3 GetBodyPosition() const;
    Host::Transform* GetRagdollRoot() const { return ragdollRoot.get(); }
    bool IsRagdoll() const { return isRagdoll; }

    static void Describe(Host::Description<RagdollController>& d);
    // For the level checker: the limb hierarchy yields as many colliders as bodies.
    static std::vector<std::string> Check(const RagdollController& c);

protected:
    void Awake() override;

private:
    void ToggleRootComponents(bool state);
    void ToggleRagdollComponents(bool state, Vector3 velocity);
};

}  // namespace Vintrel::Gameplay
