#pragma once
// Finds what a press at a screen point lands on. The interface layer answers for its elements;
// the physics integration answers for colliders hit by the camera's ray.

#include "host/input/Vector2.h"

namespace Vintrel::Host {

class World;
class GameObject;

class PointerRaycaster {
public:
    virtual ~PointerRaycaster() = default;
    // The object whose components receive a press at `screenPoint` (pixels, origin bottom
    // left), or nullptr when nothing there takes it.
    virtual GameObject* RaycastPointer(World& world, Vector2 screenPoint) = 0;
};

}  // namespace Vintrel::Host
