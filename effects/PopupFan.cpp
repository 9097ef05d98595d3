#include "effects/PopupFan.h"

#include "host/World.h"

namespace Vintrel::Effects {

void PopupFan::Start() {
    // Placed by its spawner after it woke, so the spot is read here, before anything moves it.
    anchor_ = transform().position();
    frame_ = world().time().frameCount;
    int index = 0;
    for (const PopupFan* other : world().FindObjectsOfType<PopupFan>()) {
        if (other != this && other->placed_ && other->frame_ == frame_ &&
            Vector3::Distance(other->anchor_, anchor_) < radius)
            ++index;
    }
    placed_ = true;
    if (index == 0)
        return;
    const int step = (index + 1) / 2;
    const float side = index % 2 == 1 ? 1.0f : -1.0f;
    transform().SetPosition(anchor_ + Vector3{side * static_cast<float>(step) * spacing,
                                              static_cast<float>(step) * lift, 0});
}

void PopupFan::Describe(Host::Description<PopupFan>& d) {
    d.Field("spacing", &PopupFan::spacing);
    d.Field("lift", &PopupFan::lift);
    d.Field("radius", &PopupFan::radius);
}

}  // namespace Vintrel::Effects
