#pragma once
// Field types for references that a level designer sets: a transform in the same scene, and an
// object template (a template file, instantiated on demand).

#include "host/GameObject.h"

namespace Vintrel::Host {

// A reference to an object's transform; empty once the object no longer exists.
class TransformRef {
public:
    TransformRef() = default;
    TransformRef(Transform* t) : object_(t ? &t->gameObject() : nullptr) {}
    TransformRef(Transform& t) : object_(&t.gameObject()) {}
    explicit operator bool() const { return static_cast<bool>(object_); }
    Transform* get() const { return object_ ? &object_.get()->transform() : nullptr; }
    Transform* operator->() const { return &object_->transform(); }
    Transform& operator*() const { return object_->transform(); }
    const Ref<GameObject>& object() const { return object_; }
    Ref<GameObject>& object() { return object_; }
    bool operator==(const TransformRef& o) const { return object_ == o.object_; }

private:
    Ref<GameObject> object_;
};

// The root of a template tree kept asleep in the world's template scene.
class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(GameObject* root) : root_(root) {}
    TemplateRef(GameObject& root) : root_(&root) {}
    explicit operator bool() const { return static_cast<bool>(root_); }
    GameObject* get() const { return root_.get(); }
    GameObject& operator*() const { return *root_; }
    GameObject* operator->() const { return root_.operator->(); }
    const Ref<GameObject>& object() const { return root_; }
    Ref<GameObject>& object() { return root_; }

private:
    Ref<GameObject> root_;
};

}  // namespace Vintrel::Host
