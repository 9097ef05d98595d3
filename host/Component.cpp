/*
 * Carries changes of a component's enabled flag, its routine requests and outside events over to
 * its world. The enable and disable calls depend on flags kept on the component, so the world
 * hears only of real transitions.
 */
#include "host/Component.h"

#include "host/GameObject.h"
#include "host/World.h"

namespace Vintrel::Host {

Component::~Component() {
    // index_ is null for a component never added to an index or already taken out, since Remove
    // clears it.
    if (index_)
        index_->Remove(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (owner_)
        owner_->world().TouchStructure();
    if (!owner_ || !owner_->live_ || owner_->dead_ || destroyed_)
        return;
    if (!owner_->activeInHierarchy())
        return;
    // enableCalled_ keeps the calls paired: switching off a component whose OnEnable has not run
    // asks the world for nothing.
    if (enabled && !enableCalled_) {
        world().EnableComponent(*this);
    } else if (!enabled && enableCalled_) {
        world().DisableComponent(*this);
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    return world().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    world().routines().Stop(id);
}
void Component::StopAllRoutines() {
    world().routines().StopAllOf(*this);
}

void Hooks::TriggerEnter(Component& c, Collider& other) {
    // Neither enabled_ nor the object's active state is looked at here.
    if (!c.awoken_ || c.destroyed_)
        return;
    c.world().Guard(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); });
}
void Hooks::PointerDown(Component& c, const PointerEvent& e) {
    if (!c.awoken_ || c.destroyed_)
        return;
    c.world().Guard(c, "OnPointerDown", [&] { c.OnPointerDown(e); });
}
void Hooks::PointerUp(Component& c, const PointerEvent& e) {
    if (!c.awoken_ || c.destroyed_)
        return;
    c.world().Guard(c, "OnPointerUp", [&] { c.OnPointerUp(e); });
}

}  // namespace Vintrel::Host
