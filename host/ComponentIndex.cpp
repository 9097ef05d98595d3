/*
 * Keeps one list of all components and one per asked-for type, and remembers per concrete class
 * which types it matches. A type's list is built the first time it is asked for; after that,
 * adding and removing components keeps it current. Each component stores its position in every
 * list it is in, so removal needs no search of the lists. Those stored positions and the lists
 * must change together.
 */
#include "host/ComponentIndex.h"

#include <atomic>
#include <limits>
#include <typeinfo>

#include "host/Component.h"

namespace Vintrel::Host {

namespace {
// Marks a slot that refers to all_ instead of an entry of lists_, so it must never be used to
// index lists_.
constexpr std::uint32_t kAllList = std::numeric_limits<std::uint32_t>::max();
// A class with none of its own hooks: what a class that does not override one resolves to.
class NoHooks final : public ComponentOf<NoHooks> {};
}  // namespace

void ComponentIndex::FindOverrides([[maybe_unused]] Component& c,
                                   [[maybe_unused]] ConcreteType& type) {
#if defined(__GNUC__) && !defined(__clang__)
    // The compiler resolves a bound virtual hook to the function the class would call; a class
    // whose hook is the one without its own has nothing to do in that phase. (Other compilers
    // call every component's hooks.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Hook = void (*)(Component*);
    static NoHooks none;
    static const Hook noUpdate = (Hook)(static_cast<Component&>(none).*(&Component::Update));
    static const Hook noLateUpdate =
        (Hook)(static_cast<Component&>(none).*(&Component::LateUpdate));
    // Compares resolved function addresses, so a class that inherits an override from a base other
    // than Component counts as having the hook too. Where this block is not compiled, both flags
    // keep their default of true.
    type.update = (Hook)(c.*(&Component::Update)) != noUpdate;
    type.lateUpdate = (Hook)(c.*(&Component::LateUpdate)) != noLateUpdate;
#pragma GCC diagnostic pop
#endif
}

std::uint32_t NextLookupTypeId() {
    static std::atomic<std::uint32_t> next{0};
    return next++;
}

bool ComponentIndex::FindOut(const Component& c, std::uint32_t id, Matcher isA) {
    ConcreteType* type = c.indexType_;
    // Without a class record there is nowhere to remember the answer, so the matcher runs each
    // time.
    if (!type)
        return isA(c);
    if (id >= type->is.size())
        type->is.resize(id + 1, -1);
    std::int8_t& known = type->is[id];
    if (known < 0)
        known = isA(c) ? 1 : 0;
    return known == 1;
}

void ComponentIndex::Insert(List& list, std::uint32_t listNo, Component& c) {
    // The slot is taken before the push, while size() is still the position the new entry will
    // get.
    c.indexSlots_.push_back({listNo, static_cast<std::uint32_t>(list.items.size())});
    list.items.push_back(&c);
    ++list.changes;
}

void ComponentIndex::Touch(const Component& c) {
    for (const Component::IndexSlot& slot : c.indexSlots_) {
        if (slot.list != kAllList)
            ++lists_[slot.list].changes;
    }
}

void ComponentIndex::Add(Component& c) {
    auto& type = types_[std::type_index(typeid(c))];
    if (!type) {
        type = std::make_unique<ConcreteType>();
        FindOverrides(c, *type);
    }
    c.indexType_ = type.get();
    c.index_ = this;
    ++type->members;
    type->sample = &c;
    c.indexSlots_.push_back({kAllList, static_cast<std::uint32_t>(all_.size())});
    all_.push_back(&c);
    // Catches up on types first asked for since the class last gained a component. With five asked
    // types and askedSeen at 3, only the last two are tested.
    for (; type->askedSeen < asked_.size(); ++type->askedSeen) {
        const std::uint32_t id = asked_[type->askedSeen];
        if (Is(c, id, lists_[id].isA))
            type->lists.push_back(id);
    }
    for (const std::uint32_t id : type->lists)
        Insert(lists_[id], id, c);
}

void ComponentIndex::Remove(Component& c) {
    for (const Component::IndexSlot& slot : c.indexSlots_) {
        if (slot.list != kAllList)
            ++lists_[slot.list].changes;
        std::vector<Component*>& items = slot.list == kAllList ? all_ : lists_[slot.list].items;
        // The last entry fills the gap, so list order is not kept. Removing A from [A, B, C] gives
        // [C, B], and C's slot for this list changes from 2 to 0. If c is itself last, no slot
        // needs correcting.
        Component* moved = items.back();
        items[slot.index] = moved;
        items.pop_back();
        if (moved == &c)
            continue;
        for (Component::IndexSlot& other : moved->indexSlots_) {
            if (other.list == slot.list) {
                other.index = slot.index;
                break;
            }
        }
    }
    c.indexSlots_.clear();
    if (ConcreteType* type = c.indexType_) {
        --type->members;
        if (type->sample == &c)
            type->sample = nullptr;
    }
    c.index_ = nullptr;
    c.indexType_ = nullptr;
}

std::span<Component* const> ComponentIndex::Of(std::uint32_t id, Matcher isA) {
    if (id >= lists_.size())
        lists_.resize(id + 1);
    List& list = lists_[id];
    if (!list.isA) {
        list.isA = isA;
        asked_.push_back(id);
        // Asked of one component of each class; a class whose sample is gone leaves the count
        // unknown, and the walk goes through every component.
        std::size_t expected = 0;
        for (const auto& [key, type] : types_) {
            if (type->members == 0)
                continue;
            if (!type->sample) {
                expected = all_.size();
                break;
            }
            if (Is(*type->sample, id, isA))
                expected += type->members;
        }
        for (Component* c : all_) {
            // Tested before each step, so a type that no present class matches ends the walk at
            // once with an empty list.
            if (list.items.size() == expected)
                break;
            if (Is(*c, id, isA))
                Insert(list, id, *c);
        }
    }
    // The span views the live list: adding or removing a component of this type can invalidate or
    // reorder it.
    return list.items;
}

}  // namespace Vintrel::Host
