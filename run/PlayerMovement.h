#pragma once
// The runner's two motions: forward along the root's own forward axis, and sideways in world X
// within the lane around X = 0. Sits on the steering child of the runner's root.

#include "host/Description.h"

class PlayerMovement : public Vintrel::Host::ComponentOf<PlayerMovement> {
public:
    float forwardSpeed = 0;          // world units per second
    float horizontalSpeed = 5;       // from touch pixels per frame to sideways motion
    float horizontalConstraint = 4;  // half-width of the lane

    // One frame of forward motion of the root (this object's parent).
    void Forward();
    // One frame of steering; horizontalInput is this frame's touch movement in pixels.
    void Horizontal(float horizontalInput);
    // Eases the steering child back to the lane's centre over a second.
    void PushToCenter();
    float GetHorizontalConstraint() const { return horizontalConstraint; }

    static void Describe(Vintrel::Host::Description<PlayerMovement>& d);
};
