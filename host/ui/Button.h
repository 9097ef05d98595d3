#pragma once
// A pressable element: a press and a release over the same button, while it is interactable,
// raise onClick. Listeners are wired in the scene (designer event) or subscribed in code.
// Presses on a graphic inside the button (its label, an icon) count as presses on the button;
// a press that a scroll view turned into a drag of its list does not click.

#include "core/Notification.h"
#include "host/Component.h"
#include "host/ui/Graphic.h"

namespace Vintrel::Host {

template <class Owner>
class Description;

class Button final : public ComponentOf<Button> {
public:
    static void Describe(Description<Button>& d);

    DesignerEvent onClick;
    bool interactable = true;    // false: the button is drawn but does not click
    Ref<Graphic> targetGraphic;  // what the front end tints for the button's state

    // Raises onClick when the button is interactable, enabled and active.
    void Click();
    bool isPressed() const { return pressed_; }

protected:
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace Vintrel::Host
