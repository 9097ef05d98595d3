#include "app/Components.h"

// Game modules are listed by the build (build/generated/GameModules.inc) as VINTREL_MODULE(x).
namespace Vintrel::Modules {
#define VINTREL_MODULE(name) void Register_##name(Vintrel::Host::ComponentRegistry&);
#include "GameModules.inc"
#undef VINTREL_MODULE
}  // namespace Vintrel::Modules

namespace Vintrel::App {

void RegisterAllComponents(Host::ComponentRegistry& registry) {
    // --- Host modules: one line each, added by the module when it exists -----------------
    // Pending: Host::RegisterInputComponents(registry);
    // Pending: Host::RegisterMediaComponents(registry);
    // Pending: Host::RegisterUiComponents(registry);
    // Pending: Host::RegisterCollisionComponents(registry);

    // --- Game modules ------------------------------------------------------------------
#define VINTREL_MODULE(name) Vintrel::Modules::Register_##name(registry);
#include "GameModules.inc"
#undef VINTREL_MODULE
    (void)registry;  // while no module registers anything
}

}  // namespace Vintrel::App
