#pragma once
// Switches another object on or off from a designer event: a menu button that opens a screen,
// a close button that hides it again.

#include "host/Component.h"
#include "host/GameObject.h"

namespace Vintrel::Host {

template <class Owner>
class Description;

class ActiveSwitch final : public ComponentOf<ActiveSwitch> {
public:
    static void Describe(Description<ActiveSwitch>& d);

    Ref<GameObject> target;

    void SetActive(bool active);
    void Show() { SetActive(true); }
    void Hide() { SetActive(false); }
    void Toggle();
};

}  // namespace Vintrel::Host
