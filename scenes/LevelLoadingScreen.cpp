/*
 * Runs a level load as a routine that hands the bar one scaled progress value per frame. The index
 * comes from the level manager and the operation from the scene loader.
 */
#include "scenes/LevelLoadingScreen.h"

#include "host/World.h"
#include "scenes/LevelProgress.h"

using Vintrel::SceneManagement::ShownLoadProgress;

void LevelLoadingScreen::Start() {
    if (loadOnStart)
        LoadLevel();
}

void LevelLoadingScreen::LoadLevel() {
    StartRoutine(LoadLevelRoutine());
}

Vintrel::Host::Routine LevelLoadingScreen::LoadLevelRoutine() {
    const std::int32_t index = levelManager->GetUncompletedLevelIndex();
    // Null when the index is not in the build list: the scene manager has logged it and the
    // open scene stays.
    const auto operation = sceneLoader->LoadSceneAsync(index);
    while (operation && !operation->isDone()) {
        // Progress 0.72 is passed on as 0.72 / 0.9 = 0.8. The bar ignores values until it has
        // armed itself, so early progress may not show.
        loadingBar->UpdateFill(ShownLoadProgress(operation->progress()));
        co_await Vintrel::Host::NextFrame{};
    }
}

void LevelLoadingScreen::Describe(Vintrel::Host::Description<LevelLoadingScreen>& d) {
    d.Field("levelManager", &LevelLoadingScreen::levelManager).Required();
    d.Field("sceneLoader", &LevelLoadingScreen::sceneLoader).Required();
    d.Field("loadingBar", &LevelLoadingScreen::loadingBar).Required();
    d.Field("loadOnStart", &LevelLoadingScreen::loadOnStart);
    d.Method("LoadLevel", &LevelLoadingScreen::LoadLevel);
}
