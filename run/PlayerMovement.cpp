/*
 * Moves the runner through two separate transforms: Forward translates the parent, and Horizontal
 * shifts this object within the lane. Steering leaves the root where it is.
 */
#include "run/PlayerMovement.h"

#include "core/Mathf.h"
#include "host/World.h"

using namespace Vintrel;

void PlayerMovement::Forward() {
    Host::Transform* root = transform().parent();
    if (!root)
        return;  // the steering child must sit under the runner's root
    root->Translate(Vector3::Forward() * (forwardSpeed * world().time().deltaTime));
}

void PlayerMovement::Horizontal(float horizontalInput) {
    const Vector3 p = transform().position();
    float x = p.x + horizontalInput * horizontalSpeed * world().time().deltaTime;
    // With the defaults, 10 pixels in a 0.02 second frame add 1 unit: from x = 3.5 that makes 4.5,
    // which is held at 4.
    x = Mathf::Clamp(x, -horizontalConstraint, horizontalConstraint);
    transform().SetPosition({x, p.y, p.z});
}

void PlayerMovement::PushToCenter() {
    world().tweens().LocalMoveX(transform(), 0, 1.0f);
}

void PlayerMovement::Describe(Host::Description<PlayerMovement>& d) {
    d.Heading("Speed Settings");
    d.Field("forwardSpeed", &PlayerMovement::forwardSpeed);
    d.Field("horizontalSpeed", &PlayerMovement::horizontalSpeed);
    d.Heading("Movement Settings");
    d.Field("horizontalConstraint", &PlayerMovement::horizontalConstraint);
    d.Method("PushToCenter", &PlayerMovement::PushToCenter);
}
