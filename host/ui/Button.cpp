/*
 * Arms on a press, disarms on the release, and clicks when the pointer is still over the button at
 * that moment. The click sound starts before the listeners run.
 */
#include "host/ui/Button.h"

#include "host/Description.h"
#include "host/World.h"
#include "host/input/InputService.h"
#include "host/media/AudioService.h"

namespace Vintrel::Host {

void Button::Describe(Description<Button>& d) {
    d.Field("interactable", &Button::interactable);
    d.Field("targetGraphic", &Button::targetGraphic);
    d.Field("onClick", &Button::onClick);
    d.Method("Click", &Button::Click);
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled())
        return;
    if (auto* audio = world().FindService<AudioService>(); audio && audio->clickClip)
        audio->PlayAt(*audio->clickClip, 1, transform().position(), world().time().time);
    onClick.Raise();
}

void Button::OnPointerDown(const PointerEvent&) {
    pressed_ = interactable;
}

void Button::OnPointerUp(const PointerEvent& e) {
    if (!pressed_)
        return;
    // Cleared before Click, so listeners already see the button as released.
    pressed_ = false;
    if (e.canceled)
        return;
    auto* input = world().FindService<InputService>();
    if (!input)
        return;
    const Touch* touch = input->FindTouch(e.pointerId);
    if (touch && touch->phase == TouchPhase::Canceled)
        return;
    // The raycast yields the object of the nearest enabled button above the graphic hit, so a
    // release over a label matches too.
    if (input->ObjectUnderPointer(world(), {e.x, e.y}) == &gameObject())
        Click();
}

}  // namespace Vintrel::Host
