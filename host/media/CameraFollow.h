#pragma once
// Keeps a camera's sideways position on part of a target's sideways movement, eased, so that a
// runner that steers to the lane's edge stays in view without the view swinging with every
// drag. Only world X changes; height and distance come from the camera's own parent.

#include "host/Component.h"
#include "host/TemplateRef.h"

namespace Vintrel::Host {

template <class Owner>
class Description;

class CameraFollow final : public ComponentOf<CameraFollow> {
public:
    static void Describe(Description<CameraFollow>& d);

    TransformRef target;
    float sideFollow = 0.6f;  // share of the target's world X that the camera takes
    float smoothing = 6;      // per second; higher follows faster

protected:
    void LateUpdate() override;
};

}  // namespace Vintrel::Host
