#include "host/collision/PhysicsService.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "host/collision/Rigidbody.h"

namespace Vintrel::Host {

PhysicsService& PhysicsOf(World& world) {
    if (auto* s = world.FindService<PhysicsService>())
        return *s;
    return world.AddService<PhysicsService>();
}

namespace {
Physics::Pose PoseOf(const Transform& t) {
    Physics::Pose p;
    t.GetWorldPose(p.position, p.rotation, p.scale);
    return p;
}
bool Same(const Physics::Pose& a, const Physics::Pose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}
}  // namespace

void PhysicsService::Register(Collider& c) {
    if (c.id_)
        return;
    Physics::ColliderDesc desc;
    desc.shape = c.MakeShape();
    desc.pose = PoseOf(c.transform());
    desc.isTrigger = c.isTrigger;
    desc.layer = Collider::IsLayer(c.layer) ? static_cast<std::uint32_t>(c.layer) : 0;
    desc.enabled = true;
    c.id_ = scene_.AddCollider(desc);
    ++colliderChanges_;
    c.service_ = this;
    if (slots_.size() <= c.id_.index)
        slots_.resize(c.id_.index + 1, nullptr);
    slots_[c.id_.index] = &c;
    c.synced_ = order_.size();
    order_.push_back({&c, &c.transform(), nullptr, c.id_, c.transform().poseVersion(), desc.pose});
    if (auto* body = c.gameObject().GetComponent<Rigidbody>(); body && body->isActiveAndEnabled()) {
        AttachBody(*body);
    }
}

void PhysicsService::Unregister(Collider& c) {
    if (!c.id_)
        return;
    if (auto* body = c.gameObject().GetComponent<Rigidbody>())
        body->attached_ = false;
    scene_.RemoveCollider(c.id_);
    slots_[c.id_.index] = nullptr;
    order_[c.synced_] = {};
    ++holes_;
    c.id_ = {};
    ++colliderChanges_;
    c.service_ = nullptr;
}

void PhysicsService::AttachBody(Rigidbody& body) {
    Collider* c = body.gameObject().GetComponent<Collider>();
    if (!c || !c->id_ || body.attached_)
        return;
    Physics::BodyDesc desc;
    desc.mass = body.mass;
    desc.isKinematic = body.isKinematic;
    desc.useGravity = body.useGravity;
    desc.drag = body.drag;
    desc.velocity = body.velocity_;
    scene_.AddBody(c->id_, desc);
    body.attached_ = true;
    c->body_ = &body;
    order_[c->synced_].body = &body;
    order_[c->synced_].followed = false;
    if (body.pendingForce_.SqrMagnitude() > 0) {
        scene_.AddForce(c->id_, body.pendingForce_);
        body.pendingForce_ = {};
    }
}

void PhysicsService::DetachBody(Rigidbody& body) {
    Collider* c = body.gameObject().GetComponent<Collider>();
    if (c && c->id_ && body.attached_) {
        body.velocity_ = scene_.GetVelocity(c->id_);
        scene_.RemoveBody(c->id_);
    }
    if (c) {
        c->body_ = nullptr;
        if (c->id_) {
            order_[c->synced_].body = nullptr;
            order_[c->synced_].followed = false;
        }
    }
    body.attached_ = false;
}

void PhysicsService::CloseHoles() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (!order_[i].collider)
            continue;
        if (kept != i) {
            order_[kept] = order_[i];
            order_[kept].collider->synced_ = kept;
        }
        ++kept;
    }
    order_.resize(kept);
    holes_ = 0;
}

Collider* PhysicsService::Lookup(Physics::ColliderId id) const {
    return id.index < slots_.size() ? slots_[id.index] : nullptr;
}

void PhysicsService::PhysicsPhase(World& world) {
    // Colliders follow their objects; simulated bodies are moved by the step and their
    // objects follow them.
    if (holes_ > 0)
        CloseHoles();
    std::vector<std::size_t>& simulated = simulated_;
    simulated.clear();
    for (std::size_t i = 0; i < order_.size(); ++i) {
        Synced& s = order_[i];
        const bool isSimulated = s.body && !s.body->isKinematic;
        // Most of the track stands still: a transform whose pose was not worked out again
        // since the last look still holds the pose compared then.
        const std::uint32_t version = s.transform->poseVersion();
        if (version == s.comparedVersion) {
            if (isSimulated)
                simulated.push_back(i);
            continue;
        }
        const Physics::Pose now = PoseOf(*s.transform);
        if (isSimulated) {
            simulated.push_back(i);
            // A transform moved by code since the last step moves the body with it. The
            // comparison is with the pose the transform took from the body, which the
            // transform's own rounding may have changed from the body's: only a true move
            // may wake a body at rest.
            if (!(now.position == s.pushed.position) || !(now.rotation == s.pushed.rotation))
                scene_.SetPose(s.id, now);
            s.comparedVersion = version;
            continue;
        }
        if (!Same(now, s.pushed)) {
            scene_.SetPose(s.id, now);
            s.pushed = now;
        }
        s.comparedVersion = version;
    }
    // Fixed steps keep the simulation the same at any frame rate. Frames of 1/60 s rounded
    // to a float are a hair off the step; the tolerance keeps them at one step each.
    lastFrameSteps_ = 0;
    const double dt = world.time().deltaTime;
    if (dt > 0) {
        carried_ += dt;
        const double tolerance = fixedDeltaTime_ * 1e-3;
        while (carried_ + tolerance >= fixedDeltaTime_ && lastFrameSteps_ < kMaxStepsPerFrame) {
            scene_.Step(fixedDeltaTime_);
            carried_ -= fixedDeltaTime_;
            ++lastFrameSteps_;
        }
        // A long stall (a breakpoint, the app suspended) is not caught up on later.
        if (carried_ + tolerance >= fixedDeltaTime_)
            carried_ = 0;
    }
    for (std::size_t i : simulated) {
        Synced& s = order_[i];
        Transform& transform = s.collider->transform();
        const std::uint32_t serial = scene_.PoseSerial(s.id);
        if (s.followed && serial == s.followedSerial &&
            transform.poseVersion() == s.followedVersion)
            continue;
        const Physics::Pose p = scene_.GetPose(s.id);
        transform.SetPosition(p.position);
        transform.SetRotation(p.rotation);
        s.pushed = PoseOf(transform);
        s.comparedVersion = transform.poseVersion();
        s.followed = true;
        s.followedSerial = serial;
        s.followedVersion = s.comparedVersion;
    }

    // The list is ours: handlers may add, remove or switch colliders while we walk it. It is
    // the kept one of the last frame (so that a steady frame allocates nothing), taken out
    // for the walk and put back after.
    std::vector<Physics::TriggerEnter> enters = std::move(enters_);
    scene_.CollectTriggerEnters(enters);
    for (const Physics::TriggerEnter& e : enters) {
        Collider* a = Lookup(e.a);
        Collider* b = Lookup(e.b);
        if (!a || !b || a->physicsId() != e.a || b->physicsId() != e.b)
            continue;
        Ref<Collider> ra(a), rb(b);
        // Both colliders must still be in the scene (not disabled, deactivated or switched
        // off by an earlier handler) for each delivery.
        auto stillTouching = [&] {
            return ra && rb && ra->physicsId() == e.a && rb->physicsId() == e.b;
        };
        for (auto [self, other] : {std::pair{&ra, &rb}, std::pair{&rb, &ra}}) {
            if (!stillTouching())
                break;
            GameObject& owner = (*self)->gameObject();
            // Components added by a handler wait for the next contact.
            const std::size_t n = owner.components().size();
            for (std::size_t i = 0; i < n && i < owner.components().size(); ++i) {
                if (!stillTouching())
                    break;
                Hooks::TriggerEnter(*owner.components()[i], **other);
            }
        }
    }
    enters_ = std::move(enters);
}

void PhysicsService::SetFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || !(seconds > 0)) {
        throw std::invalid_argument("fixed physics step " + std::to_string(seconds) +
                                    " must be a finite number of seconds above 0");
    }
    fixedDeltaTime_ = seconds;
}

bool PhysicsService::RaycastHits(Vector3 origin, Vector3 direction, float maxDistance,
                                 std::uint32_t layerMask, QueryTriggers triggers,
                                 const Collider* ignore) {
    return scene_.RayHits(origin, direction, maxDistance, FilterOf(layerMask, triggers, ignore));
}

std::optional<RaycastHit> PhysicsService::Raycast(Vector3 origin, Vector3 direction,
                                                  float maxDistance, std::uint32_t layerMask,
                                                  QueryTriggers triggers, const Collider* ignore) {
    const auto hit =
        scene_.RayCast(origin, direction, maxDistance, FilterOf(layerMask, triggers, ignore));
    if (!hit)
        return std::nullopt;
    Collider* c = Lookup(hit->collider);
    if (!c)
        return std::nullopt;
    return RaycastHit{c, hit->point, hit->normal, hit->distance};
}

}  // namespace Vintrel::Host
