#pragma once
// The inside of PhysicsScene, shared by its two source files: the Bullet world and the
// collider records it is driven from.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/physics/BulletMath.h"
#include "host/physics/BulletShape.h"
#include "host/physics/ColliderShape.h"
#include "host/physics/GridBroadphase.h"
#include "host/physics/PhysicsScene.h"
#include "host/physics/RayTests.h"

namespace Vintrel::Host::Physics {

// Bullet's step only needs contacts that push a simulated body; the trigger pass tests
// trigger pairs itself, and pairs of unsimulated colliders never respond to each other.
class StepDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        // Some Bullet algorithms ask this before they make room for contacts; the trigger
        // pass's own tests must always get them.
        if (testingPair)
            return true;
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject())
            return false;
        if (!a->hasContactResponse() || !b->hasContactResponse())
            return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
    bool testingPair = false;
};

struct BodyState {
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;
    Vector3 keptVelocity{};  // the velocity of a kinematic body, used when it is simulated
    Vector3 force{};         // added since the last step
};

struct ColliderRecord {
    // What only a change of shape, body or presence reads comes first, then the frame, whose
    // axes a moving collider keeps (cold too), so that its origin starts a cache line: from
    // there on lies what the frame of a moving collider reads and writes (its move, the grid's
    // box and the trigger pass), with the slot's generation and live flag right after, in
    // three lines.
    std::uint64_t userValue = 0;
    std::uint64_t nearStep = 0;
    Shape shape;
    std::unique_ptr<BulletShape> bulletShape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody when there is a body
    std::optional<BodyState> body;
    std::uint32_t layer = 0;
    // Room that puts the frame's origin at the start of a line.
    std::uint32_t lineFill[3] = {};
    // Where the shape's centre and axes are. Bullet's copy is kept only while the object is
    // in its world, so queries over thousands of colliders never touch Bullet's objects.
    btTransform frame = btTransform::getIdentity();

    Pose pose;
    // What the frame's axes and the centre's offset were made from, so that a pose that only
    // moves keeps them instead of normalising and converting its rotation again.
    Quaternion frameRotation{};
    Vector3 frameCentre{};
    Vector3 centreOffset{};
    ScaledShape scaled;
    // Changes with every change of the frame (which any change of what GetPose answers leads
    // to: the pose, the shape's centre, the step's move).
    std::uint32_t poseSerial = 0;
    // Last, beside the slot's generation and live flag: what every walk over the records
    // reads first.
    std::uint32_t serial = 0;  // order of addition; never reused
    std::uint32_t slot = 0;    // where it is kept, and its index in the grid and `query`
    bool enabled = true;
    bool isTrigger = false;
    bool dirty = false;        // moved since the grid last saw it
    bool changed = false;      // moved or changed since the trigger pass last saw it
    bool bulletDirty = false;  // moved since Bullet's broadphase last saw it
    bool inBullet = false;     // in Bullet's world: simulated, or near something simulated
    // Whether the frame's axes and the centre's offset above were made from the pose.
    bool frameFromPose = false;

    bool IsSimulated() const { return body && !body->isKinematic; }
    bool IsLiveSimulated() const { return enabled && IsSimulated(); }
    btRigidBody* Rigid() const { return btRigidBody::upcast(object.get()); }
};

// What ray casts and the trigger pass read first of a collider, by slot in one dense array,
// so that a query over many colliders does not visit their records.
struct QueryShape {
    enum Kind : std::uint8_t { Box, Sphere, Other };
    Vector3 centre{};       // of the shape, in world space
    Vector3 halfExtents{};  // a box's; a sphere's radius in x
    std::uint32_t layerBit = 0;
    Kind kind = Other;
    bool unrotated = false;  // the frame's axes are the world's
    bool isTrigger = false;
};

// Bullet's collision pools sized for what a level simulates: a few dozen bodies (fallen
// cones, a ragdoll, thrown crates) and the contacts between them and their guests. Bullet's
// own default of 4,096 each costs megabytes to lay out at every scene; past the pools it
// takes each contact from the heap, so a crowded scene still works.
btDefaultCollisionConstructionInfo CollisionPools();

struct PhysicsScene::Impl {
    // How far around a simulated body (beyond its reach in one step) guests are invited, and
    // around a solid collider that moves resting bodies are woken.
    static constexpr float kGuestReach = 0.5f;

    Impl();
    ~Impl();

    ColliderRecord& Get(ColliderId id) {
        return const_cast<ColliderRecord&>(std::as_const(*this).Get(id));
    }
    const ColliderRecord& Get(ColliderId id) const {
        if (id.index < slots.size()) {
            const Slot& slot = slots[id.index];
            if (slot.generation == id.generation && slot.live)
                return slot.record;
        }
        Missing(id);
    }
    [[noreturn]] static void Missing(ColliderId id);
    ColliderRecord& GetBody(ColliderId id);
    const ColliderRecord& GetBody(ColliderId id) const;
    // The record in a slot the grid holds (so it is in use).
    ColliderRecord& AtSlot(std::uint32_t index) { return slots[index].record; }
    ColliderId IdOf(const ColliderRecord& record) const {
        return {record.slot, slots[record.slot].generation};
    }

    // An enabled collider is in the grid. Bullet's world holds the simulated bodies and, as
    // guests, the solid colliders that came near one lately: the rest cannot touch them.
    void Insert(ColliderRecord& record);
    void Withdraw(ColliderRecord& record);
    void BulletAdd(ColliderRecord& record);
    void BulletRemove(ColliderRecord& record);
    void InviteGuests(float dt);
    void MakeObject(ColliderRecord& record, std::uint32_t slot);
    void ReplaceShape(ColliderRecord& record);
    // movedOnly: nothing but the pose changed since the last call.
    void ApplyPose(ColliderRecord& record, bool movedOnly = false);
    // Whether the frame's axes and the centre's offset, made from the pose, hold for a pose
    // of this rotation.
    bool KeepsAxes(const ColliderRecord& record, const Quaternion& rotation) const {
        return record.frameFromPose && rotation == record.frameRotation &&
               record.scaled.center == record.frameCentre;
    }
    // The frame's origin at the pose's position, the axes kept; the query entry keeps all but
    // its centre.
    void MoveOrigin(ColliderRecord& record) {
        ++record.poseSerial;
        record.frame.setOrigin(ToBt(record.pose.position + record.centreOffset));
        query[record.slot].centre = FromBt(record.frame.getOrigin());
    }
    // The frame made from the pose (its axes too, unless kept) and the query entry from it.
    void SetFrame(ColliderRecord& record, bool keepAxes);
    void ApplyFlags(ColliderRecord& record);
    void ApplyMass(ColliderRecord& record);
    void ApplyGravity(ColliderRecord& record);
    // Inline, as the rest of the calls of a frame's moves (a few instructions each, where a
    // call would cost as much).
    [[gnu::always_inline]] void MarkDirty(ColliderRecord& record, ColliderId id) {
        MarkChanged(record);
        if (record.dirty)
            return;
        record.dirty = true;
        dirty.push_back(id);
    }
    // After a move that leaves the collider's shape and body as they were, to `box` (its
    // BoxOf now): a box that stays in the collider's cells is the grid's at once, as Flush
    // would make it; the rest waits for Flush.
    [[gnu::always_inline]] void MarkMoved(ColliderRecord& record, ColliderId id, const Aabb& box) {
        if (!record.dirty && grid.MoveWithin(record.slot, box)) {
            MarkChanged(record);
            return;
        }
        MarkDirty(record, id);
    }
    // For the trigger pass: the collider's pose, shape, trigger flag or presence changed.
    [[gnu::always_inline]] void MarkChanged(ColliderRecord& record) {
        if (record.changed)
            return;
        record.changed = true;
        changed.push_back(IdOf(record));
    }
    // A solid collider appears, moves, changes or goes where it now stands: the bodies resting
    // near it wake, as Bullet wakes them only for a moving body it already touches.
    [[gnu::always_inline]] void Disturb(const ColliderRecord& record) {
        if (MayWake())
            DisturbAt(record, BoxOf(record));
    }
    // Only a body that rests (asleep, or still long enough to fall asleep in the next step)
    // needs waking.
    bool MayWake() const { return drowsyCount > 0 && anyBodyBounds; }
    // The same for a collider whose box is `box`, where MayWake.
    [[gnu::always_inline]] void DisturbAt(const ColliderRecord& record, Aabb box) {
        // Resting bodies stand where the grid has them, within the margin.
        box.min -= Vector3{kGuestReach, kGuestReach, kGuestReach};
        box.max += Vector3{kGuestReach, kGuestReach, kGuestReach};
        // Far from every body the grid holds, there is none to wake.
        if (Overlaps(box, bodyBounds))
            WakeNear(record, box);
    }
    // Wakes the simulated bodies other than `record` the grid holds within `box`.
    void WakeNear(const ColliderRecord& record, const Aabb& box);
    // Brings the record's entry in `query` up to date; after any change of its frame, shape,
    // layer or trigger flag.
    void SyncQuery(const ColliderRecord& record);
    void ForgetOverlaps(std::uint32_t serial);
    // Brings the grid up to date with the pushed poses; FlushBullet does the same for Bullet's
    // own broadphase, which only the step reads.
    void Flush();
    void FlushBullet();
    // The record an id names, or none if it was removed since.
    const ColliderRecord* Find(ColliderId id) const {
        if (id.index >= slots.size() || slots[id.index].generation != id.generation)
            return nullptr;
        return slots[id.index].get();
    }
    // The box the grid keeps for the record: most colliders are boxes along the world's axes.
    Aabb BoxOf(const ColliderRecord& record) const {
        const auto* box = std::get_if<ScaledBox>(&record.scaled.kind);
        if (box && query[record.slot].unrotated) {
            const Vector3 centre = FromBt(record.frame.getOrigin());
            return {centre - box->halfExtents, centre + box->halfExtents};
        }
        return BoxOfShape(record);
    }
    Aabb BoxOfShape(const ColliderRecord& record) const;
    void CountSimulated(bool before, const ColliderRecord& record) {
        CountSimulated(before, record.IsLiveSimulated(), record);
    }
    void CountSimulated(bool before, bool after, const ColliderRecord& record);

    // The ray casts: the closest hit, or (closest false) the first one met.
    struct RaySearchResult {
        const ColliderRecord* record = nullptr;
        LocalHit hit;
        Vector3 direction{};  // unit
    };
    bool RaySearch(Vector3 origin, Vector3 direction, float maxDistance, const RayFilter& filter,
                   bool closest, RaySearchResult& out);
    // What every cast works out first: the unit direction, how far it reaches and the box it
    // sweeps; none for a cast that can hit nothing.
    struct Cast {
        Vector3 d;
        float limit;
        Aabb reach;
    };
    // Inline: the ground check of every cone asks it every frame.
    [[gnu::always_inline]] static std::optional<Cast> PrepareCast(Vector3 origin, Vector3 direction,
                                                                  float maxDistance) {
        // A unit direction (straight down, say) is its own normal: no square root or division.
        const Vector3 d = direction.SqrMagnitude() == 1 ? direction : direction.Normalized();
        if (d == Vector3::Zero() || !(maxDistance > 0) || !std::isfinite(origin.x) ||
            !std::isfinite(origin.y) || !std::isfinite(origin.z)) {
            return std::nullopt;
        }
        // An endless ray still needs an end to bound the search (maxDistance is a number here).
        const float limit = maxDistance < 1e7f ? maxDistance : 1e7f;
        const Vector3 end = origin + d * limit;
        // Both ends are finite here.
        const Aabb reach{
            {std::min(origin.x, end.x), std::min(origin.y, end.y), std::min(origin.z, end.z)},
            {std::max(origin.x, end.x), std::max(origin.y, end.y), std::max(origin.z, end.z)}};
        return Cast{d, limit, reach};
    }
    // Whether the cast hits the unturned box the hint names, as the search would find it.
    [[gnu::always_inline]] bool HintedBoxHit(RayHint& hint, Vector3 origin, Vector3 direction,
                                             float maxDistance, const RayFilter& filter);

    // Whether the two shapes truly intersect, deeper than touching.
    bool Penetrating(const ColliderRecord& a, const ColliderRecord& b);

    // The records are kept in place by slot, so that a walk over many of them reads one
    // array; a removed collider's slot keeps an empty record until it is reused.
    struct alignas(64) Slot {
        ColliderRecord record;
        std::uint32_t generation = 0;
        bool live = false;
        ColliderRecord* get() { return live ? &record : nullptr; }
        const ColliderRecord* get() const { return live ? &record : nullptr; }
    };

    btDefaultCollisionConfiguration configuration{CollisionPools()};
    StepDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<Slot> slots;
    std::vector<QueryShape> query;  // by slot
    std::vector<std::uint32_t> freeSlots;
    std::size_t count = 0;
    std::uint32_t nextSerial = 1;
    Vector3 gravity{0, -9.81f, 0};
    bool stepsSkipped = false;
    // The slots of the enabled simulated bodies, in order: Step does nothing without one, and
    // what it does it does for these alone, as a walk of every slot would.
    std::vector<std::uint32_t> simulatedSlots;
    std::vector<ColliderId> forced;  // bodies with a force waiting for the next step
    std::vector<ColliderId> guests;
    std::uint64_t stepCount = 0;
    // Simulated bodies asleep, or resting long enough to fall asleep, after the last step.
    std::size_t drowsyCount = 0;
    // A box holding every box the grid has held for an enabled simulated body since the last
    // step, so that what moves far from all of them need not look for bodies to wake.
    Aabb bodyBounds{};
    bool anyBodyBounds = false;
    void HoldBodyBox(const Aabb& box);

    GridBroadphase grid;
    std::size_t triggerCount = 0;  // enabled triggers, in the grid
    std::vector<ColliderId> dirty;
    std::vector<ColliderId> changed;
    std::vector<ColliderId> bulletDirty;
    // Overlapping pairs already reported, keyed (earlier serial << 32 | later serial), sorted.
    struct Overlap {
        std::uint64_t key;
        ColliderId a;
        ColliderId b;
    };
    std::vector<Overlap> overlaps;
    std::vector<Overlap> nextOverlaps;
    struct Pending {
        std::uint64_t key;
        TriggerEnter enter;
    };
    std::vector<Pending> pending;
};

}  // namespace Vintrel::Host::Physics
