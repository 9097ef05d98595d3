#pragma once
// "Level {0}" with the stored level number, filled once before the first frame.

#include "host/Description.h"
#include "host/ui/Text.h"
#include "run/LevelManager.h"

class LevelProgressDisplay : public Vintrel::Host::ComponentOf<LevelProgressDisplay> {
public:
    Vintrel::Host::Ref<Vintrel::SceneManagement::LevelManager> levelManager;
    Vintrel::Host::Ref<Vintrel::Host::Text> currentLevelText;

    static void Describe(Vintrel::Host::Description<LevelProgressDisplay>& d);

protected:
    void Start() override;
};
