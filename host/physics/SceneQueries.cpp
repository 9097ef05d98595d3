// The two queries of a PhysicsScene: trigger enters and ray casts.

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/physics/RayTests.h"
#include "host/physics/SceneImpl.h"

namespace Vintrel::Host::Physics {
namespace {

std::uint64_t PairKey(std::uint32_t first, std::uint32_t second) {
    return (std::uint64_t{first} << 32) | second;
}

// Shapes closer than this count as touching, not overlapping: exactly touching boxes come
// out of Bullet's tests a few micrometres either side of zero.
constexpr btScalar kTouching = 1e-5f;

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

bool PhysicsScene::Impl::Penetrating(const btCollisionObject& a, const btCollisionObject& b) {
    const btCollisionObjectWrapper wa(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1,
                                      -1);
    const btCollisionObjectWrapper wb(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1,
                                      -1);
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
    Impl& s = *impl_;
    s.Flush();
    s.broadphase.calculateOverlappingPairs(&s.dispatcher);
    s.nextOverlaps.clear();
    s.pending.clear();
    btBroadphasePairArray& pairs =
        s.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphaseProxy* p0 = pairs[i].m_pProxy0;
        const btBroadphaseProxy* p1 = pairs[i].m_pProxy1;
        // The pair cache drops separated pairs lazily; the proxies' boxes are current.
        if (!TestAabbAgainstAabb2(p0->m_aabbMin, p0->m_aabbMax, p1->m_aabbMin, p1->m_aabbMax)) {
            continue;
        }
        const auto& o0 = *static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto& o1 = *static_cast<const btCollisionObject*>(p1->m_clientObject);
        const ColliderRecord* r0 = &s.AtSlot(o0.getUserIndex());
        const ColliderRecord* r1 = &s.AtSlot(o1.getUserIndex());
        if (r0->serial > r1->serial)
            std::swap(r0, r1);
        const std::uint64_t key = PairKey(r0->serial, r1->serial);
        const bool known = std::binary_search(s.overlaps.begin(), s.overlaps.end(), key);
        // A known pair is followed even after both became solid, so that a trigger flag
        // switched back and forth during one overlap does not report it twice.
        if (!known && !r0->isTrigger && !r1->isTrigger)
            continue;
        if (!s.Penetrating(o0, o1))
            continue;
        s.nextOverlaps.push_back(key);
        if (!known) {
            s.pending.push_back(
                {key, TriggerEnter{s.IdOf(*r0), s.IdOf(*r1), r0->userValue, r1->userValue}});
        }
    }
    std::sort(s.nextOverlaps.begin(), s.nextOverlaps.end());
    std::swap(s.overlaps, s.nextOverlaps);
    std::sort(s.pending.begin(), s.pending.end(),
              [](const Impl::Pending& x, const Impl::Pending& y) { return x.key < y.key; });
    std::vector<TriggerEnter> enters;
    enters.reserve(s.pending.size());
    for (const Impl::Pending& p : s.pending)
        enters.push_back(p.enter);
    return enters;
}

std::optional<RayHit> PhysicsScene::RayCast(Vector3 origin, Vector3 direction, float maxDistance) {
    const Vector3 d = direction.Normalized();
    if (d == Vector3::Zero() || !(maxDistance > 0) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y) || !std::isfinite(origin.z)) {
        return std::nullopt;
    }
    // An endless ray still needs an end for the broadphase walk.
    const float limit = std::fmin(maxDistance, 1e7f);
    Impl& s = *impl_;
    s.Flush();

    struct Candidates : btBroadphaseRayCallback {
        Impl* scene;
        Vector3 o, d;
        float limit;
        const ColliderRecord* best = nullptr;
        LocalHit hit;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const ColliderRecord& record = scene->AtSlot(object.getUserIndex());
            const btTransform& t = object.getWorldTransform();
            const btMatrix3x3 toLocal = t.getBasis().transpose();
            const Vector3 lo = FromBt(toLocal * (ToBt(o) - t.getOrigin()));
            const Vector3 ld = FromBt(toLocal * ToBt(d));
            if (auto h = RayShape(record, lo, ld, limit)) {
                // Equal distances go to the collider added first, whatever the walk order.
                if (!best || h->distance < hit.distance ||
                    (h->distance == hit.distance && record.serial < best->serial)) {
                    best = &record;
                    hit = LocalHit{h->distance, FromBt(t.getBasis() * ToBt(h->normal))};
                    limit = h->distance;
                }
            }
            return true;
        }
    } candidates;
    candidates.scene = &s;
    candidates.o = origin;
    candidates.d = d;
    candidates.limit = limit;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + d * limit);
    const btVector3 dir = ToBt(d);
    for (int i = 0; i < 3; ++i) {
        candidates.m_rayDirectionInverse[i] =
            dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
        candidates.m_signs[i] = candidates.m_rayDirectionInverse[i] < 0.0f;
    }
    candidates.m_lambda_max = limit;
    s.broadphase.rayTest(from, to, candidates);

    if (!candidates.best)
        return std::nullopt;
    const ColliderRecord& record = *candidates.best;
    return RayHit{s.IdOf(record), record.userValue, origin + d * candidates.hit.distance,
                  candidates.hit.normal.Normalized(), candidates.hit.distance};
}

}  // namespace Vintrel::Host::Physics
