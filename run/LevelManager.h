#pragma once
// The order of the levels over the build list, the level number shown to the player, and
// which level to play next. Levels run from firstLevelSceneIndex to the last scene; after the
// last one the order starts again there while the level number keeps counting.

#include <cstdint>
#include <string>

#include "host/Description.h"

namespace Vintrel::SceneManagement {

class LevelManager : public Host::ComponentOf<LevelManager> {
public:
    std::int32_t firstLevelSceneIndex = 0;
    std::string completedIndexPlayerPref = "completed_level_index";
    std::string completedNumberPlayerPref = "completed_level_number";

    std::int32_t GetCurrentLevelNumber() { return GetSavedLevelNumber(); }
    void ReloadLevel();
    void LoadNextLevel();
    void LoadUncompletedLevel();
    // Records the open scene as the last completed level and counts the level number up.
    void SaveCompletedLevel();
    std::int32_t GetUncompletedLevelIndex();

    static void Describe(Host::Description<LevelManager>& d);

private:
    std::int32_t GetNextSceneIndex(std::int32_t sceneIndex);
    std::int32_t GetSavedLevelNumber();
    bool IsLastLevel(std::int32_t sceneIndex) { return sceneIndex >= GetLastSceneIndex(); }
    std::int32_t GetCurrentSceneIndex();
    std::int32_t GetLastSceneIndex();
    std::int32_t GetLastCompletedLevelIndex();
};

}  // namespace Vintrel::SceneManagement
