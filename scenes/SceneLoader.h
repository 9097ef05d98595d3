#pragma once
// A small front for switching scenes, whose operations menu buttons and the start-up scene's
// loaders call: the main menu by name, any scene by name, or a build index in the background.

#include <memory>
#include <string>

#include "host/Description.h"
#include "host/scenefile/SceneManager.h"

namespace Vintrel::SceneManagement {

class SceneLoader : public Host::ComponentOf<SceneLoader> {
public:
    std::string mainMenu;  // the main-menu scene's name

    // Replace the open scene at the end of this frame. A name that is not in the build list is
    // logged and the open scene stays.
    void LoadMainMenu();
    void LoadScene(const std::string& sceneName);
    // The background load of a build index; null (logged) when the index is not in the list.
    std::shared_ptr<const Host::AsyncOperation> LoadSceneAsync(std::int32_t sceneIndex);

    static void Describe(Host::Description<SceneLoader>& d);
};

}  // namespace Vintrel::SceneManagement
