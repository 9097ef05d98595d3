#pragma once
// ComponentIndex: the world's components by the types they are looked up by.
//
// Every type the game asks for (GetComponent<T>, FindObjectOfType<T>, ...) gets a small
// number. A component's concrete class remembers, per asked-for type, whether it is one (found
// once with a dynamic_cast), so a lookup on an object compares a byte per component. The world
// keeps a list per asked-for type of the components that are one, updated as components are
// added and removed, so a lookup over the world visits only the components of that type.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Vintrel::Host {

class Component;

std::uint32_t NextLookupTypeId();
// The number of T among asked-for types; the same in every world of the process.
template <class T>
std::uint32_t LookupTypeId() {
    static const std::uint32_t id = NextLookupTypeId();
    return id;
}

class ComponentIndex {
public:
    using Matcher = bool (*)(const Component&);
    template <class T>
    static bool IsA(const Component& c) {
        if constexpr (std::is_base_of_v<T, Component>)
            return true;
        else
            return dynamic_cast<const T*>(&c) != nullptr;
    }

    // What the index knows of one concrete component class.
    struct ConcreteType {
        std::vector<std::int8_t> is;  // by asked-for type: -1 not known yet, 0 no, 1 yes
        // The lists a component of the class goes in, in the order of the index's asked-for
        // types, as far as the first `askedSeen` of them: a new component goes in those
        // without asking about every type again.
        std::vector<std::uint32_t> lists;
        std::size_t askedSeen = 0;
        // How many of the index's components are of the class, and one of them to ask what the
        // class is (null once that one is removed): the first ask for a type knows how many
        // components it will find before it walks them, and stops at the last.
        std::size_t members = 0;
        const Component* sample = nullptr;
        // The class has its own Update / LateUpdate: the update phases call only these.
        bool update = true;
        bool lateUpdate = true;
    };

    ComponentIndex() = default;
    ComponentIndex(const ComponentIndex&) = delete;
    ComponentIndex& operator=(const ComponentIndex&) = delete;

    // Whether c is a T (id and matcher of T); answered from its class once known. Inline (in
    // Component.h) where the class knows: an object's GetComponent asks it of each component.
    static bool Is(const Component& c, std::uint32_t id, Matcher isA);

    void Add(Component& c);
    void Remove(Component& c);
    // The components that are a T, in no particular order. The first ask for a type builds its
    // list from every component present.
    std::span<Component* const> Of(std::uint32_t id, Matcher isA);
    // Moves whenever the list of the type with number `id` gains or loses a component, or one
    // of its components is touched (below): a lookup kept from the list is good while this
    // stays, as long as nothing else it depends on changed.
    std::uint64_t ChangesOf(std::uint32_t id) const {
        return id < lists_.size() ? lists_[id].changes : 0;
    }
    // Something a lookup of c's types reads has changed (it was destroyed, its object went
    // live, on or off): each list c is in counts a change.
    void Touch(const Component& c);

private:
    struct List {
        Matcher isA = nullptr;  // null: not asked for yet
        std::vector<Component*> items;
        std::uint64_t changes = 0;
    };
    // Is, where c's class does not know yet (or c is not in an index).
    static bool FindOut(const Component& c, std::uint32_t id, Matcher isA);
    void Insert(List& list, std::uint32_t listNo, Component& c);
    static void FindOverrides(Component& c, ConcreteType& type);

    std::unordered_map<std::type_index, std::unique_ptr<ConcreteType>> types_;
    std::vector<Component*> all_;
    std::vector<List> lists_;           // by asked-for type
    std::vector<std::uint32_t> asked_;  // the asked-for types that have a list
};

}  // namespace Vintrel::Host
