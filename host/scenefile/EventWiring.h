#pragma once
// Designer-event listeners wired from scene files. A listener holds a checked reference to its
// target component, so an event raised after the target is destroyed calls nothing. The table
// remembers what was wired so that Instantiate can wire a copy's events to the copied targets.

#include <vector>

#include "core/Notification.h"
#include "host/Description.h"

namespace Vintrel::Host {

struct Listener {
    Ref<Component> target;
    std::function<void(Component&, const MethodDesc::Argument&)> invoke;
    MethodDesc::Argument argument;
};

class EventWiring {
public:
    // Subscribes each listener to `event` (owned by `owner`) and remembers them.
    void Wire(Component& owner, DesignerEvent& event, std::vector<Listener> listeners);

    // For a copy made by Instantiate: replaces the listeners copied with the original's event
    // by ones that point at the copies of their targets (targets outside the copied tree stay).
    void Rewire(const ComponentRegistry& registry, Component& copy, const CloneMap& map);

private:
    struct Wired {
        Ref<Component> owner;
        std::vector<Listener> listeners;
    };
    std::unordered_map<const DesignerEvent*, Wired> wired_;
    std::size_t sinceSweep_ = 0;
};

}  // namespace Vintrel::Host
