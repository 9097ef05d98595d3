/*
 * Moves a run through its start and one of two endings. Either ending sets its flags first and
 * only then raises onGameEnded, so a listener already sees the ended state. CompleteGame then
 * records the level, shows the popup and banks the price before the haptic, effect and sound;
 * FailGame shows its popup and gives feedback without storing anything itself. Both endings share
 * isGameEnded, so whichever comes first decides the outcome.
 */
#include "run/GameplayManager.h"

#include "host/Preferences.h"
#include "host/World.h"
#include "run/CollectiblesPriceManager.h"
#include "run/VibrationsManager.h"

using namespace Vintrel;

void GameplayManager::StartGame() {
    isGameStarted = true;
    onGameStarted.Raise();
}

void GameplayManager::CompleteGame() {
    // Set before the notification below, this flag also turns away a listener that calls
    // CompleteGame or FailGame again, so the price is banked once.
    if (isGameEnded)
        return;
    isGameEnded = true;
    isGameCompleted = true;
    onGameEnded.Raise();
    {
        // What the end of a run records reaches the store in one transaction, so a kill or a
        // crash leaves either the records from before the run or all of the new ones.
        Host::PreferenceStore::Batch records(Host::PreferencesOf(world()));
        levelManager->SaveCompletedLevel();
        uiManager->ShowCompleteUI();
        const std::int32_t price =
            world().RequireObjectOfType<CollectiblesPriceManager>().GetCurrentPrice();
        // SetCurrency adds to the total in memory and SaveCurrency writes that total, so the order
        // matters: 100 held and a price of 25 stores 125.
        playerPrefsManager->SetCurrency(price);
        playerPrefsManager->SaveCurrency();
    }
    world().RequireObjectOfType<Utilities::VibrationsManager>().WinHaptic();
    if (completeEffect)
        completeEffect->SetActive(true);
    if (completeSoundEffect)
        audioSource->PlayOneShot(*completeSoundEffect);
}

void GameplayManager::FailGame() {
    if (isGameEnded)
        return;
    isGameEnded = true;
    onGameEnded.Raise();
    uiManager->ShowFailUI();
    world().RequireObjectOfType<Utilities::VibrationsManager>().FailHaptic();
    if (failSoundEffect)
        audioSource->PlayOneShot(*failSoundEffect);
}

void GameplayManager::Describe(Host::Description<GameplayManager>& d) {
    d.Heading("Components");
    d.Field("levelManager", &GameplayManager::levelManager).Required();
    d.Field("uiManager", &GameplayManager::uiManager).Required();
    d.Field("audioSource", &GameplayManager::audioSource);
    d.Field("playerPrefsManager", &GameplayManager::playerPrefsManager).Required();
    d.Heading("Effects");
    d.Field("completeEffect", &GameplayManager::completeEffect);
    d.Field("completeSoundEffect", &GameplayManager::completeSoundEffect);
    d.Field("failSoundEffect", &GameplayManager::failSoundEffect);
    d.Method("StartGame", &GameplayManager::StartGame);
    d.Method("FinishLevel", &GameplayManager::FinishLevel);
    d.Method("CompleteGame", &GameplayManager::CompleteGame);
    d.Method("FailGame", &GameplayManager::FailGame);
}
