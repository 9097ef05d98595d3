#pragma once
// A camera on an object: looks along its transform's forward (+Z) with its up (+Y). The front
// end draws through the main camera; the game converts between screen and world with it.

#include "core/Color.h"
#include "core/Vector3.h"
#include "host/Component.h"

namespace Vintrel::Host {

template <class Owner>
class Description;
class World;

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public ComponentOf<Camera> {
public:
    static void Describe(Description<Camera>& d);

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    int depth = 0;               // of the active cameras, the one with the greatest depth draws

    // The ray from the near plane through a screen point (pixels, origin bottom left).
    Ray ScreenPointToRay(float x, float y, float screenWidth, float screenHeight) const;
    // Screen pixels of a world point; z is its distance in front of the camera (negative
    // behind it).
    Vector3 WorldToScreenPoint(Vector3 world, float screenWidth, float screenHeight) const;

    // The active, enabled camera with the greatest depth (the first found on a tie), or nullptr.
    static Camera* Main(World& world);
};

}  // namespace Vintrel::Host
