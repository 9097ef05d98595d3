#pragma once
// Plays an object's animation controller: keeps the current state and its time, takes
// triggers, and at the end of a state calls the state's end events (operations named in the
// controller) on the object's components through the world's MethodDispatcher.
//
// Each frame, in Update: a set trigger with a transition from the current state (or from any
// state) is consumed and its state entered; then the state's time advances by the scaled
// frame time × speed; once it reaches the state's duration the end events are called once and
// the state's next state is entered (or it loops, or it holds). A disabled Animator stands still.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Notification.h"
#include "core/Vector3.h"
#include "host/Component.h"
#include "host/media/AnimatorController.h"

namespace Vintrel::Host {

template <class Owner>
class Description;

class Fadeable;

class Animator final : public ComponentOf<Animator> {
public:
    static void Describe(Description<Animator>& d);

    Ref<AnimatorController> controller;
    float speed = 1;
    // The animated body's centre in world space: set by the scene or updated by the front end.
    Vector3 bodyCenter;

    // Triggers stay set until a transition consumes them.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(std::string_view name) const;
    // Enters the named state from its start; an unknown name logs an error and changes nothing.
    void Play(const std::string& stateName);

    const std::string& currentStateName() const { return state_; }
    float stateTime() const { return time_; }

    // Raised with the name of each end event, before the components are called.
    Notification<const std::string&> onAnimationEvent;

protected:
    void Awake() override;
    void Update() override;

private:
    void Enter(const std::string& name);
    void EndState(const AnimatorState& state);
    void ApplyMotion(const AnimatorState& state);

    std::string state_;
    float time_ = 0;
    bool ended_ = false;
    bool motionStarted_ = false;  // the state's start pose and alpha are taken on its first frame
    Vector3 startPosition_{};
    float startAlpha_ = 1;
    std::vector<std::string> triggers_;
    // The object's Fadeable as of the world's structure version `version` (a popup fades every
    // frame; asking the object each time casts each of its components). A copy looks afresh.
    struct FadeLookup {
        Fadeable* fade = nullptr;
        std::uint64_t version = ~std::uint64_t{0};
        FadeLookup() = default;
        FadeLookup(const FadeLookup&) {}
        FadeLookup& operator=(const FadeLookup&) = delete;
    };
    FadeLookup fadeLookup_;
    Fadeable* FadeTarget();
};

}  // namespace Vintrel::Host
