// The two queries of a PhysicsScene: trigger enters and ray casts.

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/SameBits.h"
#include "host/physics/OverlapTests.h"
#include "host/physics/RayTests.h"
#include "host/physics/SceneImpl.h"

namespace Vintrel::Host::Physics {
namespace {

std::uint64_t PairKey(std::uint32_t first, std::uint32_t second) {
    return (std::uint64_t{first} << 32) | second;
}

// Bullet's closest-point algorithms report the signed distance of the shapes; a negative
// one means they truly intersect.
class PenetrationResult : public btManifoldResult {
public:
    PenetrationResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b) {
        m_closestPointDistanceThreshold = 0;
    }
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth < -kTouching)
            penetrating = true;
    }
    bool penetrating = false;
};

std::optional<LocalHit> RayShape(const ColliderRecord& record, Vector3 o, Vector3 d, float limit) {
    const auto& kind = record.scaled.kind;
    if (const auto* box = std::get_if<ScaledBox>(&kind)) {
        return RayBox(o, d, box->halfExtents, limit);
    }
    if (const auto* sphere = std::get_if<ScaledSphere>(&kind)) {
        return RaySphere(o, d, sphere->radius, limit);
    }
    if (const auto* capsule = std::get_if<ScaledCapsule>(&kind)) {
        return RayCapsule(o, d, capsule->radius, capsule->halfLength, capsule->axis, limit);
    }
    if (const auto* plane = std::get_if<ScaledPlane>(&kind)) {
        return RayPlane(o, d, plane->normal, plane->offset, limit);
    }
    return record.bulletShape->RayMesh(o, d, limit);
}

}  // namespace

bool PhysicsScene::Impl::Penetrating(const ColliderRecord& ra, const ColliderRecord& rb) {
    const btCollisionObject& a = *ra.object;
    const btCollisionObject& b = *rb.object;
    const auto* boxA = std::get_if<ScaledBox>(&ra.scaled.kind);
    const auto* boxB = std::get_if<ScaledBox>(&rb.scaled.kind);
    const auto* ballA = std::get_if<ScaledSphere>(&ra.scaled.kind);
    const auto* ballB = std::get_if<ScaledSphere>(&rb.scaled.kind);
    const btTransform& ta = ra.frame;
    const btTransform& tb = rb.frame;
    if (boxA && boxB) {
        if (query[ra.slot].unrotated && query[rb.slot].unrotated) {
            // Both boxes lie along the world's axes: the separating axes are the world's own,
            // and the general test's products with 1 and 0 come to exactly these sums.
            const btVector3 t = tb.getOrigin() - ta.getOrigin();
            const btVector3 ea = ToBt(boxA->halfExtents);
            const btVector3 eb = ToBt(boxB->halfExtents);
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(t[i]) >= ea[i] + eb[i] - kTouching)
                    return false;
            }
            return true;
        }
        return BoxesOverlap({ta, ToBt(boxA->halfExtents)}, {tb, ToBt(boxB->halfExtents)});
    }
    if (ballA && boxB)
        return SphereBoxOverlap(ta.getOrigin(), ballA->radius, {tb, ToBt(boxB->halfExtents)});
    if (boxA && ballB)
        return SphereBoxOverlap(tb.getOrigin(), ballB->radius, {ta, ToBt(boxA->halfExtents)});
    if (ballA && ballB)
        return SpheresOverlap(ta.getOrigin(), ballA->radius, tb.getOrigin(), ballB->radius);
    // Capsules, planes and meshes: Bullet's closest-point algorithms.
    const btCollisionObjectWrapper wa(nullptr, a.getCollisionShape(), &a, ta, -1, -1);
    const btCollisionObjectWrapper wb(nullptr, b.getCollisionShape(), &b, tb, -1, -1);
    dispatcher.testingPair = true;
    btCollisionAlgorithm* algorithm =
        dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    PenetrationResult result(&wa, &wb);
    if (algorithm) {
        algorithm->processCollision(&wa, &wb, world.getDispatchInfo(), &result);
        // Bullet allocates algorithms from its own pool: destroy in place, then give it back.
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
    }
    dispatcher.testingPair = false;
    return result.penetrating;
}

std::vector<TriggerEnter> PhysicsScene::CollectTriggerEnters() {
    std::vector<TriggerEnter> enters;
    CollectTriggerEnters(enters);
    return enters;
}

void PhysicsScene::CollectTriggerEnters(std::vector<TriggerEnter>& enters) {
    Impl& s = *impl_;
    s.Flush();
    s.nextOverlaps.clear();
    s.pending.clear();
    auto byKey = [](const Impl::Overlap& o, std::uint64_t key) { return o.key < key; };
    auto known = [&](std::uint64_t key) {
        const auto it = std::lower_bound(s.overlaps.begin(), s.overlaps.end(), key, byKey);
        return it != s.overlaps.end() && it->key == key;
    };
    // A pair keeps its state while neither side changes, so only the colliders that moved or
    // changed since the last pass look around them. A pair of two such colliders is met once:
    // from the trigger's side when one is solid, from the trigger in the lower slot when both
    // are triggers.
    auto meet = [&](const ColliderRecord& a, const ColliderRecord& b) {
        const ColliderRecord* r0 = &a;
        const ColliderRecord* r1 = &b;
        if (r0->serial > r1->serial)
            std::swap(r0, r1);
        if (!s.Penetrating(*r0, *r1))
            return;
        const std::uint64_t key = PairKey(r0->serial, r1->serial);
        const Impl::Overlap overlap{key, s.IdOf(*r0), s.IdOf(*r1)};
        s.nextOverlaps.push_back(overlap);
        if (!known(key)) {
            s.pending.push_back(
                {key, TriggerEnter{overlap.a, overlap.b, r0->userValue, r1->userValue}});
        }
    };
    for (const ColliderId id : s.changed) {
        const ColliderRecord* self = s.Find(id);
        if (!self || !self->enabled)
            continue;
        const std::uint32_t slot = id.index;
        if (self->isTrigger) {
            s.grid.QueryAround(slot, [&](std::uint32_t other) {
                const ColliderRecord& r = s.AtSlot(other);
                if (r.changed && r.isTrigger && other < slot)
                    return;
                meet(*self, r);
            });
        } else if (s.triggerCount > 0) {
            // Only triggers matter here: the grid passes over what holds none (tagged).
            s.grid.QueryAroundTagged(slot, [&](std::uint32_t other) {
                if (!s.query[other].isTrigger)
                    return;
                const ColliderRecord& r = s.AtSlot(other);
                if (!r.changed)
                    meet(*self, r);
            });
        }
    }
    // Pairs of the last pass: kept as they were when neither side changed. A reported pair is
    // followed after both sides turned solid, so that a trigger flag switched back and forth
    // during one overlap does not report it twice.
    for (const Impl::Overlap& o : s.overlaps) {
        const ColliderRecord* a = s.Find(o.a);
        const ColliderRecord* b = s.Find(o.b);
        if (!a || !b || !a->enabled || !b->enabled)
            continue;
        if (!a->changed && !b->changed) {
            s.nextOverlaps.push_back(o);
            continue;
        }
        if (a->isTrigger || b->isTrigger)
            continue;  // met above, from the side that changed
        if (!Overlaps(s.grid.BoxOf(o.a.index), s.grid.BoxOf(o.b.index)))
            continue;
        if (s.Penetrating(*a, *b))
            s.nextOverlaps.push_back(o);
    }
    for (const ColliderId id : s.changed) {
        if (ColliderRecord* r = const_cast<ColliderRecord*>(s.Find(id)))
            r->changed = false;
    }
    s.changed.clear();
    std::sort(s.nextOverlaps.begin(), s.nextOverlaps.end(),
              [](const Impl::Overlap& x, const Impl::Overlap& y) { return x.key < y.key; });
    std::swap(s.overlaps, s.nextOverlaps);
    std::sort(s.pending.begin(), s.pending.end(),
              [](const Impl::Pending& x, const Impl::Pending& y) { return x.key < y.key; });
    enters.clear();
    for (const Impl::Pending& p : s.pending)
        enters.push_back(p.enter);
}

bool PhysicsScene::Impl::RaySearch(Vector3 origin, Vector3 direction, float maxDistance,
                                   const RayFilter& filter, bool closest, RaySearchResult& out) {
    const auto cast = PrepareCast(origin, direction, maxDistance);
    if (!cast)
        return false;
    const Vector3 d = cast->d;
    out.direction = d;
    float limit = cast->limit;
    Flush();
    const Aabb& reach = cast->reach;
    const ColliderRecord* best = nullptr;
    LocalHit& hit = out.hit;
    const btVector3 o = ToBt(origin);
    const btVector3 dir = ToBt(d);
    // Returns true to end the search: at the first hit when any hit will do.
    grid.QueryUntil(reach, [&](std::uint32_t slot) {
        const QueryShape& q = query[slot];
        if ((filter.layerMask & q.layerBit) == 0 || (q.isTrigger && !filter.hitTriggers))
            return false;
        // The slot of the collider left out; only while that collider is still the one there.
        if (slot == filter.ignore.index && slots[slot].generation == filter.ignore.generation)
            return false;
        if (q.kind == QueryShape::Box && q.unrotated) {
            // The box's axes are the world's: no change of frame.
            const auto h = RayBox(origin - q.centre, d, q.halfExtents, limit);
            if (!h)
                return false;
            const ColliderRecord& record = AtSlot(slot);
            if (!best || h->distance < hit.distance ||
                (h->distance == hit.distance && record.serial < best->serial)) {
                best = &record;
                hit = *h;
                limit = h->distance;
            }
            return !closest;
        }
        const ColliderRecord& record = AtSlot(slot);
        const btTransform& t = record.frame;
        const btMatrix3x3 toLocal = t.getBasis().transpose();
        const Vector3 lo = FromBt(toLocal * (o - t.getOrigin()));
        const Vector3 ld = FromBt(toLocal * dir);
        const auto h = RayShape(record, lo, ld, limit);
        if (!h)
            return false;
        // Equal distances go to the collider added first, whatever the search order.
        if (!best || h->distance < hit.distance ||
            (h->distance == hit.distance && record.serial < best->serial)) {
            best = &record;
            hit = LocalHit{h->distance, FromBt(t.getBasis() * ToBt(h->normal))};
            limit = h->distance;
        }
        return !closest;
    });
    out.record = best;
    return best != nullptr;
}

std::optional<RayHit> PhysicsScene::RayCast(Vector3 origin, Vector3 direction, float maxDistance,
                                            RayFilter filter) {
    Impl& s = *impl_;
    Impl::RaySearchResult found;
    if (!s.RaySearch(origin, direction, maxDistance, filter, true, found))
        return std::nullopt;
    const LocalHit& hit = found.hit;
    // A box's face normal is already of unit length; a turned one is normalised again.
    const Vector3 normal = hit.normal.SqrMagnitude() == 1 ? hit.normal : hit.normal.Normalized();
    return RayHit{s.IdOf(*found.record), found.record->userValue,
                  origin + found.direction * hit.distance, normal, hit.distance};
}

bool PhysicsScene::RayHits(Vector3 origin, Vector3 direction, float maxDistance, RayFilter filter) {
    Impl::RaySearchResult found;
    return impl_->RaySearch(origin, direction, maxDistance, filter, false, found);
}

inline bool PhysicsScene::Impl::HintedBoxHit(RayHint& h, Vector3 origin, Vector3 direction,
                                             float maxDistance, const RayFilter& filter) {
    // The cast (a cone standing, or carried along the track) over the box that answered last:
    // the search would offer that box, and its hit ends a search for any hit.
    if (h.collider.index >= slots.size())
        return false;
    const Slot& slot = slots[h.collider.index];
    if (slot.generation != h.collider.generation || !slot.live || !slot.record.enabled)
        return false;
    const QueryShape& q = query[h.collider.index];
    if (q.kind != QueryShape::Box || !q.unrotated || (filter.layerMask & q.layerBit) == 0 ||
        (q.isTrigger && !filter.hitTriggers) ||
        (h.collider.index == filter.ignore.index && slot.generation == filter.ignore.generation))
        return false;
    // The very cast it last answered yes to, its frame and shape as they were then (any change
    // of either changes the serial): the same numbers give the same yes.
    if (h.cast && h.poseSerial == slot.record.poseSerial && SameBits(h.origin, origin) &&
        SameBits(h.direction, direction) && SameBits(h.maxDistance, maxDistance))
        return true;
    const auto cast = PrepareCast(origin, direction, maxDistance);
    if (!cast || !Overlaps(grid.BoxOf(h.collider.index), cast->reach) ||
        !RayHitsBox(origin - q.centre, cast->d, q.halfExtents, cast->limit))
        return false;
    h.cast = true;
    h.poseSerial = slot.record.poseSerial;
    h.origin = origin;
    h.direction = direction;
    h.maxDistance = maxDistance;
    return true;
}

bool PhysicsScene::RayHits(Vector3 origin, Vector3 direction, float maxDistance, RayFilter filter,
                           RayHint& hint) {
    Impl& s = *impl_;
    // The grid's boxes as the search would see them (between physics phases nothing has
    // moved: the cones look for ground during the update, after the last pass flushed).
    if (!s.dirty.empty())
        s.Flush();
    if (s.HintedBoxHit(hint, origin, direction, maxDistance, filter))
        return true;
    Impl::RaySearchResult found;
    if (!s.RaySearch(origin, direction, maxDistance, filter, false, found))
        return false;
    hint.collider = s.IdOf(*found.record);
    hint.cast = false;
    return true;
}

}  // namespace Vintrel::Host::Physics
