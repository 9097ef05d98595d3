#pragma once
// A throwable body: a finger pressed on its collider and released throws it, sideways and up
// with the swipe's pixels and forward harder the quicker the swipe.

#include "core/Vector3.h"
#include "host/Description.h"
#include "host/collision/Rigidbody.h"

namespace Vintrel::Gameplay {

class SwipeThrower : public Host::ComponentOf<SwipeThrower> {
public:
    // The shortest swipe a throw divides by: one frame at the game's 60 frames per second, so
    // that a press and release in the same frame still throws with a finite force.
    static constexpr float kShortestSwipe = 1.0f / 60;

    Host::Ref<Host::Rigidbody> rigidBody;
    float throwForceXY = 1;
    float throwForceZ = 50;
    Vector3 startPos{};
    Vector3 endPos{};
    Vector3 direction{};
    float touchTimeStart = 0;
    float touchTimeFinish = 0;
    float timeInterval = 0;

    // The force of the last swipe (or of none yet): sideways and up with the swipe's pixels,
    // forward by throwForceZ over its duration.
    Vector3 SwipeForce() const;

    static void Describe(Host::Description<SwipeThrower>& d);

protected:
    void OnPointerDown(const Host::PointerEvent& event) override;
    void OnPointerUp(const Host::PointerEvent& event) override;
};

}  // namespace Vintrel::Gameplay
