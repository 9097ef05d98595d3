// The colliders of a PhysicsScene. Bodies and the step are in SceneBodies.cpp, queries in
// SceneQueries.cpp, the records underneath in SceneRecords.cpp.

#include <stdexcept>
#include <string>

#include "host/physics/SceneChecks.h"
#include "host/physics/SceneImpl.h"

namespace Vintrel::Host::Physics {

PhysicsScene::PhysicsScene() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares it. A moved-from scene has no Impl left and can only be destroyed or assigned to.
PhysicsScene::~PhysicsScene() = default;
PhysicsScene::PhysicsScene(PhysicsScene&&) noexcept = default;
PhysicsScene& PhysicsScene::operator=(PhysicsScene&&) noexcept = default;

namespace {
void CheckLayer(std::uint32_t layer) {
    if (layer >= kLayerCount) {
        throw std::invalid_argument("physics layer " + std::to_string(layer) + " is outside 0-31");
    }
}
}  // namespace

// The checks and the new shape come first, on a local record, so bad values throw before a slot is
// taken or the scene changes.
ColliderId PhysicsScene::AddCollider(const ColliderDesc& desc) {
    ValidateShape(desc.shape);
    CheckLayer(desc.layer);
    CheckPose(desc.pose);
    if (desc.body)
        CheckBody(desc.shape, *desc.body);
    ColliderRecord built;
    built.userValue = desc.userValue;
    built.shape = desc.shape;
    built.pose = desc.pose;
    built.enabled = desc.enabled;
    built.isTrigger = desc.isTrigger;
    built.layer = desc.layer;
    // The unscaled shape is kept beside the scaled one, so a later scale starts from the original:
    // a box of size 2 is 6 at scale 3 and 2 again at scale 1.
    built.scaled = ScaleShape(desc.shape, desc.pose.scale);
    built.bulletShape = std::make_unique<BulletShape>(built.scaled);
    if (desc.body) {
        const BodyDesc& b = *desc.body;
        built.body = BodyState{b.mass, b.isKinematic, b.useGravity, b.drag, b.velocity, {}};
    }

    std::uint32_t index;
    if (!impl_->freeSlots.empty()) {
        index = impl_->freeSlots.back();
        impl_->freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(impl_->slots.size());
        impl_->slots.emplace_back();
        // Room for every collider to move in one frame, or to come near a simulated body as a
        // guest, made now rather than in a later frame.
        impl_->dirty.reserve(impl_->slots.size());
        impl_->guests.reserve(impl_->slots.size());
        impl_->changed.reserve(impl_->slots.size());
        impl_->simulatedSlots.reserve(impl_->slots.size());
    }
    Impl::Slot& slot = impl_->slots[index];
    // Ids handed out for the slot's earlier collider carry the old generation, so they stop
    // matching: {4, 1} names nothing once slot 4 is live again as {4, 2}.
    ++slot.generation;
    if (slot.generation == 0)
        ++slot.generation;  // 0 is the id that names nothing
    ColliderRecord& record = slot.record;
    record = std::move(built);
    // Serials follow the order of adding and, unlike slot indices, are not reused, so a newcomer
    // in an old slot still counts as the later one.
    record.serial = impl_->nextSerial++;
    record.slot = index;
    impl_->MakeObject(record, index);
    if (record.enabled)
        impl_->Insert(record);
    impl_->CountSimulated(false, record);
    slot.live = true;
    ++impl_->count;
    return {index, slot.generation};
}

void PhysicsScene::RemoveCollider(ColliderId id) {
    ColliderRecord& record = impl_->Get(id);
    // Counted out while the record still tells what it was; the reset further down wipes the body,
    // the enabled flag and the serial that these calls go by.
    impl_->CountSimulated(record.IsLiveSimulated(), false, record);
    if (record.enabled)
        impl_->Withdraw(record);
    impl_->ForgetOverlaps(record.serial);
    // The generation stays until the slot is reused, so this flag is what makes Contains refuse
    // the id in between.
    impl_->slots[id.index].live = false;
    impl_->slots[id.index].record = ColliderRecord{};
    impl_->freeSlots.push_back(id.index);
    --impl_->count;
}

bool PhysicsScene::Contains(ColliderId id) const {
    return id.index < impl_->slots.size() && impl_->slots[id.index].generation == id.generation &&
           impl_->slots[id.index].live;
}

std::size_t PhysicsScene::ColliderCount() const {
    return impl_->count;
}
std::uint64_t PhysicsScene::UserValue(ColliderId id) const {
    return impl_->Get(id).userValue;
}

void PhysicsScene::SetEnabled(ColliderId id, bool enabled) {
    ColliderRecord& record = impl_->Get(id);
    if (record.enabled == enabled)
        return;
    const bool before = record.IsLiveSimulated();
    if (record.enabled) {
        impl_->Withdraw(record);
        // An overlap ends when either side is disabled; enabled again, it begins anew.
        impl_->ForgetOverlaps(record.serial);
    }
    record.enabled = enabled;
    if (enabled)
        impl_->Insert(record);
    impl_->CountSimulated(before, record);
}

bool PhysicsScene::IsEnabled(ColliderId id) const {
    return impl_->Get(id).enabled;
}

void PhysicsScene::SetTrigger(ColliderId id, bool isTrigger) {
    ColliderRecord& record = impl_->Get(id);
    if (record.isTrigger == isTrigger)
        return;
    record.isTrigger = isTrigger;
    impl_->ApplyFlags(record);
    impl_->SyncQuery(record);
    impl_->MarkChanged(record);
    // Only enabled triggers are tagged and counted here; a disabled collider just keeps the flag,
    // and the count must not move.
    if (record.enabled) {
        impl_->grid.SetTagged(record.slot, isTrigger);
        if (isTrigger)
            ++impl_->triggerCount;
        else
            --impl_->triggerCount;
    }
    if (record.enabled)
        impl_->Disturb(record);
}

bool PhysicsScene::IsTrigger(ColliderId id) const {
    return impl_->Get(id).isTrigger;
}

void PhysicsScene::SetLayer(ColliderId id, std::uint32_t layer) {
    ColliderRecord& record = impl_->Get(id);
    CheckLayer(layer);
    record.layer = layer;
    // Layers matter to ray casts alone, so no body is woken and no overlap ends.
    impl_->SyncQuery(record);
}

std::uint32_t PhysicsScene::GetLayer(ColliderId id) const {
    return impl_->Get(id).layer;
}

void PhysicsScene::SetPose(ColliderId id, const Pose& pose) {
    Impl& s = *impl_;
    ColliderRecord& record = s.Get(id);
    CheckPose(pose);
    const bool rescaled = !(pose.scale == record.pose.scale);
    const bool solid = record.enabled && !record.isTrigger;
    if (!rescaled && !record.inBullet && s.KeepsAxes(record, pose.rotation)) {
        // Moved, as most poses are, by a collider Bullet does not hold: only the origin of the
        // frame and the centre of the query entry change (what ApplyPose does then). It leaves
        // where the grid has it, unless a move is waiting for the grid already.
        const bool wakes = solid && s.MayWake();
        // Taken before the pose changes. If the collider already moved from A to B this frame and
        // now goes to C, the grid may still hold A, so the box is worked out from the record,
        // which gives B.
        if (wakes)
            s.DisturbAt(record, record.dirty ? s.BoxOf(record) : s.grid.BoxOf(record.slot));
        record.pose = pose;
        s.MoveOrigin(record);
        const Aabb box = s.BoxOf(record);
        s.MarkMoved(record, id, box);
        if (wakes)
            s.DisturbAt(record, box);  // and where it comes to
        return;
    }
    if (solid)
        s.Disturb(record);  // where it leaves
    record.pose = pose;
    if (rescaled) {
        record.scaled = ScaleShape(record.shape, pose.scale);
        // False means the Bullet shape cannot take the new measures and has to be replaced; when
        // it can, the mass properties are redone for the changed size.
        if (record.bulletShape->UpdateInPlace(record.scaled)) {
            s.ApplyMass(record);
        } else {
            s.ReplaceShape(record);
        }
    }
    s.ApplyPose(record, !rescaled);
    s.MarkDirty(record, id);
    if (solid)
        s.Disturb(record);  // and where it comes to
}

Pose PhysicsScene::GetPose(ColliderId id) const {
    const ColliderRecord& record = impl_->Get(id);
    if (!record.IsSimulated())
        return record.pose;
    const btTransform& transform = record.frame;
    Pose pose = record.pose;
    pose.rotation = FromBt(transform.getRotation());
    // The frame sits at the shape's centre, not at the object's origin, so the turned centre is
    // taken off. With a scaled centre of (0, 1, 0), no rotation and a frame at (5, 3, 0), the
    // object is at (5, 2, 0).
    pose.position = FromBt(transform.getOrigin()) - pose.rotation * record.scaled.center;
    return pose;
}

std::uint32_t PhysicsScene::PoseSerial(ColliderId id) const {
    return impl_->Get(id).poseSerial;
}

void PhysicsScene::SetShape(ColliderId id, const Shape& shape) {
    ColliderRecord& record = impl_->Get(id);
    // Both checks run before anything is disturbed or stored, so a refused shape leaves the
    // collider as it was.
    ValidateShape(shape);
    if (record.body)
        CheckBodyShape(shape, record.body->isKinematic);
    const bool solid = record.enabled && !record.isTrigger;
    if (solid)
        impl_->Disturb(record);
    record.shape = shape;
    record.scaled = ScaleShape(shape, record.pose.scale);
    if (record.bulletShape->UpdateInPlace(record.scaled)) {
        impl_->ApplyMass(record);
    } else {
        impl_->ReplaceShape(record);
    }
    impl_->ApplyPose(record);  // the centre may have moved
    impl_->MarkDirty(record, id);
    if (solid)
        impl_->Disturb(record);
}

const Shape& PhysicsScene::GetShape(ColliderId id) const {
    // Refers into the collider's record: SetShape changes what the caller sees through it, and
    // RemoveCollider ends its use.
    return impl_->Get(id).shape;
}

}  // namespace Vintrel::Host::Physics
