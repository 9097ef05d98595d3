#pragma once
// Tweens: one property of an object's transform interpolated over a duration with an easing,
// with an optional completion callback. Advanced once per frame in the tweens phase, starting
// with the frame after the one that created them; scaled time.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Quaternion.h"
#include "core/Vector3.h"
#include "host/Easing.h"
#include "host/Ref.h"

namespace Vintrel::Host {

class Component;
class GameObject;
class Transform;
class World;
class TweenScheduler;

using TweenId = std::uint64_t;

// Names a running tween; stays safe to use after the tween has ended (then it does nothing).
class Tween {
public:
    Tween() = default;
    Tween(TweenScheduler* scheduler, TweenId id) : scheduler_(scheduler), id_(id) {}

    Tween& SetEase(Ease ease);
    Tween& OnComplete(std::function<void()> callback);
    // The same, bound to `owner`: the callback is dropped once the owner no longer exists, so
    // a component's callback dies with it.
    Tween& OnComplete(Component& owner, std::function<void()> callback);
    // Stops where it is, without the callback.
    void Kill();
    // Jumps to the end value; the callback runs when withCallback is true.
    void Complete(bool withCallback = false);
    bool IsActive() const;
    TweenId id() const { return id_; }

private:
    TweenScheduler* scheduler_ = nullptr;
    TweenId id_ = 0;
};

class TweenScheduler {
public:
    explicit TweenScheduler(World& world) : world_(world) {}
    TweenScheduler(const TweenScheduler&) = delete;
    TweenScheduler& operator=(const TweenScheduler&) = delete;

    // World X or Y of the object; the other coordinates are left as they are each frame.
    Tween MoveX(Transform& target, float to, float duration);
    Tween MoveY(Transform& target, float to, float duration);
    // Local X or Z.
    Tween LocalMoveX(Transform& target, float to, float duration);
    Tween LocalMoveZ(Transform& target, float to, float duration);
    // World position, all three coordinates.
    Tween Move(Transform& target, Vector3 to, float duration);
    Tween ScaleY(Transform& target, float to, float duration);
    Tween Scale(Transform& target, Vector3 to, float duration);
    // Local rotation to the given Euler angles, the shortest way round.
    Tween LocalRotate(Transform& target, Vector3 eulerDegrees, float duration);
    // Shakes the local scale around its current value and returns to it. vibrato: shakes per
    // second; randomness: 0-180 degrees of direction change between shakes.
    Tween ShakeScale(Transform& target, float duration, Vector3 strength, int vibrato = 10,
                     float randomness = 90, bool fadeOut = true);
    // Hops the world position to `to` in numJumps arcs of height jumpPower; lands exactly.
    Tween Jump(Transform& target, Vector3 to, float jumpPower, int numJumps, float duration);
    // A plain value from `from` to `to`, handed to `apply` each frame, tied to `owner`'s life.
    Tween Value(GameObject& owner, float from, float to, float duration,
                std::function<void(float)> apply);

    // Every tween of the object's transform jumps to its end value; callbacks are not called.
    // Returns how many there were.
    int CompleteAll(GameObject& target);
    int KillAll(GameObject& target);

    void RunFramePhase(float deltaTime);
    std::size_t ActiveCount() const;

private:
    friend class Tween;
    enum class Kind : std::uint8_t {
        MoveX,
        MoveY,
        LocalMoveX,
        LocalMoveZ,
        Move,
        ScaleY,
        Scale,
        LocalRotate,
        Shake,
        Jump,
        Value
    };
    struct State {
        TweenId id;
        Kind kind;
        Ref<GameObject> target;
        float duration;
        double elapsed = 0;
        Ease ease = kDefaultEase;
        std::uint64_t createdFrame = 0;
        bool dead = false;
        float from = 0, to = 0;
        Vector3 vFrom{}, vTo{};
        Quaternion qFrom{}, qTo{};
        float jumpPower = 0;
        int jumps = 1;
        std::vector<Vector3> shakeOffsets;  // one per shake segment end, the last is zero
        std::function<void(float)> apply;
        std::function<void()> onComplete;
        bool ownedCallback = false;
        Ref<Component> callbackOwner;  // when ownedCallback: the callback runs only while it exists
    };

    Tween Add(State state);
    State* Find(TweenId id);
    const State* Find(TweenId id) const;
    void Apply(State& s, float t);
    void Finish(State& s, bool withCallback);

    World& world_;
    std::vector<std::unique_ptr<State>> tweens_;
    TweenId lastId_ = 0;
    int depth_ = 0;
};

}  // namespace Vintrel::Host
