/*
 * Turns a method name into calls on a GameObject's components, looking up each one's type in the
 * registry.
 */
#include "host/media/MethodDispatcher.h"

#include <vector>

#include "host/Description.h"
#include "host/World.h"

namespace Vintrel::Host {

int MethodDispatcher::Invoke(GameObject& target, std::string_view method) const {
    // The list is complete before the first call, and each entry is checked again at its turn,
    // since an earlier call may have disabled or destroyed it.
    std::vector<Ref<Component>> components;
    for (Component* c : target.GetComponents<Component>())
        components.emplace_back(c);
    int called = 0;
    for (const Ref<Component>& r : components) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled())
            continue;
        const ComponentTypeDesc* type = registry_->FindComponent(*c);
        const MethodDesc* m = type ? type->FindMethod(method) : nullptr;
        if (!m || m->argument != FieldKind::Event)
            continue;
        // Counted before the call, so a method that throws still counts.
        ++called;
        target.world().Guard(*c, "an animation event", [&] { m->invoke(*c, {}); });
    }
    return called;
}

}  // namespace Vintrel::Host
