/*
 * Maintains the transform tree and works out world poses and their inverses on demand. Setters
 * change local values and mark caches stale downwards; a read then refreshes from the nearest
 * ancestor that is still current. A refreshing child marks kChildKept on its parent, which is how
 * a later invalidation knows it must walk down again. Version counts let a child whose parent
 * merely moved recompute its translation alone. Changing a local value without going through these
 * setters would leave stale caches in use.
 */
#include "host/Transform.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "core/SameBits.h"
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
    // A cycle would make the walks up parent_ endless. IsChildOf is also true for the transform
    // itself, so parenting to itself throws too.
    if (newParent && newParent->IsChildOf(*this)) {
        throw std::invalid_argument("cannot parent '" + owner_->path() + "' under its own child '" +
                                    newParent->gameObject().path() + "'");
    }
    // Activity and world pose must be read before relinking, because both are needed as they were
    // under the old parent.
    const bool wasActive = owner_->activeInHierarchy();
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    if (parent_)
        parent_->DetachChild(this);
    parent_ = newParent;
    // The new parent's count may happen to equal the one remembered from the old parent, so it is
    // reset to force a full refresh.
    parentLinearSeen_ = 0;
    Invalidate();
    owner_->world().TouchStructure();
    if (parent_)
        parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
        // World scale 6 under a parent scale of 2 gives local scale 3. Where the parent scale is
        // 0, the world value is taken over undivided.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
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
        // Also the answer for a root without a scene, or one that the scene's list of live roots
        // leaves out.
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
    // The clamp uses the list without this transform: moving A in A, B, C to index 5 clamps to 2
    // and gives B, C, A. This is also why SetAsLastSibling can pass the full size.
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

// Each part of the path takes the first child of that name and never goes back: if two children
// are called a and just the second has a child b, "a/b" gives nullptr. An empty path returns this
// transform.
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

namespace {

// The rotation and scale of a local pose as the rows of one 3x3 part.
void LinearPart(Quaternion q, Vector3 s, Vector3& x, Vector3& y, Vector3& z) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Each column carries one scale component, so scale applies before rotation. A quarter turn
    // about z with scale (2, 3, 1) gives x = (0, -3, 0) and y = (2, 0, 0), taking local (1, 0, 0)
    // to (0, 2, 0). The formula is a pure rotation only for a unit quaternion.
    x = {(1 - 2 * (yy + zz)) * s.x, 2 * (xy - wz) * s.y, 2 * (xz + wy) * s.z};
    y = {2 * (xy + wz) * s.x, (1 - 2 * (xx + zz)) * s.y, 2 * (yz - wx) * s.z};
    z = {2 * (xz - wy) * s.x, 2 * (yz + wx) * s.y, (1 - 2 * (xx + yy)) * s.z};
}

// Row r of a by the 3x3 part of b.
Vector3 RowTimes(Vector3 r, Vector3 bx, Vector3 by, Vector3 bz) {
    return bx * r.x + by * r.y + bz * r.z;
}

}  // namespace

void Transform::SetLocalScale(Vector3 s) {
    if (SameBits(s, localScale_))
        return;
    localScale_ = s;
    // Kept apart from the pose flags so that a mere move does not rebuild the local 3x3 part.
    linearStale_ = true;
    Invalidate();
}

void Transform::SetLocalRotationExact(Quaternion q) {
    if (SameBits(q, localRotation_))
        return;
    localRotation_ = q;
    linearStale_ = true;
    Invalidate();
}

void Transform::SetLocalRotation(Quaternion q) {
    SetLocalRotationExact(q.Normalized());
}

void Transform::Invalidate() {
    // Both flags are required: with one cache still current here, something below may also hold a
    // current one that has to be marked.
    if (Has(kPoseStale) && Has(kInverseStale))
        return;
    Mark(kPoseStale | kInverseStale);
    InvalidateChildren();
}

void Transform::InvalidateChildren() {
    // Children that were never read since the last walk are stale already (a stack cone's
    // meshes, in a frame that draws nothing): no need to visit them.
    if (!Has(kChildKept))
        return;
    Clear(kChildKept);
    for (Transform* child : children_)
        child->Invalidate();
}

namespace {
std::uint32_t NextLinearVersion(std::uint32_t v) {
    return v + 1 == 0 ? 1 : v + 1;  // 0 stays "not known"
}
}  // namespace

void Transform::RefreshPose() const {
    const bool ownLinearChanged = linearStale_;
    if (linearStale_) {
        LinearPart(localRotation_, localScale_, linearX_, linearY_, linearZ_);
        linearStale_ = false;
    }
    const Vector3 x = linearX_, y = linearY_, z = linearZ_;
    if (!parent_) {
        pose_ = {localPosition_, localRotation_, localScale_, x, y, z};
        if (ownLinearChanged || parentLinearSeen_ == 0) {
            linearVersion_ = NextLinearVersion(linearVersion_);
            parentLinearSeen_ = 1;  // known: a root's depends on nothing above
        }
    } else {
        // Cached must run before the parent's linearVersion_ is compared below, since refreshing
        // the parent can raise that count.
        const WorldPose& p = parent_->Cached();
        pose_.t = p.Apply(localPosition_);
        // A child carried along by its parent (a stacked cone under the moving stack) has
        // only a new translation.
        if (ownLinearChanged || parentLinearSeen_ != parent_->linearVersion_) {
            pose_.x = RowTimes(p.x, x, y, z);
            pose_.y = RowTimes(p.y, x, y, z);
            pose_.z = RowTimes(p.z, x, y, z);
            pose_.rotation = p.rotation * localRotation_;
            pose_.scale = Vector3::Scale(p.scale, localScale_);
            parentLinearSeen_ = parent_->linearVersion_;
            linearVersion_ = NextLinearVersion(linearVersion_);
        }
    }
    Clear(kPoseStale);
    // Adding a whole step leaves the three flag bits alone: state 10, version 1 with a stale
    // inverse, becomes 18, version 2 with the same flag.
    state_ += kVersionStep;
    if (parent_)
        parent_->Mark(kChildKept);
}

bool Transform::KeptPoseIsAfresh() const {
    const WorldPose& kept = Cached();
    const WorldPose fresh = PoseAfresh();
    return SameBits(kept.t, fresh.t) && SameBits(kept.rotation, fresh.rotation) &&
           SameBits(kept.scale, fresh.scale) && SameBits(kept.x, fresh.x) &&
           SameBits(kept.y, fresh.y) && SameBits(kept.z, fresh.z);
}

Transform::WorldPose Transform::PoseAfresh() const {
    Vector3 x, y, z;
    LinearPart(localRotation_, localScale_, x, y, z);
    if (!parent_)
        return {localPosition_, localRotation_, localScale_, x, y, z};
    // Recurses to the root without using any cache. The arithmetic has to match RefreshPose
    // operation for operation, because the results are compared bit by bit and a different
    // rounding would count as a difference.
    const WorldPose p = parent_->PoseAfresh();
    return {
        p.Apply(localPosition_), p.rotation * localRotation_, Vector3::Scale(p.scale, localScale_),
        RowTimes(p.x, x, y, z),  RowTimes(p.y, x, y, z),      RowTimes(p.z, x, y, z)};
}

void Transform::RefreshInverse() const {
    // The inverse of the local pose: undo the move, the rotation, then the scale (a zero
    // scale maps to 0 on its axis).
    auto inv = [](float s) { return s != 0 ? 1 / s : 0.0f; };
    const Vector3 is{inv(localScale_.x), inv(localScale_.y), inv(localScale_.z)};
    Vector3 rx, ry, rz;
    LinearPart(localRotation_, Vector3::One(), rx, ry, rz);
    // Rows of diag(is) * transpose(R).
    const Vector3 x = Vector3{rx.x, ry.x, rz.x} * is.x;
    const Vector3 y = Vector3{rx.y, ry.y, rz.y} * is.y;
    const Vector3 z = Vector3{rx.z, ry.z, rz.z} * is.z;
    const Affine local{{}, x, y, z};
    if (!parent_) {
        // At position (10, 0, 0) with scale 2 and no rotation, the x row is (0.5, 0, 0) and the
        // translation -5, so world x 14 maps to 7 - 5 = 2.
        inverse_ = {local.Apply(localPosition_ * -1.0f), x, y, z};
    } else {
        const Affine& p = parent_->CachedInverse();
        // The parent's inverse applies first, bringing a world point into parent space, and the
        // local inverse follows; hence the local rows stand on the left.
        inverse_ = {local.Apply(p.t - localPosition_), RowTimes(x, p.x, p.y, p.z),
                    RowTimes(y, p.x, p.y, p.z), RowTimes(z, p.x, p.y, p.z)};
    }
    Clear(kInverseStale);
    if (parent_)
        parent_->Mark(kChildKept);
}

void Transform::SetPosition(Vector3 world) {
    // An axis on which the parent's own scale is 0 comes out as local 0, whatever world value was
    // asked for.
    MoveTo(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::MoveTo(Vector3 localPosition) {
    // What this reads and writes, and what the physics phase reads after it, in one line.
    static_assert(offsetof(Transform, pose_) + offsetof(WorldPose, x) <= 64);
    if (SameBits(localPosition, localPosition_))
        return;
    localPosition_ = localPosition;
    if (Has(kPoseStale)) {
        // There is no current pose to patch, but the inverse may still be current and must go
        // stale as well.
        Invalidate();
        return;
    }
    // A kept pose has a kept parent (poses are worked out from the top down and go stale from
    // the top down).
    pose_.t = parent_ ? parent_->pose_.Apply(localPosition_) : localPosition_;
    // RefreshPose does not run on this path, so the version is raised here for readers that
    // compare it. linearVersion_ stays, which lets children recompute just their translation.
    state_ += kVersionStep;
    Mark(kInverseStale);
    InvalidateChildren();
}

void Transform::SetRotation(Quaternion world) {
    // Dividing out the parent leaves the local turn: world 90 degrees about y under a parent
    // turned 30 gives 60. Normalizing keeps rounding from the product out of the unit length that
    // LinearPart relies on.
    SetLocalRotationExact((parent_ ? parent_->rotation().Inverse() * world : world).Normalized());
}

void Transform::Translate(Vector3 delta, bool inWorldSpace) {
    // A local delta is turned but not scaled, so its length is in world units: (0, 0, 2) after a
    // quarter turn about y moves 2 along the world x axis even at scale 5.
    SetPosition(position() + (inWorldSpace ? delta : rotation() * delta));
}

}  // namespace Vintrel::Host
