#pragma once

namespace Vintrel::Host {
class ComponentRegistry;
// Colliders and rigid bodies, under "Vintrel.Host.Physics.<Type>".
void RegisterCollisionComponents(ComponentRegistry& registry);
}  // namespace Vintrel::Host
