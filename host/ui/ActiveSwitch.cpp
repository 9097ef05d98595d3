/*
 * Offers the target field and the switching methods to the designer, so that scene events can call
 * them; Toggle flips the target's own active flag.
 */
#include "host/ui/ActiveSwitch.h"

#include "host/Description.h"

namespace Vintrel::Host {

void ActiveSwitch::Describe(Description<ActiveSwitch>& d) {
    d.Field("target", &ActiveSwitch::target);
    d.Method("SetActive", &ActiveSwitch::SetActive);
    d.Method("Show", &ActiveSwitch::Show);
    d.Method("Hide", &ActiveSwitch::Hide);
    d.Method("Toggle", &ActiveSwitch::Toggle);
}

void ActiveSwitch::SetActive(bool active) {
    target->SetActive(active);
}

void ActiveSwitch::Toggle() {
    target->SetActive(!target->activeSelf());
}

}  // namespace Vintrel::Host
