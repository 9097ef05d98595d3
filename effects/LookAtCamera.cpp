#include "effects/LookAtCamera.h"

#include "core/Quaternion.h"
#include "host/World.h"
#include "host/media/Camera.h"

namespace Vintrel::Utilities {

void LookAtCamera::Awake() {
    if (Host::Camera* main = Host::Camera::Main(world()))
        cameraTransform = main->transform();
}

void LookAtCamera::LateUpdate() {
    // Without a camera (none at wake, or it is gone with its scene) there is nothing to face.
    if (!cameraTransform)
        return;
    const Vector3 direction = transform().position() - cameraTransform->position();
    // At the camera's own position there is no line of sight: keep the last rotation.
    if (direction.SqrMagnitude() < 1e-12f)
        return;
    transform().SetRotation(Quaternion::LookRotation(direction, Vector3::Up()));
}

}  // namespace Vintrel::Utilities
