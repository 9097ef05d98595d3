#include "effects/PopScale.h"

#include "host/World.h"

void PopScale::Awake() {
    StartRoutine(Pop());
}

Vintrel::Host::Routine PopScale::Pop() {
    float t = 0;
    const Vintrel::Vector3 startScale = transform().localScale();
    const Vintrel::Vector3 endScale = Vintrel::Vector3::One();
    while (t < 1) {
        t += world().time().deltaTime;
        // The last step lands on full size exactly, not on a rounding of the blend.
        transform().SetLocalScale(t >= 1 ? endScale
                                         : Vintrel::Vector3::Lerp(startScale, endScale, t));
        co_await Vintrel::Host::NextFrame{};
    }
}
