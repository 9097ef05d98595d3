// Rigid bodies of a PhysicsScene and the step that integrates them.

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/physics/SceneChecks.h"
#include "host/physics/SceneImpl.h"

namespace Vintrel::Host::Physics {

void PhysicsScene::AddBody(ColliderId id, const BodyDesc& desc) {
    ColliderRecord& record = impl_->Get(id);
    if (record.body) {
        throw std::logic_error("physics collider (index " + std::to_string(id.index) +
                               ") already has a rigid body");
    }
    CheckBody(record.shape, desc);
    // Taken out as the plain collider it went in as; only then does it get a body, a new Bullet
    // object and its place back. The checks above have passed by now, so a bad description changes
    // nothing.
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
    // Asked while the body is still there: without one GetPose returns the pose last pushed, so a
    // body that was put at height 10 and fell to 2 would jump back up.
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
    // Kept for a kinematic body too, which only stores it; a simulated one also gets it in Bullet
    // and is woken, as Bullet does not move a sleeping body.
    record.body->keptVelocity = velocity;
    if (record.IsSimulated()) {
        record.Rigid()->setLinearVelocity(ToBt(velocity));
        record.object->activate(true);
    }
}

Vector3 PhysicsScene::GetVelocity(ColliderId id) const {
    const ColliderRecord& record = impl_->GetBody(id);
    if (record.IsSimulated()) {
        // Bullet clears a sleeping body's last small velocity only at the next step.
        if (record.inBullet && !record.object->isActive())
            return {};
        return FromBt(record.Rigid()->getLinearVelocity());
    }
    return record.body->keptVelocity;
}

void PhysicsScene::SetAngularVelocity(ColliderId id, Vector3 radiansPerSecond) {
    ColliderRecord& record = impl_->GetBody(id);
    if (!Finite(radiansPerSecond))
        Invalid("rigid body angular velocity", radiansPerSecond);
    if (!record.IsSimulated())
        return;
    record.Rigid()->setAngularVelocity(ToBt(radiansPerSecond));
    record.object->activate(true);
}

Vector3 PhysicsScene::GetAngularVelocity(ColliderId id) const {
    const ColliderRecord& record = impl_->GetBody(id);
    if (!record.IsSimulated() || (record.inBullet && !record.object->isActive()))
        return {};
    return FromBt(record.Rigid()->getAngularVelocity());
}

void PhysicsScene::SetKinematic(ColliderId id, bool isKinematic) {
    ColliderRecord& record = impl_->GetBody(id);
    if (record.body->isKinematic == isKinematic)
        return;
    CheckBodyShape(record.shape, isKinematic);
    const bool before = record.IsLiveSimulated();
    if (isKinematic) {
        // Fetched before isKinematic flips, because GetPose picks Bullet's frame or the stored
        // pose by it. The record then holds where the body got to and how fast it went, for the
        // way back.
        record.pose = GetPose(id);
        record.body->keptVelocity = FromBt(record.Rigid()->getLinearVelocity());
    }
    // Bullet files kinematic and simulated bodies differently, so the body leaves the world
    // while it changes.
    if (record.enabled)
        impl_->Withdraw(record);
    record.body->isKinematic = isKinematic;
    btRigidBody* rigid = record.Rigid();
    // ApplyFlags has to follow ApplyMass, which can alter the static flag, as in SetMass.
    impl_->ApplyMass(record);
    impl_->ApplyFlags(record);
    impl_->ApplyPose(record);
    // A kinematic body's velocity in Bullet is cleared while the record keeps its own: one going
    // (3, 0, 0) that turns kinematic and back goes on at (3, 0, 0), without spin, unless
    // SetVelocity came between.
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
    record.object->activate(true);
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
    record.object->activate(true);
}

float PhysicsScene::GetMass(ColliderId id) const {
    return impl_->GetBody(id).body->mass;
}

void PhysicsScene::SetDrag(ColliderId id, float drag) {
    ColliderRecord& record = impl_->GetBody(id);
    CheckBodyValue("drag", drag, false);
    record.body->drag = drag;
    // Drag reaches Bullet through ApplyMass, so the flags are put right after it here too.
    impl_->ApplyMass(record);
    impl_->ApplyFlags(record);
    record.object->activate(true);
}

float PhysicsScene::GetDrag(ColliderId id) const {
    return impl_->GetBody(id).body->drag;
}

bool PhysicsScene::IsAsleep(ColliderId id) const {
    const ColliderRecord& record = impl_->GetBody(id);
    return record.IsSimulated() && record.inBullet && !record.object->isActive();
}

void PhysicsScene::AddForce(ColliderId id, Vector3 force) {
    ColliderRecord& record = impl_->GetBody(id);
    if (!Finite(force))
        Invalid("rigid body force", force);
    // A zero sum means the body may not be listed yet. Forces that cancel out, 5 then -5 then 2,
    // can list it twice; Step clears the sum on the first visit, so the 2 is applied once.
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
        // Disabled bodies are included: the test asks for a live slot with a body, not for an
        // enabled one.
        if (slot.live && slot.record.body) {
            impl_->ApplyGravity(slot.record);
            slot.record.object->activate(true);
        }
    }
}

Vector3 PhysicsScene::Gravity() const {
    return impl_->gravity;
}

void PhysicsScene::Step(float dt) {
    if (!std::isfinite(dt) || dt < 0) {
        throw std::invalid_argument("physics step " + std::to_string(dt) +
                                    " must be finite and not negative");
    }
    // Nothing is consumed by an empty step: forces wait for the next one that takes time.
    if (dt == 0)
        return;
    Impl& s = *impl_;
    auto takeForce = [&](ColliderId id) -> std::optional<Vector3> {
        // Ids in the forced list may outlive their collider or its body, and Get throws for a
        // removed one, so Contains comes first.
        if (!Contains(id) || !s.Get(id).body)
            return std::nullopt;
        ColliderRecord& record = s.Get(id);
        const Vector3 force = record.body->force;
        // Cleared even when the body cannot use it, or a force given to a kinematic body would
        // push it once it is simulated.
        record.body->force = {};
        if (!record.IsLiveSimulated())
            return std::nullopt;
        return force;
    };
    if (s.simulatedSlots.empty()) {
        // Nothing to integrate; kinematic bodies and plain colliders sit where they were put.
        for (ColliderId id : s.forced)
            takeForce(id);
        s.forced.clear();
        s.drowsyCount = 0;
        s.stepsSkipped = true;
        return;
    }
    if (s.stepsSkipped) {
        // Bullet derives a kinematic body's velocity from its pose at the last step; after
        // skipped steps that pose is stale and would fling what the body touches.
        for (Impl::Slot& slot : s.slots) {
            if (slot.live && slot.record.inBullet && slot.record.body &&
                slot.record.body->isKinematic) {
                // With dt 0.02, a platform moved 10 units over the skipped steps would count as
                // going 500 units a second.
                btRigidBody* rigid = slot.record.Rigid();
                rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
            }
        }
        s.stepsSkipped = false;
    }
    s.Flush();
    for (ColliderId id : s.forced) {
        if (auto force = takeForce(id)) {
            btRigidBody* rigid = s.Get(id).Rigid();
            // Woken first, as applying a force does not wake a body in Bullet; Bullet drops the
            // force after this step.
            rigid->activate(true);
            rigid->applyCentralForce(ToBt(*force));
        }
    }
    s.InviteGuests(dt);
    s.FlushBullet();
    s.forced.clear();
    // With 0 substeps allowed Bullet takes one step of exactly dt instead of cutting it into fixed
    // slices and interpolating, so the world transforms read below are the ones it ended on.
    s.world.stepSimulation(dt, 0);
    // The step moved the simulated bodies that are awake; Bullet brings its own broadphase up
    // to date at the next step, the grid needs telling.
    s.drowsyCount = 0;
    s.anyBodyBounds = false;
    for (const std::uint32_t i : s.simulatedSlots) {
        ColliderRecord* record = &s.slots[i].record;
        // Where the grid has it until the next flush; the flush adds where it moved to.
        s.HoldBodyBox(s.grid.BoxOf(i));
        const btRigidBody* rigid = record->Rigid();
        // Counts bodies asleep and those on the way: Bullet's deactivation time runs while a body
        // is slow and goes back to 0 when it speeds up.
        if (!rigid->isActive() || rigid->getDeactivationTime() > 0)
            ++s.drowsyCount;
        const btTransform& moved = rigid->getWorldTransform();
        // A body that did not move keeps its poseSerial, as PoseSerial promises, and costs no
        // query or grid update.
        if (moved == record->frame)
            continue;
        record->frame = moved;
        ++record->poseSerial;
        record->frameFromPose = false;
        s.SyncQuery(*record);
        s.MarkDirty(*record, {i, s.slots[i].generation});
    }
}

}  // namespace Vintrel::Host::Physics
