/*
 * Recasts the beam on each Update and moves the line's end to the hit point or to full length.
 * Update does nothing unless the laser is both active and self-updating, and the latter is off by
 * default. A new length therefore shows at the next such Update.
 */
#include "gadgets/Laser.h"

#include "host/World.h"
#include "host/collision/PhysicsService.h"

namespace Vintrel::Gameplay {

void Laser::SetLength(float length) {
    defaultLaserLength = length;
}

void Laser::ToggleLaser(bool toggle) {
    isActive = toggle;
    lineRenderer->SetEnabled(toggle);
}

void Laser::Update() {
    if (!isActive || !isSelfUpdating)
        return;
    const Vector3 origin = transform().position();
    const Vector3 forward = transform().forward();
    const auto hit = Host::PhysicsOf(world()).Raycast(origin, forward, defaultLaserLength);
    SetPoint(hit ? hit->point : origin + forward * defaultLaserLength);
}

void Laser::SetPoint(Vector3 point) {
    Host::LineRenderer& line = *lineRenderer;
    // Index 1 is written below, so the line needs at least two points.
    if (line.positionCount() < 2)
        line.SetPositionCount(2);
    if (line.useWorldSpace)
        line.SetPosition(0, transform().position());
    line.SetPosition(1, point);
}

void Laser::Describe(Host::Description<Laser>& d) {
    d.Heading("Components");
    d.Field("lineRenderer", &Laser::lineRenderer).Required();
    d.Heading("Settings");
    d.Field("isSelfUpdating", &Laser::isSelfUpdating);
    d.Method("SetLength", &Laser::SetLength);
    d.Method("ToggleLaser", &Laser::ToggleLaser);
}

}  // namespace Vintrel::Gameplay
