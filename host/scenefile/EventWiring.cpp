/*
 * Connects designer events to component methods and keeps a table, keyed by event address, of each
 * event's owner and listeners. Wire subscribes and records. Rewire finds the record of an
 * original's event, translates its targets through the clone map and wires the copy's matching
 * event. Since that goes through Wire, the copy is recorded too and can itself be copied later.
 */
#include "host/scenefile/EventWiring.h"

#include <algorithm>

namespace Vintrel::Host {
namespace {

void Subscribe(DesignerEvent& event, const std::vector<Listener>& listeners) {
    for (const Listener& l : listeners) {
        // The parts are captured by value because the vector they come from is moved into the
        // table once this returns.
        event.Subscribe([target = l.target, invoke = l.invoke, argument = l.argument] {
            if (Component* c = target.get())
                invoke(*c, argument);
        });
    }
}

// Visits the events of two components of the same type side by side.
template <class Fn>
void ForEachEventPair(const TypeDesc& type, void* original, void* copy, Fn&& fn) {
    switch (type.kind) {
        case FieldKind::Event:
            fn(*static_cast<DesignerEvent*>(original), *static_cast<DesignerEvent*>(copy));
            return;
        case FieldKind::List: {
            // The two lists may differ in length, so only the entries that both have are paired.
            const std::size_t n = std::min(type.listSize(original), type.listSize(copy));
            for (std::size_t i = 0; i < n; ++i)
                ForEachEventPair(*type.element, type.listAt(original, i), type.listAt(copy, i), fn);
            return;
        }
        case FieldKind::Record:
            for (const FieldDesc& f : type.fields)
                ForEachEventPair(*f.type, f.address(original), f.address(copy), fn);
            return;
        default:
            return;
    }
}

}  // namespace

void EventWiring::Wire(Component& owner, DesignerEvent& event, std::vector<Listener> listeners) {
    // Has to run before the listeners are moved into the table below.
    Subscribe(event, listeners);
    // Entries of destroyed owners are dropped now and then; their addresses may be reused.
    if (++sinceSweep_ > 4096) {
        sinceSweep_ = 0;
        std::erase_if(wired_, [](const auto& entry) { return !entry.second.owner; });
    }
    wired_[&event] = Wired{Ref<Component>(owner), std::move(listeners)};
}

void EventWiring::Rewire(const ComponentRegistry& registry, Component& copy, const CloneMap& map) {
    if (wired_.empty())
        return;
    const ComponentTypeDesc* desc = registry.FindComponent(copy);
    if (!desc)
        return;
    const Component* original = nullptr;
    // The map is keyed by the original, so finding the original from its copy takes a scan.
    for (const auto& [from, to] : map) {
        if (to == &copy) {
            original = dynamic_cast<const Component*>(from);
            break;
        }
    }
    if (!original)
        return;
    for (const FieldDesc& f : desc->fields) {
        ForEachEventPair(*f.type, f.address(const_cast<Component*>(original)), f.address(&copy),
                         [&](DesignerEvent& from, DesignerEvent& to) {
                             auto it = wired_.find(&from);
                             // A matching address is not enough: a stale record may sit where a
                             // new event now lives, so the recorded owner must be this original.
                             if (it == wired_.end() || it->second.owner.get() != original)
                                 return;
                             // Copied so that changing the targets leaves the original's record
                             // intact for its next copy.
                             std::vector<Listener> listeners = it->second.listeners;
                             for (Listener& l : listeners) {
                                 if (auto m = map.find(l.target.get()); m != map.end())
                                     l.target = dynamic_cast<Component*>(m->second);
                             }
                             // Without this, subscriptions that came along with the copied event
                             // would still call the original's targets beside the new ones.
                             to.Clear();
                             Wire(copy, to, std::move(listeners));
                         });
    }
}

}  // namespace Vintrel::Host
