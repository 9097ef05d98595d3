#pragma once
// GameObject: a named node of a scene with a Transform, an active flag and its components.
//
// Objects are created through the World (CreateObject, Instantiate) and owned by a scene.
// Components are owned by their object. Destroy takes effect at the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "host/Component.h"
#include "host/Transform.h"

namespace Vintrel::Host {

class Scene;

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    // Game objects share a pool (see BlockPool): a frame of a large scene walks many.
    static void* operator new(std::size_t n) { return PooledAllocation<GameObject>::New(n); }
    static void operator delete(void* p, std::size_t n) noexcept {
        PooledAllocation<GameObject>::Delete(p, n);
    }

    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // "Root/Child/Grandchild", for messages.
    std::string path() const;

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by SetActive and re-parenting, so it costs nothing to ask every frame.
    bool activeInHierarchy() const { return hierarchyActive_; }
    // Switching off calls OnDisable on every enabled component below and stops their
    // routines; switching on wakes components that never woke and calls OnEnable.
    void SetActive(bool active);

    // Adds a component. On a live object that is active, it wakes at once (Awake, OnEnable).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    Component& AttachComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        const std::uint32_t id = LookupTypeId<T>();
        for (const auto& c : components_) {
            if (!c->destroyed_ && ComponentIndex::Is(*c, id, &ComponentIndex::IsA<T>))
                return As<T>(c.get());
        }
        return nullptr;
    }
    // Calls fn(T&) for each live component of type T, in order, without building a list.
    template <class T, class Fn>
    void ForEachComponent(Fn&& fn) const {
        const std::uint32_t id = LookupTypeId<T>();
        for (const auto& c : components_) {
            if (!c->destroyed_ && ComponentIndex::Is(*c, id, &ComponentIndex::IsA<T>))
                fn(*As<T>(c.get()));
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        const std::uint32_t id = LookupTypeId<T>();
        for (const auto& c : components_) {
            if (!c->destroyed_ && ComponentIndex::Is(*c, id, &ComponentIndex::IsA<T>))
                out.push_back(As<T>(c.get()));
        }
        return out;
    }
    // A component already known to be a T as a T.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }
    // This object first, then its children depth first in sibling order; inactive objects are
    // skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const GameObject& o) {
            for (T* t : o.GetComponents<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }
    // This object first, then its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            if (T* c = t->gameObject().GetComponent<T>())
                return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool isDestroyPending() const { return destroyPending_; }
    bool isLive() const { return live_; }

private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend class Scene;

    // Visits this object and its descendants depth first until fn returns false.
    template <class Fn>
    bool VisitTree(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !activeInHierarchy())
            return true;
        if (!fn(*this))
            return false;
        for (Transform* child : transform_.children()) {
            if (!child->gameObject().VisitTree(includeInactive, fn))
                return false;
        }
        return true;
    }
    // Called by World when activeInHierarchy of this subtree changes from `was`.
    void PropagateActivation(bool wasActive);
    // Recomputes the cached hierarchy flag of this subtree from the flags above it.
    void RefreshActiveInHierarchy();
    void DeactivateTree();

    World* world_;
    Scene* scene_ = nullptr;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t sceneOrder_ = 0;  // the objects of a scene are in this order
    bool activeSelf_ = true;
    bool hierarchyActive_ = true;
    bool live_ = false;            // false while a loader or Instantiate is still filling the tree
    bool destroyPending_ = false;  // Destroy was called
    bool dead_ = false;            // destroyed; removed from its scene at the end of the frame
};

inline Transform& Component::transform() const {
    return owner_->transform();
}
inline World& Component::world() const {
    return owner_->world();
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace Vintrel::Host
