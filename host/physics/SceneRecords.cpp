// The inside of PhysicsScene: records, their place in the grid and in Bullet's world.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/physics/SceneImpl.h"

namespace Vintrel::Host::Physics {
namespace {

// In Bullet's broadphase guests pair only with simulated bodies, never with each other.
constexpr int kSimulatedGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kGuestGroup = btBroadphaseProxy::StaticFilter;
// How many steps a guest stays after nothing simulated came near it.
constexpr std::uint64_t kGuestSteps = 30;
// Resistance to rolling and spinning of spheres and capsules, against the default friction
// of 0.5.
constexpr float kRollingFriction = 0.02f;
// A body slower than this (units and radians a second) for two seconds falls asleep: Bullet
// leaves it out of the step until something disturbs it. Slow enough that nothing visibly
// moving stops.
constexpr float kSleepSpeed = 0.05f;
constexpr float kSleepSpin = 0.1f;

}  // namespace

btDefaultCollisionConstructionInfo CollisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

PhysicsScene::Impl::Impl() {
#if __SIZEOF_POINTER__ == 8
    // The layout ColliderRecord is ordered for (where a pointer takes eight bytes): the frame's
    // origin starts a line of the slot, and what follows it to the live flag fits in three.
    // The record is not of standard layout, but the compilers built with lay it out in order.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr std::size_t origin = offsetof(ColliderRecord, frame) + sizeof(btMatrix3x3);
    static_assert(offsetof(Slot, record) == 0 && origin % 64 == 0);
    static_assert(offsetof(Slot, live) < origin + 3 * 64);
#pragma GCC diagnostic pop
#endif
    world.setGravity(ToBt(gravity));
    world.setForceUpdateAllAabbs(false);
    broadphase.m_deferedcollide = true;
}

PhysicsScene::Impl::~Impl() {
    for (Slot& slot : slots) {
        if (slot.live && slot.record.inBullet)
            BulletRemove(slot.record);
    }
}

void PhysicsScene::Impl::Missing(ColliderId id) {
    throw std::out_of_range("physics collider (index " + std::to_string(id.index) +
                            ", generation " + std::to_string(id.generation) +
                            ") does not exist: it was removed or never added");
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

void PhysicsScene::Impl::HoldBodyBox(const Aabb& box) {
    if (!anyBodyBounds) {
        bodyBounds = box;
        anyBodyBounds = true;
        return;
    }
    bodyBounds.min = {std::min(bodyBounds.min.x, box.min.x), std::min(bodyBounds.min.y, box.min.y),
                      std::min(bodyBounds.min.z, box.min.z)};
    bodyBounds.max = {std::max(bodyBounds.max.x, box.max.x), std::max(bodyBounds.max.y, box.max.y),
                      std::max(bodyBounds.max.z, box.max.z)};
}

void PhysicsScene::Impl::Insert(ColliderRecord& record) {
    const Aabb box = BoxOf(record);
    grid.Insert(record.slot, box, record.isTrigger);
    if (record.IsLiveSimulated())
        HoldBodyBox(box);
    if (record.isTrigger)
        ++triggerCount;
    MarkChanged(record);
    if (record.IsSimulated())
        BulletAdd(record);
    if (!record.isTrigger)
        Disturb(record);
}

void PhysicsScene::Impl::Withdraw(ColliderRecord& record) {
    if (!record.isTrigger)
        Disturb(record);
    grid.Remove(record.slot);
    if (record.isTrigger)
        --triggerCount;
    MarkChanged(record);
    if (record.inBullet)
        BulletRemove(record);
}

void PhysicsScene::Impl::BulletAdd(ColliderRecord& record) {
    const bool simulated = record.IsSimulated();
    const int group = simulated ? kSimulatedGroup : kGuestGroup;
    const int mask = simulated ? int(btBroadphaseProxy::AllFilter) : kSimulatedGroup;
    record.object->setWorldTransform(record.frame);
    if (btRigidBody* rigid = record.Rigid()) {
        // A kinematic guest's velocity is measured from here, not from where it last left.
        rigid->setInterpolationWorldTransform(record.frame);
        world.addRigidBody(rigid, group, mask);
        ApplyGravity(record);
        // A kinematic body never sleeps, so that Bullet wakes every body it runs into; a
        // simulated one starts awake.
        rigid->forceActivationState(simulated ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        rigid->setDeactivationTime(0);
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
    for (const std::uint32_t i : simulatedSlots) {
        ColliderRecord* body = &slots[i].record;
        // A sleeping body moves nowhere; what disturbs it wakes it before this is asked.
        if (!body->object->isActive())
            continue;
        const float reach =
            FromBt(body->Rigid()->getLinearVelocity()).Magnitude() * dt + kGuestReach;
        Aabb box = grid.BoxOf(i);
        box.min -= Vector3{reach, reach, reach};
        box.max += Vector3{reach, reach, reach};
        grid.Query(box, [&](std::uint32_t other) {
            ColliderRecord& guest = AtSlot(other);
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

void PhysicsScene::Impl::SyncQuery(const ColliderRecord& record) {
    const std::size_t slot = record.slot;
    if (query.size() <= slot)
        query.resize(slot + 1);
    QueryShape& q = query[slot];
    q.centre = FromBt(record.frame.getOrigin());
    q.layerBit = std::uint32_t{1} << record.layer;
    q.isTrigger = record.isTrigger;
    q.unrotated = record.frame.getBasis() == btMatrix3x3::getIdentity();
    if (const auto* box = std::get_if<ScaledBox>(&record.scaled.kind)) {
        q.kind = QueryShape::Box;
        q.halfExtents = box->halfExtents;
    } else if (const auto* ball = std::get_if<ScaledSphere>(&record.scaled.kind)) {
        q.kind = QueryShape::Sphere;
        q.halfExtents = {ball->radius, ball->radius, ball->radius};
    } else {
        q.kind = QueryShape::Other;
        q.halfExtents = {};
    }
}

Aabb PhysicsScene::Impl::BoxOfShape(const ColliderRecord& record) const {
    const btVector3 centre = record.frame.getOrigin();
    if (const auto* box = std::get_if<ScaledBox>(&record.scaled.kind)) {
        if (query[record.slot].unrotated)
            return {FromBt(centre) - box->halfExtents, FromBt(centre) + box->halfExtents};
        const btMatrix3x3 reach = record.frame.getBasis().absolute();
        const btVector3 extent = reach * ToBt(box->halfExtents);
        return {FromBt(centre - extent), FromBt(centre + extent)};
    }
    if (const auto* sphere = std::get_if<ScaledSphere>(&record.scaled.kind)) {
        const Vector3 r{sphere->radius, sphere->radius, sphere->radius};
        return {FromBt(centre) - r, FromBt(centre) + r};
    }
    btVector3 min, max;
    record.bulletShape->get()->getAabb(record.frame, min, max);
    return {FromBt(min), FromBt(max)};
}

void PhysicsScene::Impl::MakeObject(ColliderRecord& record, std::uint32_t slot) {
    if (record.body) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, record.bulletShape->get());
        auto rigid = std::make_unique<btRigidBody>(info);
        rigid->setSleepingThresholds(kSleepSpeed, kSleepSpin);
        record.object = std::move(rigid);
    } else {
        record.object = std::make_unique<btCollisionObject>();
        record.object->setCollisionShape(record.bulletShape->get());
    }
    record.object->setUserIndex(static_cast<int>(slot));
    ApplyMass(record);
    ApplyFlags(record);
    ApplyPose(record);
    if (record.IsSimulated())
        record.Rigid()->setLinearVelocity(ToBt(record.body->keptVelocity));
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

void PhysicsScene::Impl::ApplyPose(ColliderRecord& record, bool movedOnly) {
    const bool keepAxes = KeepsAxes(record, record.pose.rotation);
    if (keepAxes && movedOnly) {
        MoveOrigin(record);
    } else {
        SetFrame(record, keepAxes);
    }
    const btTransform& transform = record.frame;
    if (!record.inBullet)
        return;
    record.object->setWorldTransform(transform);
    if (record.IsSimulated()) {
        // A pushed pose on a simulated body is a jump, not a motion.
        record.Rigid()->setInterpolationWorldTransform(transform);
        record.object->activate(true);
    } else if (!record.Rigid() && !record.bulletDirty) {
        // Bullet's step refreshes the bounds of the objects it moves, not those of a plain
        // guest: FlushBullet tells the broadphase where it went.
        record.bulletDirty = true;
        bulletDirty.push_back(IdOf(record));
    }
}

void PhysicsScene::Impl::SetFrame(ColliderRecord& record, bool keepAxes) {
    ++record.poseSerial;
    if (!keepAxes) {
        const Quaternion rotation = record.pose.rotation.Normalized();
        record.frame.setRotation(ToBt(rotation));
        record.centreOffset = rotation * record.scaled.center;
        record.frameRotation = record.pose.rotation;
        record.frameCentre = record.scaled.center;
        record.frameFromPose = true;
    }
    record.frame.setOrigin(ToBt(record.pose.position + record.centreOffset));
    SyncQuery(record);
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
    // A body that moves more than half its own thickness in a step is swept, so a fast one
    // does not sink into the track or pass through it; a round one meets a little rolling
    // resistance, so it comes to rest instead of creeping on from the spin of its landing.
    float inner = 0;
    float rolling = 0;
    if (const auto* box = std::get_if<ScaledBox>(&record.scaled.kind)) {
        inner = std::fmin(box->halfExtents.x, std::fmin(box->halfExtents.y, box->halfExtents.z));
    } else if (const auto* ball = std::get_if<ScaledSphere>(&record.scaled.kind)) {
        inner = ball->radius;
        rolling = kRollingFriction;
    } else if (const auto* capsule = std::get_if<ScaledCapsule>(&record.scaled.kind)) {
        inner = capsule->radius;
        rolling = kRollingFriction;
    }
    if (inner > 0) {
        rigid->setCcdMotionThreshold(inner * 0.5f);
        rigid->setCcdSweptSphereRadius(inner * 0.9f);
    }
    rigid->setRollingFriction(rolling);
    // Likewise for spinning in place about the contact, which rolling resistance leaves alone.
    rigid->setSpinningFriction(rolling);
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

void PhysicsScene::Impl::WakeNear(const ColliderRecord& record, const Aabb& box) {
    grid.Query(box, [&](std::uint32_t other) {
        // A collider being added is in the grid before its slot is marked in use.
        const ColliderRecord* near = slots[other].get();
        // Also an awake one: activating restarts its count towards sleep.
        if (near && near != &record && near->IsLiveSimulated() && near->inBullet)
            near->object->activate(true);
    });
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
        ColliderRecord* record = slots[id.index].get();
        if (!record)
            continue;  // removed since it moved
        record->dirty = false;
        if (!record->enabled)
            continue;
        const Aabb box = BoxOf(*record);
        grid.Update(id.index, box);
        if (record->IsLiveSimulated())
            HoldBodyBox(box);
    }
    dirty.clear();
}

void PhysicsScene::Impl::FlushBullet() {
    for (ColliderId id : bulletDirty) {
        if (id.index >= slots.size() || slots[id.index].generation != id.generation)
            continue;
        ColliderRecord& record = slots[id.index].record;
        record.bulletDirty = false;
        if (record.inBullet)
            world.updateSingleAabb(record.object.get());
    }
    bulletDirty.clear();
}

void PhysicsScene::Impl::CountSimulated(bool before, bool after, const ColliderRecord& record) {
    if (before == after)
        return;
    const auto at = std::lower_bound(simulatedSlots.begin(), simulatedSlots.end(), record.slot);
    if (after)
        simulatedSlots.insert(at, record.slot);
    else
        simulatedSlots.erase(at);
}

}  // namespace Vintrel::Host::Physics
