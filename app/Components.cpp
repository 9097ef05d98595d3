/*
 * Fills the component registry and the asset store's loaders. The build's list of game modules is
 * included twice with VINTREL_MODULE defined differently: first to declare a registration function
 * for each module, then to call it, so a module added to the list needs no edit here. Host modules
 * register before game modules.
 */
#include "app/Components.h"

#include "host/collision/Register.h"
#include "host/input/Register.h"
#include "host/media/Register.h"
#include "host/ui/Register.h"

// Game modules are listed by the build (build/generated/GameModules.inc) as VINTREL_MODULE(x).
namespace Vintrel::Modules {
#define VINTREL_MODULE(name) void Register_##name(Vintrel::Host::ComponentRegistry&);
#include "GameModules.inc"
#undef VINTREL_MODULE
}  // namespace Vintrel::Modules

namespace Vintrel::App {

void RegisterAllComponents(Host::ComponentRegistry& registry) {
    // --- Host modules -------------------------------------------------------------------
    Host::RegisterInputComponents(registry);
    Host::RegisterMediaComponents(registry);
    Host::RegisterUiComponents(registry);
    Host::RegisterCollisionComponents(registry);

    // --- Game modules ------------------------------------------------------------------
#define VINTREL_MODULE(name) Vintrel::Modules::Register_##name(registry);
#include "GameModules.inc"
#undef VINTREL_MODULE
}

void AddAssetLoaders(Host::AssetStore& store) {
    Host::AddMediaAssetLoaders(store);
}

}  // namespace Vintrel::App
