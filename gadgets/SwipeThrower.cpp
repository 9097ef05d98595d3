#include "gadgets/SwipeThrower.h"

#include <algorithm>
#include <cmath>

#include "host/World.h"

namespace Vintrel::Gameplay {

// The press and the release are the first touch's; the pointer event carries its screen
// position, also on a release, when the finger has already left the screen.
void SwipeThrower::OnPointerDown(const Host::PointerEvent& event) {
    touchTimeStart = static_cast<float>(world().time().time);
    startPos = {event.x, event.y, 0};
}

void SwipeThrower::OnPointerUp(const Host::PointerEvent& event) {
    touchTimeFinish = static_cast<float>(world().time().time);
    timeInterval = std::max(touchTimeFinish - touchTimeStart, kShortestSwipe);
    endPos = {event.x, event.y, 0};
    direction = startPos - endPos;
    const Vector3 force = SwipeForce();
    rigidBody->SetKinematic(false);
    // Force settings a scene got wrong (an endless or undefined number) must not reach the
    // simulation; the body is freed but not pushed.
    if (std::isfinite(force.x) && std::isfinite(force.y) && std::isfinite(force.z))
        rigidBody->AddForce(force);
}

Vector3 SwipeThrower::SwipeForce() const {
    return {-direction.x * throwForceXY, -direction.y * throwForceXY,
            timeInterval > 0 ? throwForceZ / timeInterval : 0};
}

void SwipeThrower::Describe(Host::Description<SwipeThrower>& d) {
    d.Field("rigidBody", &SwipeThrower::rigidBody).Required();
    d.Field("throwForceXY", &SwipeThrower::throwForceXY);
    d.Field("throwForceZ", &SwipeThrower::throwForceZ);
}

}  // namespace Vintrel::Gameplay
