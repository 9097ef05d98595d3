/*
 * Registers the three saving components with the host's component registry, each as a pair of its
 * C++ class and that class's full name, namespace included.
 */
#include "host/Description.h"
#include "saving/SaveableEntity.h"
#include "saving/SavingSystem.h"
#include "saving/SavingWrapper.h"

namespace Vintrel::Modules {

void Register_saving(Host::ComponentRegistry& registry) {
    using namespace Gameplay::Saving;
    registry.Add<SaveableEntity>("Vintrel.Gameplay.Saving.SaveableEntity");
    registry.Add<SavingSystem>("Vintrel.Gameplay.Saving.SavingSystem");
    registry.Add<SavingWrapper>("Vintrel.Gameplay.Saving.SavingWrapper");
}

}  // namespace Vintrel::Modules
