/*
 * Passes scene changes on to the host's SceneManager service, by name at once or by build index in
 * the background, and keeps no load state itself.
 */
#include "scenes/SceneLoader.h"

#include "core/SceneAttribute.h"
#include "host/World.h"

namespace Vintrel::SceneManagement {

void SceneLoader::LoadMainMenu() {
    LoadScene(mainMenu);
}

void SceneLoader::LoadScene(const std::string& sceneName) {
    world().Service<Host::SceneManager>().LoadScene(sceneName);
}

std::shared_ptr<const Host::AsyncOperation> SceneLoader::LoadSceneAsync(std::int32_t sceneIndex) {
    return world().Service<Host::SceneManager>().LoadSceneAsync(sceneIndex);
}

// LoadSceneAsync is not listed as a method here; LevelLoadingScreen calls it directly from C++.
void SceneLoader::Describe(Host::Description<SceneLoader>& d) {
    d.Field("mainMenu", &SceneLoader::mainMenu, Core::SceneAttribute{});
    d.Method("LoadMainMenu", &SceneLoader::LoadMainMenu);
    d.Method("LoadScene", &SceneLoader::LoadScene);
}

}  // namespace Vintrel::SceneManagement
