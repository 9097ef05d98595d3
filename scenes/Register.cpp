/*
 * Registers the scene-switching and loading components with the host's registry, each under its
 * full class name.
 */
#include "host/Description.h"
#include "scenes/LevelLoader.h"
#include "scenes/LevelLoadingScreen.h"
#include "scenes/LoadingBar.h"
#include "scenes/SceneLoader.h"

namespace Vintrel::Modules {

void Register_scenes(Host::ComponentRegistry& registry) {
    registry.Add<Utilities::LoadingBar>("Vintrel.Utilities.LoadingBar");
    // No namespace in this name, because the class is declared in the global one.
    registry.Add<LevelLoadingScreen>("LevelLoadingScreen");
    registry.Add<SceneManagement::LevelLoader>("Vintrel.SceneManagement.LevelLoader");
    registry.Add<SceneManagement::SceneLoader>("Vintrel.SceneManagement.SceneLoader");
}

}  // namespace Vintrel::Modules
