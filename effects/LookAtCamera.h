#pragma once
// Turns its object after every frame's updates so that its forward axis points along the main
// camera's line of sight to it (away from the camera): world-space labels stay readable.

#include "host/Description.h"
#include "host/TemplateRef.h"

namespace Vintrel::Utilities {

class LookAtCamera : public Host::ComponentOf<LookAtCamera> {
public:
    // Runtime: the main camera's transform when the component woke; a camera that becomes
    // main later is not followed.
    Host::TransformRef cameraTransform;

protected:
    void Awake() override;
    void LateUpdate() override;
};

}  // namespace Vintrel::Utilities
