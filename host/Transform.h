#pragma once
// Position, rotation and scale of a GameObject, relative to its parent, and the hierarchy.

#include <string_view>
#include <vector>

#include "core/Quaternion.h"
#include "core/Vector3.h"

namespace Vintrel::Host {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Hierarchy. Children keep the order in which they were attached (sibling order).
    Transform* parent() const { return parent_; }
    Transform& root();
    // With worldPositionStays the world pose is kept; without it the local pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    // A descendant by "name" or "name/child/grandchild" path, or nullptr.
    Transform* Find(std::string_view path) const;

    // Local pose.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q.Normalized(); }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation_ = Quaternion::Euler(degrees); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }

    // World pose.
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale as a vector (exact without rotated non-uniform parents).
    Vector3 lossyScale() const;
    // Position, rotation and lossy scale in one walk up the hierarchy.
    void GetWorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const;

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }

    // Local space of this transform to world space and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }
    // Moves by `delta`, given in this transform's local axes (self) or in world axes.
    void Translate(Vector3 delta, bool inWorldSpace = false);

private:
    friend class GameObject;
    friend class World;
    void DetachChild(Transform* child);

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
};

}  // namespace Vintrel::Host
