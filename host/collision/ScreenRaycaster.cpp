/*
 * Finds the object under a screen point by casting the main camera's ray into the physics scene,
 * with the default layers and trigger setting.
 */
#include "host/collision/ScreenRaycaster.h"

#include "host/collision/PhysicsService.h"
#include "host/input/InputService.h"
#include "host/media/Camera.h"

namespace Vintrel::Host {

GameObject* ScreenRaycaster::RaycastPointer(World& world, Vector2 screenPoint) {
    Camera* camera = Camera::Main(world);
    auto* physics = world.FindService<PhysicsService>();
    if (!camera || !physics)
        return nullptr;
    const auto* input = world.FindService<InputService>();
    const float w =
        static_cast<float>(input ? input->screenWidth() : InputService::kDefaultScreenWidth);
    const float h =
        static_cast<float>(input ? input->screenHeight() : InputService::kDefaultScreenHeight);
    const Ray ray = camera->ScreenPointToRay(screenPoint.x, screenPoint.y, w, h);
    // The reach is the depth between the clip planes: near 1 and far 100 give a cast of 99 units.
    const auto hit =
        physics->Raycast(ray.origin, ray.direction, camera->farClipPlane - camera->nearClipPlane);
    return hit && hit->collider ? &hit->collider->gameObject() : nullptr;
}

}  // namespace Vintrel::Host
