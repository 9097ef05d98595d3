/*
 * Adds the start-up components to the registry under the names given here, one with a namespace
 * prefix and one without.
 */
#include "host/Description.h"
#include "startup/AttributionInitializer.h"
#include "startup/SDKInitializer.h"

namespace Vintrel::Modules {

void Register_startup(Host::ComponentRegistry& registry) {
    registry.Add<SDK::SDKInitializer>("Vintrel.SDK.SDKInitializer");
    registry.Add<AttributionInitializer>("AttributionInitializer");
}

}  // namespace Vintrel::Modules
