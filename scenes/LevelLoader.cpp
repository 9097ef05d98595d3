/*
 * Starts a background load of the next uncompleted level and shows its progress on the loading
 * bar. Start or a call by name leads to LoadLevel, which runs the loop as a routine.
 */
#include "scenes/LevelLoader.h"

#include "host/World.h"
#include "host/scenefile/SceneManager.h"
#include "scenes/LevelProgress.h"

namespace Vintrel::SceneManagement {

void LevelLoader::Start() {
    if (loadOnStart)
        LoadLevel();
}

void LevelLoader::LoadLevel() {
    StartRoutine(LoadLevelRoutine());
}

Host::Routine LevelLoader::LoadLevelRoutine() {
    const std::int32_t index = levelManager->GetUncompletedLevelIndex();
    // Null when the index is not in the build list: logged by the scene manager.
    const auto operation = world().Service<Host::SceneManager>().LoadSceneAsync(index);
    // A null operation skips the loop, so the bar gets nothing from here. Giving up the frame on
    // each pass lets the load advance between two readings.
    while (operation && !operation->isDone()) {
        loadingBar->UpdateFill(ShownLoadProgress(operation->progress()));
        co_await Host::NextFrame{};
    }
}

void LevelLoader::Describe(Host::Description<LevelLoader>& d) {
    d.Field("levelManager", &LevelLoader::levelManager).Required();
    d.Field("loadingBar", &LevelLoader::loadingBar).Required();
    d.Field("loadOnStart", &LevelLoader::loadOnStart);
    d.Method("LoadLevel", &LevelLoader::LoadLevel);
}

}  // namespace Vintrel::SceneManagement
