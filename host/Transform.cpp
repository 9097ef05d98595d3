#include "host/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "host/GameObject.h"
#include "host/Scene.h"
#include "host/World.h"

namespace Vintrel::Host {

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

void Transform::DetachChild(Transform* child) {
    std::erase(children_, child);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_)
        return;
    if (newParent && newParent->IsChildOf(*this)) {
        throw std::invalid_argument("cannot parent '" + owner_->path() + "' under its own child '" +
                                    newParent->gameObject().path() + "'");
    }
    const bool wasActive = owner_->activeInHierarchy();
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    if (parent_)
        parent_->DetachChild(this);
    parent_ = newParent;
    owner_->world().TouchStructure();
    if (parent_)
        parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    owner_->PropagateActivation(wasActive);
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        throw std::out_of_range("child index " + std::to_string(index) + " out of range for '" +
                                owner_->path() + "' with " + std::to_string(childCount()) +
                                " children");
    }
    return *children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        // Roots: position among the roots of the scene.
        if (Scene* s = owner_->scene()) {
            int i = 0;
            for (GameObject* r : s->rootObjects()) {
                if (r == owner_)
                    return i;
                ++i;
            }
        }
        return 0;
    }
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& sib = parent_->children_;
    std::erase(sib, this);
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(sib.size())));
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Transform::SetAsLastSibling() {
    if (parent_)
        SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other)
            return true;
    }
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->gameObject().name() == name) {
                next = c;
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent_) {
        p = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, p);
    }
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vector3 d = localRotation_.Inverse() * (inParent - localPosition_);
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(d.x, localScale_.x), div(d.y, localScale_.y), div(d.z, localScale_.z)};
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_)
        q = t->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    localRotation_ = (parent_ ? parent_->rotation().Inverse() * world : world).Normalized();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s = Vector3::Scale(t->localScale_, s);
    return s;
}

void Transform::GetWorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const {
    position = localPosition_;
    rotation = localRotation_;
    scale = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) {
        position = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, position);
        rotation = t->localRotation_ * rotation;
        scale = Vector3::Scale(t->localScale_, scale);
    }
}

void Transform::Translate(Vector3 delta, bool inWorldSpace) {
    SetPosition(position() + (inWorldSpace ? delta : rotation() * delta));
}

}  // namespace Vintrel::Host
