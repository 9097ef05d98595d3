#pragma once
// The state of one run: started, level finished, ended; the two end-of-run operations and the
// notifications raised when the run starts and ends. Completing banks the run's price as
// currency and records the level as completed.

#include "core/Notification.h"
#include "host/Description.h"
#include "host/media/AudioClip.h"
#include "host/media/AudioSource.h"
#include "run/LevelManager.h"
#include "run/PlayerPrefsManager.h"
#include "run/UIManager.h"

class GameplayManager : public Vintrel::Host::ComponentOf<GameplayManager> {
public:
    Vintrel::Host::Ref<Vintrel::SceneManagement::LevelManager> levelManager;
    Vintrel::Host::Ref<UIManager> uiManager;
    Vintrel::Host::Ref<Vintrel::Host::AudioSource> audioSource;
    Vintrel::Host::Ref<Vintrel::Utilities::PlayerPrefs::PlayerPrefsManager> playerPrefsManager;
    Vintrel::Host::Ref<Vintrel::Host::GameObject> completeEffect;
    Vintrel::Host::Ref<Vintrel::Host::AudioClip> completeSoundEffect;
    Vintrel::Host::Ref<Vintrel::Host::AudioClip> failSoundEffect;

    Vintrel::Notification<> onGameStarted;
    Vintrel::Notification<> onGameEnded;

    bool IsGameStarted() const { return isGameStarted; }
    bool IsGameEnded() const { return isGameEnded; }
    bool IsLevelFinished() const { return isLevelFinished; }
    // Whether the run ended by CompleteGame (for tools that report the outcome).
    bool IsGameCompleted() const { return isGameCompleted; }

    void StartGame();
    void FinishLevel() { isLevelFinished = true; }
    void CompleteGame();
    void FailGame();

    static void Describe(Vintrel::Host::Description<GameplayManager>& d);

private:
    bool isGameStarted = false;
    bool isGameEnded = false;
    bool isLevelFinished = false;
    bool isGameCompleted = false;
};
