#pragma once
// The twin of LevelLoadingScreen that asks the scene manager directly instead of going through
// a SceneLoader: loads the level after the last completed one and feeds the loading bar.

#include "host/Description.h"
#include "run/LevelManager.h"
#include "scenes/LoadingBar.h"

namespace Vintrel::SceneManagement {

class LevelLoader : public Host::ComponentOf<LevelLoader> {
public:
    Host::Ref<LevelManager> levelManager;
    Host::Ref<Utilities::LoadingBar> loadingBar;
    bool loadOnStart = false;

    void LoadLevel();

    static void Describe(Host::Description<LevelLoader>& d);

protected:
    void Start() override;

private:
    Host::Routine LoadLevelRoutine();
};

}  // namespace Vintrel::SceneManagement
