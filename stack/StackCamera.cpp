#include "stack/StackCamera.h"

#include <algorithm>
#include <cmath>

#include "host/World.h"

namespace Vintrel::Gameplay::Pilewind {

void StackCamera::Start() {
    home_ = transform().localPosition();
}

void StackCamera::LateUpdate() {
    if (!collectiblesManager)
        return;
    const float dt = world().time().deltaTime;
    const int cones = collectiblesManager->CountCollectibles();
    const float wanted = std::clamp(pullBackPerCone * static_cast<float>(std::max(cones - 1, 0)),
                                    0.0f, std::max(maxPullBack, 0.0f));
    // Frame-rate independent easing: the same share of the gap closes per second.
    const float k = smoothing > 0 ? 1.0f - std::exp(-smoothing * dt) : 1.0f;
    pullBack_ += (wanted - pullBack_) * k;
    // Back along the view, in the parent's frame; the sideways position is the follower's.
    const Host::Transform* parent = transform().parent();
    Vector3 back = -transform().forward();
    if (parent)
        back = parent->InverseTransformDirection(back);
    Vector3 p = home_ + back * pullBack_;
    p.x = transform().localPosition().x;
    transform().SetLocalPosition(p);
}

void StackCamera::Describe(Host::Description<StackCamera>& d) {
    d.Field("collectiblesManager", &StackCamera::collectiblesManager).Required();
    d.Field("pullBackPerCone", &StackCamera::pullBackPerCone);
    d.Field("maxPullBack", &StackCamera::maxPullBack);
    d.Field("smoothing", &StackCamera::smoothing);
}

}  // namespace Vintrel::Gameplay::Pilewind
