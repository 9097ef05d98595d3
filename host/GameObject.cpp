/*
 * Keeps a tree of game objects consistent while they are switched on or off, gain components or
 * are destroyed. Each object caches whether it is active in the hierarchy; a change first
 * refreshes that cache down the subtree, then wakes or disables components through the world.
 */
#include "host/GameObject.h"

#include "host/World.h"

namespace Vintrel::Host {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go first, while the transform and its links are still intact.
    components_.clear();
    // Children are owned by the scene, not by this object; unlink them so that nothing points
    // at this transform afterwards.
    for (Transform* child : transform_.children_) {
        child->parent_ = nullptr;
        child->parentLinearSeen_ = 0;
        child->Invalidate();
    }
    if (transform_.parent_)
        transform_.parent_->DetachChild(&transform_);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) {
        p = t->gameObject().name() + "/" + p;
    }
    return p;
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    const bool active = activeSelf_ && (!parent || parent->gameObject().hierarchyActive_);
    if (active != hierarchyActive_) {
        // Stored before the recursion below, because each child reads its parent's cached flag.
        hierarchyActive_ = active;
        // The world's lookups of active objects find its components, or no longer.
        for (const auto& c : components_)
            world_->index_.Touch(*c);
    }
    for (Transform* child : transform_.children())
        child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_)
        return;
    // Read before the refresh overwrites the cached flag, so that PropagateActivation can detect a
    // real change.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    world_->TouchStructure();
    PropagateActivation(was);
}

void GameObject::PropagateActivation(bool wasActive) {
    RefreshActiveInHierarchy();
    // The flags are already refreshed here, but objects still being filled or already dead get no
    // callbacks.
    if (!live_ || dead_)
        return;
    const bool now = activeInHierarchy();
    if (now == wasActive)
        return;
    if (now) {
        world_->Wake(*this);
        return;
    }
    // Going inactive: every object below that was active goes with it.
    DeactivateTree();
}

void GameObject::DeactivateTree() {
    // Indexing and rereading the size keep this loop valid if a callback adds a component.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        world_->routines().StopAllOf(c);
        if (c.enableCalled_)
            world_->DisableComponent(c);
    }
    // A copy, so that re-parenting during a callback cannot disturb the iteration.
    const std::vector<Transform*> children = transform_.children();
    for (Transform* child : children) {
        GameObject& o = child->gameObject();
        // Tests the object's own flag because the refresh has already cleared the hierarchy flag.
        if (o.activeSelf_)
            o.DeactivateTree();  // an inactive child's subtree was already off
    }
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    c.attachOrder_ = world_->NextOrder();
    // The vector takes ownership; c stays valid because the component itself does not move.
    components_.push_back(std::move(component));
    world_->index_.Add(c);
    world_->WalkAttached(c);
    if (live_ && !dead_ && activeInHierarchy()) {
        c.awoken_ = true;
        world_->Guard(c, "Awake", [&] { c.Awake(); });
        // Checked again because Awake may have disabled the component, switched the object off or
        // already caused the enable call.
        if (c.enabled_ && !c.enableCalled_ && activeInHierarchy())
            world_->EnableComponent(c);
    }
    return c;
}

}  // namespace Vintrel::Host
