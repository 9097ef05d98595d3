/*
 * Eases the object's world X towards a share of the target's X on each LateUpdate, and does
 * nothing while the target is unset or gone.
 */
#include "host/media/CameraFollow.h"

#include <cmath>

#include "host/Description.h"
#include "host/World.h"

namespace Vintrel::Host {

void CameraFollow::Describe(Description<CameraFollow>& d) {
    d.Field("target", &CameraFollow::target);
    d.Field("sideFollow", &CameraFollow::sideFollow);
    d.Field("smoothing", &CameraFollow::smoothing);
}

void CameraFollow::LateUpdate() {
    Transform* t = target.get();
    if (!t)
        return;
    const float dt = world().time().deltaTime;
    // Frame-rate independent easing: the same share of the gap closes per second.
    const float k = smoothing > 0 ? 1.0f - std::exp(-smoothing * dt) : 1.0f;
    Vector3 p = transform().position();
    // With the target at x = 5 and sideFollow 0.6 the goal is 3; smoothing 6 over 1/60 s closes
    // about 9.5% of the gap.
    p.x += (t->position().x * sideFollow - p.x) * k;
    transform().SetPosition(p);
}

}  // namespace Vintrel::Host
