/*
 * Adds the run's component types to the registry it is given, each under a string name. Types in
 * the global namespace use their bare class name; those inside Vintrel use the full namespace path
 * with dots in place of the double colons. The string is separate from the C++ type, so renaming a
 * class does not change the name it is registered under.
 */
#include "host/Description.h"
#include "run/CollectiblesPriceManager.h"
#include "run/CompleteCollider.h"
#include "run/CurrencyDisplay.h"
#include "run/EndPanels.h"
#include "run/GameplayManager.h"
#include "run/LevelManager.h"
#include "run/LevelProgressDisplay.h"
#include "run/PlayerController.h"
#include "run/PlayerMovement.h"
#include "run/PlayerPrefsManager.h"
#include "run/SoundSettings.h"
#include "run/TapToStart.h"
#include "run/UIManager.h"
#include "run/VibrationsManager.h"

namespace Vintrel::Modules {

void Register_run(Host::ComponentRegistry& registry) {
    registry.Add<GameplayManager>("GameplayManager");
    registry.Add<UIManager>("UIManager");
    registry.Add<TapToStart>("TapToStart");
    registry.Add<CompleteCollider>("CompleteCollider");
    registry.Add<CollectiblesPriceManager>("CollectiblesPriceManager");
    registry.Add<Utilities::VibrationsManager>("Vintrel.Utilities.VibrationsManager");
    registry.Add<PlayerController>("PlayerController");
    registry.Add<PlayerMovement>("PlayerMovement");
    registry.Add<Utilities::PlayerPrefs::PlayerPrefsManager>(
        "Vintrel.Utilities.PlayerPrefs.PlayerPrefsManager");
    registry.Add<SceneManagement::LevelManager>("Vintrel.SceneManagement.LevelManager");
    registry.Add<CurrencyDisplay>("CurrencyDisplay");
    registry.Add<LevelProgressDisplay>("LevelProgressDisplay");
    registry.Add<Utilities::SoundSettings>("Vintrel.Utilities.SoundSettings");
    // PanelGrow from the same header has no entry, because it is a plain member of the two panels
    // and not a component.
    registry.Add<Utilities::CompletePanel>("Vintrel.Utilities.CompletePanel");
    registry.Add<Utilities::FailPanel>("Vintrel.Utilities.FailPanel");
    registry.Add<Utilities::FailZone>("Vintrel.Utilities.FailZone");
}

}  // namespace Vintrel::Modules
