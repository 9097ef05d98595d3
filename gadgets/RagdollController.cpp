#include "gadgets/RagdollController.h"

#include "host/GameObject.h"

namespace Vintrel::Gameplay {

namespace {
template <class T>
std::vector<Host::Ref<T>> LimbsOf(const Host::Transform& root) {
    std::vector<Host::Ref<T>> out;
    for (T* c : root.gameObject().GetComponentsInChildren<T>())
        out.emplace_back(c);
    return out;
}
}  // namespace

void RagdollController::Awake() {
    limbRigidbodies = LimbsOf<Host::Rigidbody>(*ragdollRoot);
    limbColliders = LimbsOf<Host::Collider>(*ragdollRoot);
    ToggleRootComponents(false);
    ToggleRagdollComponents(false, Vector3{});
    isRagdoll = false;
}

void RagdollController::ToggleRagdoll(bool state, Vector3 velocity) {
    ToggleRootComponents(state);
    ToggleRagdollComponents(state, velocity);
    isRagdoll = state;
}

Vector3 RagdollController::GetBodyPosition() const {
    // Without an animation controller there is no animated centre to report; the object's own
    // position stands in for it.
    return animator ? animator->bodyCenter : transform().position();
}

void RagdollController::ToggleRootComponents(bool state) {
    if (animator)
        animator->SetEnabled(!state);
    if (rootCollider)
        rootCollider->SetEnabled(!state);
}

void RagdollController::ToggleRagdollComponents(bool state, Vector3 velocity) {
    for (std::size_t i = 0; i < limbRigidbodies.size(); ++i) {
        if (Host::Rigidbody* body = limbRigidbodies[i].get()) {
            body->SetVelocity(velocity);
            body->SetKinematic(!state);
        }
        // A hierarchy with fewer colliders than bodies leaves the extra bodies without one
        // (levels check reports it); a limb destroyed since waking is passed over.
        if (i >= limbColliders.size())
            continue;
        Host::Collider* collider = limbColliders[i].get();
        if (collider && &collider->gameObject() != &gameObject())
            collider->SetTrigger(!state);
    }
}

std::vector<std::string> RagdollController::Check(const RagdollController& c) {
    if (!c.ragdollRoot)
        return {};  // reported as a required reference left unset
    const Host::GameObject& root = c.ragdollRoot->gameObject();
    const std::size_t bodies = root.GetComponentsInChildren<Host::Rigidbody>().size();
    const std::size_t colliders = root.GetComponentsInChildren<Host::Collider>().size();
    if (colliders >= bodies)
        return {};
    return {"ragdollRoot '" + root.path() + "' holds " + std::to_string(bodies) +
            " limb rigid bodies and " + std::to_string(colliders) +
            " colliders; each limb needs one of each, paired in the same order"};
}

void RagdollController::Describe(Host::Description<RagdollController>& d) {
    d.Heading("Components");
    d.Field("animator", &RagdollController::animator);
    d.Field("rootCollider", &RagdollController::rootCollider);
    d.Field("ragdollRoot", &RagdollController::ragdollRoot).Required();
}

}  // namespace Vintrel::Gameplay
