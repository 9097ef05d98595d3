#include "stack/StackedLook.h"

#include "stack/Collectible.h"

namespace Vintrel::Gameplay::Pilewind {

void StackedLook::Start() {
    LateUpdate();
}

void StackedLook::LateUpdate() {
    // A cone can collide with free cones exactly while it is in the stack (the stack switches it
    // on joining and off on leaving), and asking that costs nothing per frame.
    const bool stacked = collectible && collectible->CanCollide();
    if (shown != stacked)
        Show(stacked);
}

void StackedLook::Show(bool stacked) {
    shown = stacked;
    for (const auto& o : stackedObjects) {
        if (o)
            o->SetActive(stacked);
    }
    for (const auto& o : freeObjects) {
        if (o)
            o->SetActive(!stacked);
    }
}

void StackedLook::Describe(Host::Description<StackedLook>& d) {
    d.Field("collectible", &StackedLook::collectible).Required();
    d.Field("stackedObjects", &StackedLook::stackedObjects);
    d.Field("freeObjects", &StackedLook::freeObjects);
}

}  // namespace Vintrel::Gameplay::Pilewind
