#pragma once
// Position, rotation and scale of a GameObject, relative to its parent, and the hierarchy.
// The world pose is kept once worked out: a change of a local pose or of a parent marks the
// subtree below stale, and the next read works it out again from the parent's.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/Quaternion.h"
#include "core/Vector3.h"

namespace Vintrel::Host {

class GameObject;

class alignas(64) Transform {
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
    void SetLocalPosition(Vector3 p) { MoveTo(p); }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotationExact(Quaternion::Euler(degrees)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    // World pose.
    Vector3 position() const { return Cached().t; }
    void SetPosition(Vector3 world);
    Quaternion rotation() const { return Cached().rotation; }
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale as a vector (exact without rotated non-uniform parents).
    Vector3 lossyScale() const { return Cached().scale; }
    // Position, rotation and lossy scale in one walk up the hierarchy.
    void GetWorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const {
        const WorldPose& p = Cached();
        position = p.t;
        rotation = p.rotation;
        scale = p.scale;
    }
    // Whether the world pose as kept (worked out now if stale) is, to the bit, the one worked
    // out from the local poses up the hierarchy keeping nothing (for tests).
    bool KeptPoseIsAfresh() const;
    // Changes whenever the world pose is worked out anew (which any change that can move it
    // leads to), so that a reader who kept it knows an unmoved transform without comparing.
    std::uint32_t poseVersion() const {
        Cached();
        return state_ / kVersionStep;
    }

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }

    // Local space of this transform to world space and back.
    Vector3 TransformPoint(Vector3 local) const { return Cached().Apply(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return CachedInverse().Apply(world); }
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }
    // Moves by `delta`, given in this transform's local axes (self) or in world axes.
    void Translate(Vector3 delta, bool inWorldSpace = false);

private:
    friend class GameObject;
    friend class World;

    // An affine map: the translation, then a 3x3 part by rows.
    struct Affine {
        Vector3 t{};
        Vector3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
        Vector3 Apply(Vector3 p) const {
            return {Vector3::Dot(x, p) + t.x, Vector3::Dot(y, p) + t.y, Vector3::Dot(z, p) + t.z};
        }
    };
    // The map from local space to world space, with the rotation and scale it was made
    // from. The translation, the rotation and the scale come first, in the order of a
    // physics pose: with the flags, the local position and the parent they are what a moving
    // transform's frame reads, in one cache line.
    struct WorldPose {
        Vector3 t{};
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
        Vector3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};  // the 3x3 part, by rows
        Vector3 Apply(Vector3 p) const {
            return {Vector3::Dot(x, p) + t.x, Vector3::Dot(y, p) + t.y, Vector3::Dot(z, p) + t.z};
        }
    };

    void DetachChild(Transform* child);
    void SetLocalRotationExact(Quaternion q);
    // Marks this transform and everything below it stale. A stale transform's subtree is
    // stale too, so the walk stops where it finds one.
    void Invalidate();
    void InvalidateChildren();
    // Takes a new local position. A kept world pose keeps its rotation and scale, so only its
    // translation is worked out again (as RefreshPose would, from the same values) and only
    // what lies below goes stale. Like the other setters of the local pose, it changes
    // nothing when given the very value it holds (the same bits), so that code that sets a
    // pose every frame (a layout, a follower) leaves what was worked out from it kept.
    void MoveTo(Vector3 localPosition);
    const WorldPose& Cached() const {
        if (Has(kPoseStale))
            RefreshPose();
        return pose_;
    }
    const Affine& CachedInverse() const {
        if (Has(kInverseStale))
            RefreshInverse();
        return inverse_;
    }
    void RefreshPose() const;
    void RefreshInverse() const;
    WorldPose PoseAfresh() const;

    // The flags below and the pose version share one word (the version counts in steps of
    // kVersionStep above them).
    static constexpr std::uint32_t kPoseStale = 1;
    static constexpr std::uint32_t kInverseStale = 2;
    // A child may have kept its pose or inverse since the children were last made stale;
    // until one is worked out again, making them stale again has nothing to do.
    static constexpr std::uint32_t kChildKept = 4;
    static constexpr std::uint32_t kVersionStep = 8;
    bool Has(std::uint32_t flag) const { return (state_ & flag) != 0; }
    void Mark(std::uint32_t flag) const { state_ |= flag; }
    void Clear(std::uint32_t flag) const { state_ &= ~flag; }

    // What a frame reads and writes of a transform that moves (its flags and version, its
    // local position, its parent, its world scale, rotation and translation) fills the first
    // cache line of the transform; the rest of the world pose follows in the next.
    mutable std::uint32_t state_ = kPoseStale | kInverseStale;
    Vector3 localPosition_{};
    Transform* parent_ = nullptr;
    mutable WorldPose pose_;
    mutable bool linearStale_ = true;
    // Counts the times the world pose's rotation, scale and 3x3 part were worked out (never 0
    // once they were). A child keeps its parent's count from its own last such working out:
    // while that count and its own local rotation and scale stay, only its translation can
    // differ, and the rest would come out to the same bits. 0: not known (a new parent).
    mutable std::uint32_t linearVersion_ = 0;
    mutable std::uint32_t parentLinearSeen_ = 0;
    GameObject* owner_;
    std::vector<Transform*> children_;
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    mutable Affine inverse_;  // world space to local space
    // The local rotation and scale as rows of a 3x3 part, kept while neither changes.
    mutable Vector3 linearX_, linearY_, linearZ_;
};

}  // namespace Vintrel::Host
