/*
 * Adds the stack's component types to the registry, each under a string name.
 */
#include "host/Description.h"
#include "stack/Collectible.h"
#include "stack/CollectiblesManager.h"
#include "stack/PriceDisplay.h"
#include "stack/PriceEffect.h"
#include "stack/PriceEffectSpawner.h"
#include "stack/StackCamera.h"
#include "stack/StackedLook.h"

namespace Vintrel::Modules {

void Register_stack(Host::ComponentRegistry& registry) {
    // The string is separate from the C++ type, so renaming a class does not change the name it is
    // registered under.
    registry.Add<Gameplay::Pilewind::CollectiblesManager>(
        "Vintrel.Gameplay.Pilewind.CollectiblesManager");
    registry.Add<Gameplay::Pilewind::Collectible>("Vintrel.Gameplay.Pilewind.Collectible");
    registry.Add<Gameplay::Pilewind::StackedLook>("Vintrel.Gameplay.Pilewind.StackedLook");
    registry.Add<Gameplay::Pilewind::StackCamera>("Vintrel.Gameplay.Pilewind.StackCamera");
    // These three classes are declared in the global namespace, and their names carry no prefix.
    registry.Add<PriceEffectSpawner>("PriceEffectSpawner");
    registry.Add<PriceEffect>("PriceEffect");
    registry.Add<PriceDisplay>("PriceDisplay");
}

}  // namespace Vintrel::Modules
