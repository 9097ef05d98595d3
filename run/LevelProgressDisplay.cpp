/*
 * Writes the stored level number into the text once at Start; a number saved later in the scene
 * does not change the label.
 */
#include "run/LevelProgressDisplay.h"

#include <string>

void LevelProgressDisplay::Start() {
    currentLevelText->text = "Level " + std::to_string(levelManager->GetCurrentLevelNumber());
}

void LevelProgressDisplay::Describe(Vintrel::Host::Description<LevelProgressDisplay>& d) {
    d.Heading("Components");
    d.Field("levelManager", &LevelProgressDisplay::levelManager).Required();
    d.Field("currentLevelText", &LevelProgressDisplay::currentLevelText).Required();
}
