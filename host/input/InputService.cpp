/*
 * Turns polled fingers into touches and follows one press at a time from its start to its release.
 * Each input phase updates the tracker, passes on a change of visibility, finishes the running
 * press and only then looks for a new one. The pressed object is held by reference between frames,
 * since it may be destroyed before the finger lifts.
 */
#include "host/input/InputService.h"

#include <stdexcept>
#include <string>

#include "host/GameObject.h"
#include "host/World.h"
#include "host/input/ApplicationFocus.h"

namespace Vintrel::Host {

void InputService::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("screen size " + std::to_string(width) + "x" +
                                    std::to_string(height) + " is not positive");
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

const Touch& InputService::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        throw std::out_of_range("touch index " + std::to_string(index) + " is outside the " +
                                std::to_string(touchCount()) + " touches of this frame");
    }
    return tracker_.touches()[static_cast<std::size_t>(index)];
}

const Touch* InputService::FindTouch(int fingerId) const {
    for (const Touch& t : tracker_.touches()) {
        if (t.fingerId == fingerId)
            return &t;
    }
    return nullptr;
}

GameObject* InputService::ObjectUnderPointer(World& world, Vector2 screenPoint) const {
    if (interfaceRaycaster_) {
        if (GameObject* hit = interfaceRaycaster_->RaycastPointer(world, screenPoint))
            return hit;
    }
    // Reached only when the interface has no raycaster or reports no hit, so an interface element
    // shields the scene behind it.
    return sceneRaycaster_ ? sceneRaycaster_->RaycastPointer(world, screenPoint) : nullptr;
}

void InputService::InputPhase(World& world) {
    polled_.clear();
    if (source_)
        source_->PollInto(polled_);
    tracker_.Update(polled_);
    // The focus service must exist already: no service is added while the world walks them.
    if (const std::optional<bool> hidden = source_ ? source_->TakeHiddenChange() : std::nullopt) {
        if (auto* focus = world.FindService<ApplicationFocus>())
            focus->SetHidden(*hidden);
    }

    // Release before press: the finger that pressed may end in the frame a new one begins.
    if (pressActive_) {
        const Touch* t = FindTouch(pressedFinger_);
        // A finger missing from this frame's touches also ends the press, but with no touch to
        // report no release is delivered.
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
            pressActive_ = false;
            // The press is closed before delivery, so a handler of the release sees no pressed
            // object, and its calls to ClaimPointer or CancelPress do nothing.
            Ref<GameObject> target = std::move(pressed_);
            pressed_.Reset();
            if (target && t)
                Deliver(*target, *t, false);
            // Cleared after delivery, because Deliver reads canceled_ for the event; the next
            // press starts with both flags off.
            claimed_ = false;
            canceled_ = false;
        }
    }
    // Only the first touch can start a press: a second finger landing while the first is still
    // down is ignored here.
    if (!pressActive_ && touchCount() > 0 && GetTouch(0).phase == TouchPhase::Began) {
        const Touch touch = GetTouch(0);
        if (GameObject* hit = ObjectUnderPointer(world, touch.position)) {
            // The press is recorded before delivery so that a handler of the press can already
            // claim or cancel it.
            pressed_ = hit;
            pressedFinger_ = touch.fingerId;
            pressActive_ = true;
            Deliver(*hit, touch, true);
        }
    }
}

void InputService::ClaimPointer() {
    if (pressActive_)
        claimed_ = true;
}

void InputService::CancelPress() {
    if (pressActive_)
        canceled_ = true;
}

void InputService::Deliver(GameObject& target, const Touch& touch, bool down) {
    const PointerEvent e{touch.position.x, touch.position.y, touch.fingerId, !down && canceled_};
    // References, because a hook may destroy or add components of the object.
    std::vector<Ref<Component>> receivers;
    for (Component* c : target.GetComponents<Component>())
        receivers.emplace_back(c);
    for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        // Checked at each turn, since an earlier receiver may have destroyed or disabled this one.
        if (!c || !c->isActiveAndEnabled())
            continue;
        if (down)
            Hooks::PointerDown(*c, e);
        else
            Hooks::PointerUp(*c, e);
    }
}

}  // namespace Vintrel::Host
