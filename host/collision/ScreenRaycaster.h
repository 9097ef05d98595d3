#pragma once
// Presses on colliders: the main camera's ray through the touch point, and the object of the
// closest collider it hits (triggers included). The front end registers one with the input
// service as its scene raycaster.

#include "host/input/PointerRaycaster.h"

namespace Vintrel::Host {

class ScreenRaycaster final : public PointerRaycaster {
public:
    // Screen size from the world's input service; nullptr without a camera or a hit.
    GameObject* RaycastPointer(World& world, Vector2 screenPoint) override;
};

}  // namespace Vintrel::Host
