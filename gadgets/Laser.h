#pragma once
// A beam drawn from its object forward to the first collider it meets, or to its full length
// when nothing is in the way. It can be switched on and off and given another length from a
// scene's controls.

#include "core/Vector3.h"
#include "host/Description.h"
#include "host/media/LineRenderer.h"

namespace Vintrel::Gameplay {

class Laser : public Host::ComponentOf<Laser> {
public:
    Host::Ref<Host::LineRenderer> lineRenderer;
    bool isSelfUpdating = false;
    bool isActive = true;
    float defaultLaserLength = 25;

    void SetLength(float length);
    void ToggleLaser(bool toggle);

    static void Describe(Host::Description<Laser>& d);

protected:
    void Update() override;

private:
    void SetPoint(Vector3 point);
};

}  // namespace Vintrel::Gameplay
