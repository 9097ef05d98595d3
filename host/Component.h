#pragma once
// Component: the unit of game code, attached to a GameObject and driven by the world's hooks.
//
// Hooks run in the order written down in docs/frame-order.md. A component type derives from
// ComponentOf<Self>, which gives it the copy used when a template tree is instantiated: only
// never-woken templates are copied, so a copy starts from the template's field values.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/ComponentIndex.h"
#include "host/Ref.h"
#include "host/Routine.h"

namespace Vintrel::Host {

class GameObject;
class Transform;
class World;
class Collider;

// A press or release of the first touch, in screen pixels (origin bottom left).
struct PointerEvent {
    float x = 0, y = 0;
    int pointerId = 0;
    // On a release: the press was taken over (a scroll view dragging its list), so it is not
    // a click.
    bool canceled = false;
};

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    // Inline (defined with GameObject): hooks ask for them many times a frame.
    inline Transform& transform() const;
    inline World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy: the hooks run.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Starts a routine on this component and runs it at once up to its first wait. The routine
    // stops for good when this component's object is deactivated or destroyed.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // A fresh copy of this component's fields (not its runtime links), for instantiation.
    virtual std::unique_ptr<Component> Clone() const = 0;

protected:
    Component() = default;
    // Copies the fields of a derived component; the copy is unattached, unwoken and alive.
    Component(const Component& other) : Object(), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

    // Lifecycle hooks (see docs/frame-order.md).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics and input hooks.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnPointerDown(const PointerEvent& /*event*/) {}
    virtual void OnPointerUp(const PointerEvent& /*event*/) {}

private:
    friend class GameObject;
    friend class World;
    friend struct Hooks;
    friend class RoutineScheduler;
    friend class ComponentIndex;

    // Where the component sits in its world's per-type lists.
    struct IndexSlot {
        std::uint32_t list;
        std::uint32_t index;
    };

    GameObject* owner_ = nullptr;
    ComponentIndex* index_ = nullptr;
    ComponentIndex::ConcreteType* indexType_ = nullptr;
    std::vector<IndexSlot> indexSlots_;
    std::uint64_t attachOrder_ = 0;  // components of an object are in this order
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyPending_ = false;
    bool destroyed_ = false;   // OnDestroy ran
    bool wantsStart_ = false;  // queued for the Start phase
    std::uint32_t routineCount_ = 0;
};

inline bool ComponentIndex::Is(const Component& c, std::uint32_t id, Matcher isA) {
    if (const ConcreteType* type = c.indexType_; type && id < type->is.size()) {
        if (const std::int8_t known = type->is[id]; known >= 0)
            return known == 1;
    }
    return FindOut(c, id, isA);
}

// Calls a component's hooks for the host's systems (physics, input, the frame loop). Any
// exception a hook throws is logged by the world and does not stop the frame.
struct Hooks {
    static void TriggerEnter(Component& c, Collider& other);
    static void PointerDown(Component& c, const PointerEvent& e);
    static void PointerUp(Component& c, const PointerEvent& e);
};

template <class Self, class Base = Component>
class ComponentOf : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }

    // The components of a class share a pool of their own (see BlockPool), in the order they
    // are made: a frame of a large scene walks many of a kind.
    static void* operator new(std::size_t n) { return PooledAllocation<Self>::New(n); }
    static void* operator new(std::size_t n, std::align_val_t a) {
        return PooledAllocation<Self>::New(n, a);
    }
    static void operator delete(void* p, std::size_t n) noexcept {
        PooledAllocation<Self>::Delete(p, n);
    }
    static void operator delete(void* p, std::size_t n, std::align_val_t a) noexcept {
        PooledAllocation<Self>::Delete(p, n, a);
    }

protected:
    ComponentOf() = default;
    ComponentOf(const ComponentOf&) = default;
};

}  // namespace Vintrel::Host
