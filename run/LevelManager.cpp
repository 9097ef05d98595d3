/*
 * Loads levels by build index and keeps two records in the preference store: the index of the last
 * completed scene and a separate level number. SaveCompletedLevel takes the index from the open
 * scene, so it has to run before another scene is opened. LoadNextLevel works from the open scene,
 * LoadUncompletedLevel from the stored index.
 */
#include "run/LevelManager.h"

#include "core/Mathf.h"
#include "host/Preferences.h"
#include "host/scenefile/SceneManager.h"

namespace Vintrel::SceneManagement {

namespace {
Host::SceneManager& Scenes(Host::World& world) {
    return world.Service<Host::SceneManager>();
}
}  // namespace

void LevelManager::ReloadLevel() {
    Scenes(world()).LoadScene(GetCurrentSceneIndex());
}

void LevelManager::LoadNextLevel() {
    Scenes(world()).LoadScene(GetNextSceneIndex(GetCurrentSceneIndex()));
}

void LevelManager::LoadUncompletedLevel() {
    Scenes(world()).LoadScene(GetUncompletedLevelIndex());
}

void LevelManager::SaveCompletedLevel() {
    auto& store = Host::PreferencesOf(world());
    // An unset number reads as 1, so the first completion stores 2; at the 32-bit maximum it stays
    // there instead of overflowing.
    store.SetInt(completedNumberPlayerPref, Mathf::SaturatingAdd(GetSavedLevelNumber(), 1));
    store.SetInt(completedIndexPlayerPref, GetCurrentSceneIndex());
}

std::int32_t LevelManager::GetUncompletedLevelIndex() {
    // With five scenes the last index is 4: a stored 2 gives 3, and a stored 4 gives
    // firstLevelSceneIndex.
    const std::int32_t a = GetLastCompletedLevelIndex();
    // A stored index below the last one moves on by one (a negative one too: the scene
    // manager refuses what is not in the build list); anything else wraps.
    return a < GetLastSceneIndex() ? a + 1 : firstLevelSceneIndex;
}

std::int32_t LevelManager::GetNextSceneIndex(std::int32_t sceneIndex) {
    return sceneIndex < GetLastSceneIndex() ? sceneIndex + 1 : firstLevelSceneIndex;
}

std::int32_t LevelManager::GetSavedLevelNumber() {
    return Host::PreferencesOf(world()).GetInt(completedNumberPlayerPref, 1);
}

std::int32_t LevelManager::GetCurrentSceneIndex() {
    return world().activeScene().buildIndex();
}

std::int32_t LevelManager::GetLastSceneIndex() {
    return Scenes(world()).sceneCount() - 1;
}

std::int32_t LevelManager::GetLastCompletedLevelIndex() {
    // With no record this is 0, so GetUncompletedLevelIndex gives 1 when the build list holds at
    // least two scenes.
    return Host::PreferencesOf(world()).GetInt(completedIndexPlayerPref, 0);
}

void LevelManager::Describe(Host::Description<LevelManager>& d) {
    d.Field("firstLevelSceneIndex", &LevelManager::firstLevelSceneIndex);
    d.Field("completedIndexPlayerPref", &LevelManager::completedIndexPlayerPref);
    d.Field("completedNumberPlayerPref", &LevelManager::completedNumberPlayerPref);
    d.Method("ReloadLevel", &LevelManager::ReloadLevel);
    d.Method("LoadNextLevel", &LevelManager::LoadNextLevel);
    d.Method("LoadUncompletedLevel", &LevelManager::LoadUncompletedLevel);
    d.Method("SaveCompletedLevel", &LevelManager::SaveCompletedLevel);
}

}  // namespace Vintrel::SceneManagement
