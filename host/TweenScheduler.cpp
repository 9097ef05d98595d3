/*
 * Interpolates transform properties and plain floats over time. Each factory method captures the
 * start value, and Add stores a State and returns a handle that finds it again by id.
 * RunFramePhase advances the states and writes values through Apply; a tween that reaches its
 * duration goes through Finish, as does one completed early. Ending a tween only sets its dead
 * flag. Storage is reclaimed at the end of the outermost RunFramePhase, so a State reference held
 * during a callback stays valid there.
 */
#include "host/TweenScheduler.h"

#include <algorithm>
#include <cmath>

#include "core/Mathf.h"
#include "host/Component.h"
#include "host/GameObject.h"
#include "host/World.h"

namespace Vintrel::Host {

Tween& Tween::SetEase(Ease ease) {
    if (scheduler_) {
        if (auto* s = scheduler_->Find(id_))
            s->ease = ease;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (scheduler_) {
        // Find gives null for an ended tween, so a late call changes nothing and the callback is
        // discarded.
        if (auto* s = scheduler_->Find(id_)) {
            s->onComplete = std::move(callback);
            // Clears the owner left by an earlier bound call; otherwise the new callback would
            // still depend on that component.
            s->ownedCallback = false;
            s->callbackOwner = nullptr;
        }
    }
    return *this;
}

Tween& Tween::OnComplete(Component& owner, std::function<void()> callback) {
    if (scheduler_) {
        if (auto* s = scheduler_->Find(id_)) {
            s->onComplete = std::move(callback);
            s->ownedCallback = true;
            s->callbackOwner = &owner;
        }
    }
    return *this;
}

// Only sets the flag, so it can be called from a tween callback while the scheduler is iterating.
void Tween::Kill() {
    if (scheduler_) {
        if (auto* s = scheduler_->Find(id_))
            s->dead = true;
    }
}

// Finishes inside this call rather than at the next frame phase, so the end value is already
// applied on return.
void Tween::Complete(bool withCallback) {
    if (scheduler_) {
        if (auto* s = scheduler_->Find(id_))
            scheduler_->Finish(*s, withCallback);
    }
}

bool Tween::IsActive() const {
    return scheduler_ && scheduler_->Find(id_) != nullptr;
}

// Ids start at 1 and are not reused, so an old handle cannot reach a newer tween. The frame stamp
// lets RunFramePhase skip the tween during the frame that created it.
Tween TweenScheduler::Add(State state) {
    state.id = ++lastId_;
    state.createdFrame = world_.time().frameCount;
    tweens_.push_back(std::make_unique<State>(std::move(state)));
    return Tween(this, lastId_);
}

TweenScheduler::State* TweenScheduler::Find(TweenId id) {
    // Newest first: a tween configured right after creation is found at the first step. Dead and
    // absent ids both give null.
    for (auto it = tweens_.rbegin(); it != tweens_.rend(); ++it) {
        if ((*it)->id == id)
            return (*it)->dead ? nullptr : it->get();
    }
    return nullptr;
}

const TweenScheduler::State* TweenScheduler::Find(TweenId id) const {
    return const_cast<TweenScheduler*>(this)->Find(id);
}

Tween TweenScheduler::MoveX(Transform& t, float to, float duration) {
    // The start is read at the call, not at the first step. From x = 2 to 6 over 2 s, 0.5 s
    // elapsed gives t = 0.25, which is x = 3 under a linear ease.
    return Add({.kind = Kind::MoveX,
                .target = &t.gameObject(),
                .duration = duration,
                .from = t.position().x,
                .to = to});
}
Tween TweenScheduler::MoveY(Transform& t, float to, float duration) {
    return Add({.kind = Kind::MoveY,
                .target = &t.gameObject(),
                .duration = duration,
                .from = t.position().y,
                .to = to});
}
Tween TweenScheduler::LocalMoveX(Transform& t, float to, float duration) {
    return Add({.kind = Kind::LocalMoveX,
                .target = &t.gameObject(),
                .duration = duration,
                .from = t.localPosition().x,
                .to = to});
}
Tween TweenScheduler::LocalMoveZ(Transform& t, float to, float duration) {
    return Add({.kind = Kind::LocalMoveZ,
                .target = &t.gameObject(),
                .duration = duration,
                .from = t.localPosition().z,
                .to = to});
}
Tween TweenScheduler::Move(Transform& t, Vector3 to, float duration) {
    return Add({.kind = Kind::Move,
                .target = &t.gameObject(),
                .duration = duration,
                .vFrom = t.position(),
                .vTo = to});
}
Tween TweenScheduler::ScaleY(Transform& t, float to, float duration) {
    return Add({.kind = Kind::ScaleY,
                .target = &t.gameObject(),
                .duration = duration,
                .from = t.localScale().y,
                .to = to});
}
Tween TweenScheduler::Scale(Transform& t, Vector3 to, float duration) {
    return Add({.kind = Kind::Scale,
                .target = &t.gameObject(),
                .duration = duration,
                .vFrom = t.localScale(),
                .vTo = to});
}
Tween TweenScheduler::LocalRotate(Transform& t, Vector3 euler, float duration) {
    return Add({.kind = Kind::LocalRotate,
                .target = &t.gameObject(),
                .duration = duration,
                .qFrom = t.localRotation(),
                .qTo = Quaternion::Euler(euler)});
}

Tween TweenScheduler::ShakeScale(Transform& t, float duration, Vector3 strength, int vibrato,
                                 float randomness, bool fadeOut) {
    State s{.kind = Kind::Shake,
            .target = &t.gameObject(),
            .duration = duration,
            .vFrom = t.localScale(),
            .vTo = t.localScale()};
    Random& rng = world_.random();
    // One point per shake, at least two so that one is displaced before the closing zero. 0.5 s at
    // vibrato 10 gives 5 points.
    const int count =
        std::max(2, static_cast<int>(std::lround(std::max(0.0f, duration) *
                                                 static_cast<float>(std::max(vibrato, 1)))));
    Vector3 dir = rng.InsideUnitSphere().Normalized();
    // A zero direction would make every offset zero, so a fixed one replaces it.
    if (dir.SqrMagnitude() == 0)
        dir = Vector3::Up();
    randomness = Mathf::Clamp(randomness, 0.0f, 180.0f);
    for (int i = 0; i < count - 1; ++i) {
        // With 5 points the four displaced ones are scaled by 1, 0.75, 0.5 and 0.25. The minimum
        // of two points keeps the divisor above zero.
        const float fade =
            fadeOut ? static_cast<float>(count - 1 - i) / static_cast<float>(count - 1) : 1.0f;
        s.shakeOffsets.push_back(Vector3::Scale(dir, strength) * fade);
        Vector3 axis = rng.InsideUnitSphere().Normalized();
        if (axis.SqrMagnitude() == 0)
            axis = Vector3::Forward();
        // Reverses the direction, then tilts it by up to randomness degrees; at 0 the shake swings
        // back and forth along one line.
        dir = Quaternion::AngleAxis(rng.Range(-randomness, randomness), axis) * (-dir);
    }
    s.shakeOffsets.push_back(Vector3::Zero());
    return Add(std::move(s));
}

Tween TweenScheduler::Jump(Transform& t, Vector3 to, float jumpPower, int numJumps,
                           float duration) {
    // At least one jump, because Apply multiplies progress by this count and zero would flatten
    // the arc.
    return Add({.kind = Kind::Jump,
                .target = &t.gameObject(),
                .duration = duration,
                .vFrom = t.position(),
                .vTo = to,
                .jumpPower = jumpPower,
                .jumps = std::max(1, numJumps)});
}

Tween TweenScheduler::Value(GameObject& owner, float from, float to, float duration,
                            std::function<void(float)> apply) {
    return Add({.kind = Kind::Value,
                .target = &owner,
                .duration = duration,
                .from = from,
                .to = to,
                .apply = std::move(apply)});
}

// Takes linear progress and eases it here. At t >= 1 the stored end values are used directly, so
// neither rounding nor the ease curve can leave the result slightly off.
void TweenScheduler::Apply(State& s, float t) {
    GameObject* go = s.target.get();
    if (!go)
        return;
    Transform& tr = go->transform();
    const float e = t >= 1 ? 1.0f : Evaluate(s.ease, t);
    const float v = t >= 1 ? s.to : Mathf::LerpUnclamped(s.from, s.to, e);
    switch (s.kind) {
        case Kind::MoveX: {
            // Rereads the current position, so X and Y tweens can run together on one object.
            Vector3 p = tr.position();
            tr.SetPosition({v, p.y, p.z});
            break;
        }
        case Kind::MoveY: {
            Vector3 p = tr.position();
            tr.SetPosition({p.x, v, p.z});
            break;
        }
        case Kind::LocalMoveX: {
            Vector3 p = tr.localPosition();
            tr.SetLocalPosition({v, p.y, p.z});
            break;
        }
        case Kind::LocalMoveZ: {
            Vector3 p = tr.localPosition();
            tr.SetLocalPosition({p.x, p.y, v});
            break;
        }
        case Kind::Move:
            tr.SetPosition(t >= 1 ? s.vTo : Vector3::LerpUnclamped(s.vFrom, s.vTo, e));
            break;
        case Kind::ScaleY: {
            Vector3 sc = tr.localScale();
            tr.SetLocalScale({sc.x, v, sc.z});
            break;
        }
        case Kind::Scale:
            tr.SetLocalScale(t >= 1 ? s.vTo : Vector3::LerpUnclamped(s.vFrom, s.vTo, e));
            break;
        case Kind::LocalRotate:
            tr.SetLocalRotation(t >= 1 ? s.qTo : Quaternion::SlerpUnclamped(s.qFrom, s.qTo, e));
            break;
        case Kind::Shake: {
            if (t >= 1) {
                tr.SetLocalScale(s.vFrom);
                break;
            }
            // Linear between shake points; the curve's ease does not apply to a shake.
            const float seg = t * static_cast<float>(s.shakeOffsets.size());
            // With 5 offsets, t = 0.5 gives seg = 2.5: halfway from offset 1 to offset 2. Segment
            // 0 starts from zero, and the min keeps the index valid if rounding lifts seg to the
            // size.
            const auto i = std::min(static_cast<std::size_t>(seg), s.shakeOffsets.size() - 1);
            const Vector3 a = i == 0 ? Vector3::Zero() : s.shakeOffsets[i - 1];
            const Vector3 b = s.shakeOffsets[i];
            tr.SetLocalScale(s.vFrom + Vector3::LerpUnclamped(a, b, seg - static_cast<float>(i)));
            break;
        }
        case Kind::Jump: {
            if (t >= 1) {
                tr.SetPosition(s.vTo);
                break;
            }
            Vector3 p = Vector3::LerpUnclamped(s.vFrom, s.vTo, e);
            // The hop uses raw t while the path beneath it is eased. With 2 jumps, t = 0.25 gives
            // hop = 0.5 and the full jumpPower; at t = 0.5 the height is back to zero.
            const float hop = std::fmod(t * static_cast<float>(s.jumps), 1.0f);
            p.y += s.jumpPower * 4.0f * hop * (1.0f - hop);
            tr.SetPosition(p);
            break;
        }
        case Kind::Value:
            if (s.apply)
                s.apply(v);
            break;
    }
}

void TweenScheduler::Finish(State& s, bool withCallback) {
    if (s.dead)
        return;
    Apply(s, 1.0f);
    // Set before the callback, so a callback that completes this tween or its whole target does
    // not finish it twice.
    s.dead = true;
    // ownedCallback separates a callback that never had an owner from one whose owner is gone;
    // both have an empty callbackOwner.
    if (withCallback && s.onComplete && (!s.ownedCallback || s.callbackOwner)) {
        auto cb = std::move(s.onComplete);  // may add tweens: `s` can move, so copy first
        cb();
    }
}

int TweenScheduler::CompleteAll(GameObject& target) {
    int n = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        State& s = *tweens_[i];
        // Value tweens are left running, since they do not drive the transform. KillAll stops them
        // too.
        if (!s.dead && s.target.get() == &target && s.kind != Kind::Value) {
            Finish(s, false);
            ++n;
        }
    }
    return n;
}

int TweenScheduler::KillAll(GameObject& target) {
    int n = 0;
    for (auto& s : tweens_) {
        if (!s->dead && s->target.get() == &target) {
            s->dead = true;
            ++n;
        }
    }
    return n;
}

void TweenScheduler::RunFramePhase(float deltaTime) {
    const std::uint64_t frame = world_.time().frameCount;
    // Fixed before the loop, so tweens added by callbacks wait for a later frame.
    const std::size_t count = tweens_.size();
    // Counts nested runs: erasing in an inner one would shift the indices the outer loop is using.
    ++depth_;
    for (std::size_t i = 0; i < count; ++i) {
        State& s = *tweens_[i];  // owned by unique_ptr: stays put when the vector grows
        if (s.dead)
            continue;
        if (!s.target) {  // its object is gone
            s.dead = true;
            continue;
        }
        // A tween created during frame 10 first advances in frame 11.
        if (s.createdFrame >= frame)
            continue;
        s.elapsed += deltaTime;
        // A tolerance of a microsecond: sixty steps of 1/60 s end a one-second tween.
        if (s.elapsed + 1e-6 >= s.duration) {
            Finish(s, true);
        } else {
            // With a non-negative deltaTime, a zero duration has already taken the Finish branch,
            // so this never divides by zero.
            Apply(s, static_cast<float>(s.elapsed / s.duration));
        }
    }
    --depth_;
    if (depth_ == 0)
        std::erase_if(tweens_, [](const auto& s) { return s->dead; });
}

// Dead states can remain in the list until the next cleanup, so its size would count too many.
std::size_t TweenScheduler::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->dead; }));
}

}  // namespace Vintrel::Host
