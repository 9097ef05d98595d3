// Colliders, bodies and the step. Queries (rays, trigger enters) are in SceneQueries.cpp.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/physics/SceneImpl.h"

namespace Vintrel::Host::Physics {
namespace {

// In Bullet's broadphase guests pair only with simulated bodies, never with each other.
constexpr int kSimulatedGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kGuestGroup = btBroadphaseProxy::StaticFilter;
// How far around a simulated body (beyond its reach in one step) guests are invited, and
// how many steps a guest stays after nothing simulated came near it.
constexpr float kGuestReach = 0.5f;
constexpr std::uint64_t kGuestSteps = 30;

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

[[noreturn]] void Invalid(const char* what, Vector3 value) {
    std::ostringstream message;
    message << what << ' ' << value << " is not finite";
    throw std::invalid_argument(message.str());
}

void CheckBodyValue(const char* what, float value, bool positive) {
    if (!std::isfinite(value) || value < 0 || (positive && value == 0)) {
        std::ostringstream message;
        message << "rigid body " << what << ' ' << value << " must be finite and "
                << (positive ? "above 0" : "not negative");
        throw std::invalid_argument(message.str());
    }
}

void CheckPose(const Pose& pose) {
    if (!Finite(pose.position))
        Invalid("collider position", pose.position);
    const Quaternion& q = pose.rotation;
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
        Quaternion::Dot(q, q) < 1e-12f) {
        std::ostringstream message;
        message << "collider rotation " << q << " is not a finite, non-zero quaternion";
        throw std::invalid_argument(message.str());
    }
    ValidateScale(pose.scale);
}

// Planes are infinite and Bullet cannot move infinite bodies; meshes have no inside, so only
// a kinematic body may carry one.
void CheckBodyShape(const Shape& shape, bool isKinematic) {
    if (std::holds_alternative<PlaneShape>(shape)) {
        throw std::invalid_argument("a plane collider cannot carry a rigid body");
    }
    if (!isKinematic && std::holds_alternative<MeshShape>(shape)) {
        throw std::invalid_argument("a mesh collider can only carry a kinematic rigid body");
    }
}

void CheckBody(const Shape& shape, const BodyDesc& desc) {
    CheckBodyShape(shape, desc.isKinematic);
    CheckBodyValue("mass", desc.mass, true);
    CheckBodyValue("drag", desc.drag, false);
    if (!Finite(desc.velocity))
        Invalid("rigid body velocity", desc.velocity);
}

}  // namespace

// ---- records -------------------------------------------------------------------------

PhysicsScene::Impl::Impl() {
    world.setGravity(ToBt(gravity));
    world.setForceUpdateAllAabbs(false);
    broadphase.m_deferedcollide = true;
}

PhysicsScene::Impl::~Impl() {
    for (Slot& slot : slots) {
        if (slot.record && slot.record->inBullet)
            BulletRemove(*slot.record);
    }
}

ColliderRecord& PhysicsScene::Impl::Get(ColliderId id) {
    return const_cast<ColliderRecord&>(std::as_const(*this).Get(id));
}

const ColliderRecord& PhysicsScene::Impl::Get(ColliderId id) const {
    if (id.index >= slots.size() || slots[id.index].generation != id.generation ||
        !slots[id.index].record) {
        throw std::out_of_range("physics collider (index " + std::to_string(id.index) +
                                ", generation " + std::to_string(id.generation) +
                                ") does not exist: it was removed or never added");
    }
    return *slots[id.index].record;
}

ColliderRecord& PhysicsScene::Impl::GetBody(ColliderId id) {
    return const_cast<ColliderRecord&>(std::as_const(*this).GetBody(id));
}

const ColliderRecord& PhysicsScene::Impl::GetBody(ColliderId id) const {
    const ColliderRecord& record = Get(id);
    if (!record.body) {
        throw std::logic_error("physics collider (index " + std::to_string(id.index) +
                               ") has no rigid body; call AddBody first");
    }
    return record;
}

ColliderId PhysicsScene::Impl::IdOf(const ColliderRecord& record) const {
    const auto index = static_cast<std::uint32_t>(record.object->getUserIndex());
    return {index, slots[index].generation};
}

void PhysicsScene::Impl::Insert(ColliderRecord& record) {
    grid.Insert(static_cast<std::uint32_t>(record.object->getUserIndex()), BoxOf(record));
    if (record.IsSimulated())
        BulletAdd(record);
}

void PhysicsScene::Impl::Withdraw(ColliderRecord& record) {
    grid.Remove(static_cast<std::uint32_t>(record.object->getUserIndex()));
    if (record.inBullet)
        BulletRemove(record);
}

void PhysicsScene::Impl::BulletAdd(ColliderRecord& record) {
    const bool simulated = record.IsSimulated();
    const int group = simulated ? kSimulatedGroup : kGuestGroup;
    const int mask = simulated ? int(btBroadphaseProxy::AllFilter) : kSimulatedGroup;
    if (btRigidBody* rigid = record.Rigid()) {
        world.addRigidBody(rigid, group, mask);
        ApplyGravity(record);
        // Bodies never sleep: a sleeping body would miss a kinematic one moving under it.
        rigid->forceActivationState(DISABLE_DEACTIVATION);
        // A kinematic guest's velocity is measured from here, not from where it last left.
        if (!simulated)
            rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
    } else {
        world.addCollisionObject(record.object.get(), group, mask);
        // Plain colliders move only when the host pushes a pose; FlushBullet updates them then.
        record.object->forceActivationState(ISLAND_SLEEPING);
    }
    record.inBullet = true;
    if (!simulated)
        guests.push_back(IdOf(record));
}

void PhysicsScene::Impl::BulletRemove(ColliderRecord& record) {
    world.removeCollisionObject(record.object.get());
    record.inBullet = false;
}

void PhysicsScene::Impl::InviteGuests(float dt) {
    ++stepCount;
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
        ColliderRecord* body = slots[i].record.get();
        if (!body || !body->IsLiveSimulated())
            continue;
        const float reach =
            FromBt(body->Rigid()->getLinearVelocity()).Magnitude() * dt + kGuestReach;
        Aabb box = grid.BoxOf(i);
        box.min -= Vector3{reach, reach, reach};
        box.max += Vector3{reach, reach, reach};
        grid.Query(box, [&](std::uint32_t other) {
            ColliderRecord& guest = AtSlot(static_cast<int>(other));
            if (guest.IsSimulated() || guest.isTrigger)
                return;
            guest.nearStep = stepCount;
            if (!guest.inBullet)
                BulletAdd(guest);
        });
    }
    std::erase_if(guests, [&](ColliderId id) {
        ColliderRecord* guest = const_cast<ColliderRecord*>(Find(id));
        if (!guest || !guest->inBullet || guest->IsSimulated())
            return true;
        if (stepCount - guest->nearStep <= kGuestSteps)
            return false;
        BulletRemove(*guest);
        return true;
    });
}

Aabb PhysicsScene::Impl::BoxOf(const ColliderRecord& record) const {
    btVector3 min, max;
    record.bulletShape->get()->getAabb(record.object->getWorldTransform(), min, max);
    return {FromBt(min), FromBt(max)};
}

const ColliderRecord* PhysicsScene::Impl::Find(ColliderId id) const {
    if (id.index >= slots.size() || slots[id.index].generation != id.generation)
        return nullptr;
    return slots[id.index].record.get();
}

void PhysicsScene::Impl::MakeObject(ColliderRecord& record, std::uint32_t slot) {
    if (record.body) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, record.bulletShape->get());
        auto rigid = std::make_unique<btRigidBody>(info);
        rigid->setSleepingThresholds(0, 0);
        record.object = std::move(rigid);
    } else {
        record.object = std::make_unique<btCollisionObject>();
        record.object->setCollisionShape(record.bulletShape->get());
    }
    record.object->setUserIndex(static_cast<int>(slot));
    ApplyMass(record);
    ApplyFlags(record);
    ApplyPose(record);
    if (btRigidBody* rigid = record.Rigid()) {
        rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
        if (record.IsSimulated())
            rigid->setLinearVelocity(ToBt(record.body->keptVelocity));
    }
}

void PhysicsScene::Impl::ReplaceShape(ColliderRecord& record) {
    if (record.enabled)
        Withdraw(record);
    // Removing the object dropped its broadphase pairs and the Bullet algorithms cached on
    // them, which were made for the old kind of shape.
    auto replacement = std::make_unique<BulletShape>(record.scaled);
    record.object->setCollisionShape(replacement->get());
    record.bulletShape = std::move(replacement);
    ApplyMass(record);
    ApplyFlags(record);
    if (record.enabled)
        Insert(record);
}

void PhysicsScene::Impl::ApplyPose(ColliderRecord& record) {
    const Quaternion rotation = record.pose.rotation.Normalized();
    const Vector3 origin = record.pose.position + rotation * record.scaled.center;
    const btTransform transform(ToBt(rotation), ToBt(origin));
    record.object->setWorldTransform(transform);
    if (record.IsSimulated()) {
        // A pushed pose on a simulated body is a jump, not a motion.
        record.Rigid()->setInterpolationWorldTransform(transform);
        record.object->activate(true);
    }
}

void PhysicsScene::Impl::ApplyFlags(ColliderRecord& record) {
    int flags = 0;
    if (!record.body) {
        flags = btCollisionObject::CF_STATIC_OBJECT;
    } else if (record.body->isKinematic) {
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (record.isTrigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    record.object->setCollisionFlags(flags);
}

void PhysicsScene::Impl::ApplyMass(ColliderRecord& record) {
    btRigidBody* rigid = record.Rigid();
    if (!rigid)
        return;
    if (record.IsSimulated()) {
        btVector3 inertia(0, 0, 0);
        record.bulletShape->get()->calculateLocalInertia(record.body->mass, inertia);
        rigid->setMassProps(record.body->mass, inertia);
    } else {
        rigid->setMassProps(0, btVector3(0, 0, 0));
    }
    rigid->updateInertiaTensor();
    // Bullet's damping multiplies the velocity by (1 - damping)^dt; this makes it exp(-drag dt).
    rigid->setDamping(1.0f - std::exp(-record.body->drag), 0.05f);
}

void PhysicsScene::Impl::ApplyGravity(ColliderRecord& record) {
    btRigidBody* rigid = record.Rigid();
    if (!rigid)
        return;
    const bool use = record.body->useGravity;
    const int flags = rigid->getFlags();
    rigid->setFlags(use ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    rigid->setGravity(use ? ToBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsScene::Impl::MarkDirty(ColliderRecord& record, ColliderId id) {
    if (record.dirty)
        return;
    record.dirty = true;
    dirty.push_back(id);
}

void PhysicsScene::Impl::ForgetOverlaps(std::uint32_t serial) {
    std::erase_if(overlaps, [serial](const Overlap& o) {
        return static_cast<std::uint32_t>(o.key >> 32) == serial ||
               static_cast<std::uint32_t>(o.key) == serial;
    });
}

void PhysicsScene::Impl::Flush() {
    for (ColliderId id : dirty) {
        if (id.index >= slots.size() || slots[id.index].generation != id.generation)
            continue;
        ColliderRecord& record = *slots[id.index].record;
        record.dirty = false;
        if (record.enabled)
            grid.Update(id.index, BoxOf(record));
    }
    dirty.clear();
}

void PhysicsScene::Impl::FlushBullet() {
    for (ColliderId id : bulletDirty) {
        if (id.index >= slots.size() || slots[id.index].generation != id.generation)
            continue;
        ColliderRecord& record = *slots[id.index].record;
        record.bulletDirty = false;
        if (record.inBullet)
            world.updateSingleAabb(record.object.get());
    }
    bulletDirty.clear();
}

void PhysicsScene::Impl::CountSimulated(bool before, const ColliderRecord& record) {
    const bool after = record.IsLiveSimulated();
    if (after && !before)
        ++simulatedCount;
    if (before && !after)
        --simulatedCount;
}

// ---- colliders -----------------------------------------------------------------------

PhysicsScene::PhysicsScene() : impl_(std::make_unique<Impl>()) {}
PhysicsScene::~PhysicsScene() = default;
PhysicsScene::PhysicsScene(PhysicsScene&&) noexcept = default;
PhysicsScene& PhysicsScene::operator=(PhysicsScene&&) noexcept = default;

ColliderId PhysicsScene::AddCollider(const ColliderDesc& desc) {
    ValidateShape(desc.shape);
    CheckPose(desc.pose);
    if (desc.body)
        CheckBody(desc.shape, *desc.body);
    auto record = std::make_unique<ColliderRecord>();
    record->serial = impl_->nextSerial++;
    record->userValue = desc.userValue;
    record->shape = desc.shape;
    record->pose = desc.pose;
    record->enabled = desc.enabled;
    record->isTrigger = desc.isTrigger;
    record->scaled = ScaleShape(desc.shape, desc.pose.scale);
    record->bulletShape = std::make_unique<BulletShape>(record->scaled);
    if (desc.body) {
        const BodyDesc& b = *desc.body;
        record->body = BodyState{b.mass, b.isKinematic, b.useGravity, b.drag, b.velocity, {}};
    }

    std::uint32_t index;
    if (!impl_->freeSlots.empty()) {
        index = impl_->freeSlots.back();
        impl_->freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(impl_->slots.size());
        impl_->slots.emplace_back();
    }
    Impl::Slot& slot = impl_->slots[index];
    ++slot.generation;
    if (slot.generation == 0)
        ++slot.generation;  // 0 is the id that names nothing
    impl_->MakeObject(*record, index);
    if (record->enabled)
        impl_->Insert(*record);
    impl_->CountSimulated(false, *record);
    slot.record = std::move(record);
    ++impl_->count;
    return {index, slot.generation};
}

void PhysicsScene::RemoveCollider(ColliderId id) {
    ColliderRecord& record = impl_->Get(id);
    if (record.IsLiveSimulated())
        --impl_->simulatedCount;
    if (record.enabled)
        impl_->Withdraw(record);
    impl_->ForgetOverlaps(record.serial);
    impl_->slots[id.index].record.reset();
    impl_->freeSlots.push_back(id.index);
    --impl_->count;
}

bool PhysicsScene::Contains(ColliderId id) const {
    return id.index < impl_->slots.size() && impl_->slots[id.index].generation == id.generation &&
           impl_->slots[id.index].record != nullptr;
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
    record.isTrigger = isTrigger;
    impl_->ApplyFlags(record);
}

bool PhysicsScene::IsTrigger(ColliderId id) const {
    return impl_->Get(id).isTrigger;
}

void PhysicsScene::SetPose(ColliderId id, const Pose& pose) {
    ColliderRecord& record = impl_->Get(id);
    CheckPose(pose);
    const bool rescaled = !(pose.scale == record.pose.scale);
    record.pose = pose;
    if (rescaled) {
        record.scaled = ScaleShape(record.shape, pose.scale);
        if (record.bulletShape->UpdateInPlace(record.scaled)) {
            impl_->ApplyMass(record);
        } else {
            impl_->ReplaceShape(record);
        }
    }
    impl_->ApplyPose(record);
    impl_->MarkDirty(record, id);
}

Pose PhysicsScene::GetPose(ColliderId id) const {
    const ColliderRecord& record = impl_->Get(id);
    if (!record.IsSimulated())
        return record.pose;
    const btTransform& transform = record.object->getWorldTransform();
    Pose pose = record.pose;
    pose.rotation = FromBt(transform.getRotation());
    pose.position = FromBt(transform.getOrigin()) - pose.rotation * record.scaled.center;
    return pose;
}

void PhysicsScene::SetShape(ColliderId id, const Shape& shape) {
    ColliderRecord& record = impl_->Get(id);
    ValidateShape(shape);
    if (record.body)
        CheckBodyShape(shape, record.body->isKinematic);
    record.shape = shape;
    record.scaled = ScaleShape(shape, record.pose.scale);
    if (record.bulletShape->UpdateInPlace(record.scaled)) {
        impl_->ApplyMass(record);
    } else {
        impl_->ReplaceShape(record);
    }
    impl_->ApplyPose(record);  // the centre may have moved
    impl_->MarkDirty(record, id);
}

const Shape& PhysicsScene::GetShape(ColliderId id) const {
    return impl_->Get(id).shape;
}

// ---- bodies --------------------------------------------------------------------------

void PhysicsScene::AddBody(ColliderId id, const BodyDesc& desc) {
    ColliderRecord& record = impl_->Get(id);
    if (record.body) {
        throw std::logic_error("physics collider (index " + std::to_string(id.index) +
                               ") already has a rigid body");
    }
    CheckBody(record.shape, desc);
    if (record.enabled)
        impl_->Withdraw(record);
    record.body = BodyState{desc.mass, desc.isKinematic, desc.useGravity,
                            desc.drag, desc.velocity,    Vector3{}};
    impl_->MakeObject(record, id.index);
    if (record.enabled)
        impl_->Insert(record);
    impl_->CountSimulated(false, record);
}

void PhysicsScene::RemoveBody(ColliderId id) {
    ColliderRecord& record = impl_->GetBody(id);
    const bool before = record.IsLiveSimulated();
    const Pose pose = GetPose(id);
    if (record.enabled)
        impl_->Withdraw(record);
    record.body.reset();
    record.pose = pose;  // a simulated body leaves its collider where it got to
    impl_->MakeObject(record, id.index);
    if (record.enabled)
        impl_->Insert(record);
    impl_->CountSimulated(before, record);
}

bool PhysicsScene::HasBody(ColliderId id) const {
    return impl_->Get(id).body.has_value();
}

void PhysicsScene::SetVelocity(ColliderId id, Vector3 velocity) {
    ColliderRecord& record = impl_->GetBody(id);
    if (!Finite(velocity))
        Invalid("rigid body velocity", velocity);
    record.body->keptVelocity = velocity;
    if (record.IsSimulated()) {
        record.Rigid()->setLinearVelocity(ToBt(velocity));
        record.object->activate(true);
    }
}

Vector3 PhysicsScene::GetVelocity(ColliderId id) const {
    const ColliderRecord& record = impl_->GetBody(id);
    if (record.IsSimulated())
        return FromBt(record.Rigid()->getLinearVelocity());
    return record.body->keptVelocity;
}

void PhysicsScene::SetKinematic(ColliderId id, bool isKinematic) {
    ColliderRecord& record = impl_->GetBody(id);
    if (record.body->isKinematic == isKinematic)
        return;
    CheckBodyShape(record.shape, isKinematic);
    const bool before = record.IsLiveSimulated();
    if (isKinematic) {
        record.pose = GetPose(id);
        record.body->keptVelocity = FromBt(record.Rigid()->getLinearVelocity());
    }
    // Bullet files kinematic and simulated bodies differently, so the body leaves the world
    // while it changes.
    if (record.enabled)
        impl_->Withdraw(record);
    record.body->isKinematic = isKinematic;
    btRigidBody* rigid = record.Rigid();
    impl_->ApplyMass(record);
    impl_->ApplyFlags(record);
    impl_->ApplyPose(record);
    rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
    rigid->setLinearVelocity(isKinematic ? btVector3(0, 0, 0) : ToBt(record.body->keptVelocity));
    rigid->setAngularVelocity(btVector3(0, 0, 0));
    if (record.enabled)
        impl_->Insert(record);
    impl_->CountSimulated(before, record);
}

bool PhysicsScene::IsKinematic(ColliderId id) const {
    return impl_->GetBody(id).body->isKinematic;
}

void PhysicsScene::SetUseGravity(ColliderId id, bool useGravity) {
    ColliderRecord& record = impl_->GetBody(id);
    record.body->useGravity = useGravity;
    impl_->ApplyGravity(record);
}

bool PhysicsScene::UsesGravity(ColliderId id) const {
    return impl_->GetBody(id).body->useGravity;
}

void PhysicsScene::SetMass(ColliderId id, float mass) {
    ColliderRecord& record = impl_->GetBody(id);
    CheckBodyValue("mass", mass, true);
    record.body->mass = mass;
    impl_->ApplyMass(record);
    impl_->ApplyFlags(record);  // Bullet's setMassProps touches the static flag
}

float PhysicsScene::GetMass(ColliderId id) const {
    return impl_->GetBody(id).body->mass;
}

void PhysicsScene::SetDrag(ColliderId id, float drag) {
    ColliderRecord& record = impl_->GetBody(id);
    CheckBodyValue("drag", drag, false);
    record.body->drag = drag;
    impl_->ApplyMass(record);
    impl_->ApplyFlags(record);
}

float PhysicsScene::GetDrag(ColliderId id) const {
    return impl_->GetBody(id).body->drag;
}

void PhysicsScene::AddForce(ColliderId id, Vector3 force) {
    ColliderRecord& record = impl_->GetBody(id);
    if (!Finite(force))
        Invalid("rigid body force", force);
    if (record.body->force == Vector3{})
        impl_->forced.push_back(id);
    record.body->force += force;
}

void PhysicsScene::SetGravity(Vector3 gravity) {
    if (!Finite(gravity))
        Invalid("gravity", gravity);
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
    for (Impl::Slot& slot : impl_->slots) {
        if (slot.record && slot.record->body)
            impl_->ApplyGravity(*slot.record);
    }
}

Vector3 PhysicsScene::Gravity() const {
    return impl_->gravity;
}

// ---- step ----------------------------------------------------------------------------

void PhysicsScene::Step(float dt) {
    if (!std::isfinite(dt) || dt < 0) {
        throw std::invalid_argument("physics step " + std::to_string(dt) +
                                    " must be finite and not negative");
    }
    if (dt == 0)
        return;
    Impl& s = *impl_;
    auto takeForce = [&](ColliderId id) -> std::optional<Vector3> {
        if (!Contains(id) || !s.Get(id).body)
            return std::nullopt;
        ColliderRecord& record = s.Get(id);
        const Vector3 force = record.body->force;
        record.body->force = {};
        if (!record.IsLiveSimulated())
            return std::nullopt;
        return force;
    };
    if (s.simulatedCount == 0) {
        // Nothing to integrate; kinematic bodies and plain colliders sit where they were put.
        for (ColliderId id : s.forced)
            takeForce(id);
        s.forced.clear();
        s.stepsSkipped = true;
        return;
    }
    if (s.stepsSkipped) {
        // Bullet derives a kinematic body's velocity from its pose at the last step; after
        // skipped steps that pose is stale and would fling what the body touches.
        for (Impl::Slot& slot : s.slots) {
            if (slot.record && slot.record->inBullet && slot.record->body &&
                slot.record->body->isKinematic) {
                btRigidBody* rigid = slot.record->Rigid();
                rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
            }
        }
        s.stepsSkipped = false;
    }
    s.Flush();
    s.InviteGuests(dt);
    s.FlushBullet();
    for (ColliderId id : s.forced) {
        if (auto force = takeForce(id))
            s.Get(id).Rigid()->applyCentralForce(ToBt(*force));
    }
    s.forced.clear();
    s.world.stepSimulation(dt, 0);
    // The step moved the simulated bodies after Bullet last placed them in the broadphase.
    for (std::uint32_t i = 0; i < s.slots.size(); ++i) {
        Impl::Slot& slot = s.slots[i];
        if (slot.record && slot.record->IsLiveSimulated()) {
            s.MarkDirty(*slot.record, {i, slot.generation});
        }
    }
}

}  // namespace Vintrel::Host::Physics
