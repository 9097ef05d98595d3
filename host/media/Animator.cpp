/*
 * Runs the states of an AnimatorController on one object. Update takes at most one transition,
 * advances the time, applies the rise and fade, and hands a finished state to EndState, which
 * raises its events and picks what follows. Each change of state goes through Enter, which clears
 * the time and the flags that belong to one run of a state.
 */
#include "host/media/Animator.h"

#include <algorithm>

#include "host/Description.h"
#include "host/World.h"
#include "host/media/Fadeable.h"
#include "host/media/MethodDispatcher.h"

namespace Vintrel::Host {

void Animator::Describe(Description<Animator>& d) {
    d.Field("controller", &Animator::controller);
    d.Field("speed", &Animator::speed);
    d.Field("bodyCenter", &Animator::bodyCenter);
    d.Method("SetTrigger", &Animator::SetTrigger);
    d.Method("Play", &Animator::Play);
}

// A state already entered by Play is kept. Update repeats this step for a controller that is set
// later.
void Animator::Awake() {
    if (state_.empty() && controller)
        Enter(controller->defaultState);
}

// A name is held once, so setting it twice before an Update leads to one transition.
void Animator::SetTrigger(const std::string& name) {
    if (!IsTriggerSet(name))
        triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
    std::erase(triggers_, name);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::Play(const std::string& stateName) {
    if (!controller || !controller->FindState(stateName)) {
        world().LogError("Animator on " + gameObject().path() + ": no state \"" + stateName +
                         "\" to play");
        return;
    }
    Enter(stateName);
}

void Animator::Enter(const std::string& name) {
    state_ = name;
    time_ = 0;
    ended_ = false;
    motionStarted_ = false;
}

Fadeable* Animator::FadeTarget() {
    const std::uint64_t version = world().structureVersion();
    // A null result is kept too, until the version changes.
    if (fadeLookup_.version != version) {
        fadeLookup_.version = version;
        fadeLookup_.fade = gameObject().GetComponent<Fadeable>();
    }
    return fadeLookup_.fade;
}

void Animator::ApplyMotion(const AnimatorState& state) {
    if (state.rise == 0 && state.fadeTo < 0)
        return;
    Fadeable* fade = FadeTarget();
    if (!motionStarted_) {
        // Taken on the state's first frame, so a popup placed after it woke rises from there.
        motionStarted_ = true;
        startPosition_ = transform().position();
        startAlpha_ = fade ? fade->alpha() : 1.0f;
    }
    // With duration 0.8 and rise 2, time 0.2 gives p = 0.25 and a height of 0.5 above the start. A
    // zero duration goes straight to the end pose.
    const float p = state.duration > 0 ? std::clamp(time_ / state.duration, 0.0f, 1.0f) : 1.0f;
    if (state.rise != 0)
        transform().SetPosition(startPosition_ + Vector3{0, state.rise * p, 0});
    if (fade && state.fadeTo >= 0)
        fade->SetAlpha(startAlpha_ + (state.fadeTo - startAlpha_) * p);
}

void Animator::Update() {
    if (!controller)
        return;
    if (state_.empty())
        Enter(controller->defaultState);
    // The first match in list order wins; other triggers wait for later frames.
    for (const AnimatorTransition& t : controller->transitions) {
        if ((t.from == "*" || t.from == state_) && IsTriggerSet(t.trigger)) {
            ResetTrigger(t.trigger);
            Enter(t.to);
            break;
        }
    }
    const AnimatorState* state = controller->FindState(state_);
    if (!state)
        return;
    time_ += world().time().deltaTime * speed;
    // Comes before EndState, so the events see the final pose.
    ApplyMotion(*state);
    if (!ended_ && time_ >= state->duration)
        EndState(*state);
}

void Animator::EndState(const AnimatorState& state) {
    ended_ = true;
    // Copies: an event may change the controller reference or play another state.
    const AnimatorState ending = state;
    for (const std::string& event : ending.endEvents) {
        onAnimationEvent.Raise(event);
        const auto* dispatcher = world().FindService<MethodDispatcher>();
        const int called = dispatcher ? dispatcher->Invoke(gameObject(), event) : 0;
        if (called == 0 && onAnimationEvent.SubscriberCount() == 0) {
            world().LogError("Animator on " + gameObject().path() + ": animation event \"" + event +
                             "\" at the end of \"" + ending.name + "\" has no receiver");
        }
    }
    // The time test catches an event that restarted this same state: Enter put time_ back to 0.
    if (state_ != ending.name || time_ < ending.duration)
        return;  // an event played another state
    if (!ending.next.empty()) {
        Enter(ending.next);
    } else if (ending.loop && ending.duration > 0) {
        // Carries the excess over: 1.1 s in a 1 s state goes on at 0.1. motionStarted_ stays set,
        // so each pass rises and fades from the same start.
        time_ -= ending.duration;
        ended_ = false;
    }
}

}  // namespace Vintrel::Host
