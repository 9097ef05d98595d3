#pragma once
// Loads the level after the last completed one in the background (through the scene's
// SceneLoader) and feeds its progress to the loading bar; the level replaces the scene as soon
// as it has loaded.

#include "host/Description.h"
#include "run/LevelManager.h"
#include "scenes/LoadingBar.h"
#include "scenes/SceneLoader.h"

class LevelLoadingScreen : public Vintrel::Host::ComponentOf<LevelLoadingScreen> {
public:
    Vintrel::Host::Ref<Vintrel::SceneManagement::LevelManager> levelManager;
    Vintrel::Host::Ref<Vintrel::SceneManagement::SceneLoader> sceneLoader;
    Vintrel::Host::Ref<Vintrel::Utilities::LoadingBar> loadingBar;
    bool loadOnStart = false;

    void LoadLevel();

    static void Describe(Vintrel::Host::Description<LevelLoadingScreen>& d);

protected:
    void Start() override;

private:
    Vintrel::Host::Routine LoadLevelRoutine();
};
