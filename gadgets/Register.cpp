/*
 * Adds this module's four components to the given registry, each under its namespace-qualified
 * class name; a further component needs its header included here and its own Add call.
 */
#include "gadgets/Laser.h"
#include "gadgets/RagdollController.h"
#include "gadgets/RagdollTrigger.h"
#include "gadgets/SwipeThrower.h"
#include "host/Description.h"

namespace Vintrel::Modules {

void Register_gadgets(Host::ComponentRegistry& registry) {
    registry.Add<Gameplay::Laser>("Vintrel.Gameplay.Laser");
    registry.Add<Gameplay::RagdollController>("Vintrel.Gameplay.RagdollController");
    registry.Add<Gameplay::RagdollTrigger>("Vintrel.Gameplay.RagdollTrigger");
    registry.Add<Gameplay::SwipeThrower>("Vintrel.Gameplay.SwipeThrower");
}

}  // namespace Vintrel::Modules
